// The seam between the virtual PC and the place where it appears (terminal, window, headless).
// Exactly one host is installed at a time; the platform calls it, never the other way round
// except through the host-side functions of keyboard_bios.h and the machine state of machine.h.
#pragma once

#include <cstdint>

class Host {
 public:
  virtual ~Host() = default;

  // The program polls for a key and none is waiting (the DOS idle call). Called in a loop for as
  // long as the program waits, so the host shows what changed in text memory or on the graphics
  // screen and then blocks until input arrives or its next timer (blink, key timeout) is due. It
  // hands keys over with pushKeyWord and pointer events with pushPointerAt (pointer_bios.h). It
  // may return without a key; the program polls again. A pointer event already waiting does not
  // keep it from blocking (the screen may not read the pointer); one that arrives ends the block.
  virtual void idle() = 0;

  // The program pauses for `delay_ms` milliseconds (its only timer). The host shows what changed
  // and returns when the time has passed, or earlier once a key it read meanwhile is in the BIOS
  // queue or a pointer event arrived meanwhile (typed-ahead keys cut pauses short; the platform
  // asks for 0 while one is waiting); a headless host just advances its clock. The hosts with a
  // real clock share these two waits (host/common/host_wait.h).
  virtual void delay(uint32_t delay_ms) = 0;

  // The program asked whether a key is waiting and none was (interrupt 16h, AH=01h), without
  // waiting: it polls between its own delays (the graph screen's blinking cursor). A host that
  // delivers input only when asked, such as a scripted one, may take the next delay as the moment
  // a key is typed. Must not block.
  virtual void keyPolled() {}

  // Any thread, at any time: ends the wait of the current idle() or delay() call soon, as input
  // would (the program then looks again at what it waits for). Something a thread of the host's
  // own learnt, such as a printout that was lost, reaches the program this way.
  virtual void wake() {}

  // Milliseconds since an arbitrary start, monotonic.
  virtual uint64_t nowMs() = 0;

  // The speaker: the BIOS teletype's bell.
  virtual void bell() {}

  // One byte to the first parallel port. Returns the printer status byte as interrupt 17h gives
  // it (bit 7 not busy, bit 4 selected, bit 5 out of paper, bit 3 I/O error, bit 0 time-out).
  virtual uint8_t printerWrite(uint8_t byte) {
    (void)byte;
    return 0x90;
  }

  // The about window's last two lines (code page 865, at most 54 characters each): where the
  // program's documentation is, and where this host runs it. Read while the window is drawn.
  virtual const char* aboutDocumentation() const;
  virtual const char* aboutPlace() const;

  // The program ends with `code`. The host restores its screen and terminates the process; it
  // does not return.
  [[noreturn]] virtual void exitProgram(int code) = 0;
};

// Installs the host (not owned). Until one is installed, a minimal one waits in real time and
// exits the process directly.
void setHost(Host* host);
Host& host();
