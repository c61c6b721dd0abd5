// The DOS and timer services the program calls, forwarded to the host: the idle call while it
// waits for a key, the millisecond delay, program exit, and the printer BIOS. The file services
// are in dos_files.h.
#pragma once

#include <cstdint>

// Interrupt 28h: the program is idle, waiting for a key.
void dosIdle();
// Pause for `delay_ms` milliseconds; no pause while a key is waiting in the BIOS queue, and the
// host ends it early when one arrives (host.h).
void delayMs(uint32_t delay_ms);
// The timer the delay runs on: milliseconds since an arbitrary start, monotonic (the PC's BIOS
// counted 18.2 ticks a second; this counts the host's milliseconds, and a headless host's clock
// advances only by delays).
uint64_t timerMs();
// End the program with an exit code (DOS function 4Ch). Does not return.
[[noreturn]] void dosExit(int code);
// Interrupt 17h, AH=00h: print one byte on the first parallel port; returns the status byte.
uint8_t biosPrinterWrite(uint8_t byte);
