// DOS idle, delay, exit and the printer BIOS: each a one-line forward to the host. The delay is
// cut short while keys are typed ahead, so that a paste is not held up by every pause it causes.
#include "platform/dos.h"

#include <cstdlib>

#include "platform/host.h"
#include "platform/keyboard_bios.h"

void dosIdle() { host().idle(); }
// A pause (a window's opening animation, the graph cursor's blink tick) only paces what the user
// sees; with a key already waiting the program acts on it at once, so the pause is none. The host
// still gets its turn, to show what changed and to read input.
void delayMs(uint32_t delay_ms) { host().delay(keyQueueLength() > 0 ? 0 : delay_ms); }
uint64_t timerMs() { return host().nowMs(); }
void dosExit(int code) {
  host().exitProgram(code);
  std::abort();  // a host that returns from exitProgram breaks its contract
}
uint8_t biosPrinterWrite(uint8_t byte) { return host().printerWrite(byte); }
