// DOS idle, delay, exit and the printer BIOS: each a one-line forward to the host.
#include "platform/dos.h"

#include <cstdlib>

#include "platform/host.h"

void dosIdle() { host().idle(); }
void delayMs(uint32_t delay_ms) { host().delay(delay_ms); }
void dosExit(int code) {
  host().exitProgram(code);
  std::abort();  // a host that returns from exitProgram breaks its contract
}
uint8_t biosPrinterWrite(uint8_t byte) { return host().printerWrite(byte); }
