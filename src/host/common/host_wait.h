// The waits of every host, written once: the idle call (the program waits for a key) and the
// delay (a pause that a key, a pointer event or a wake() ends), each showing what changed and
// then blocking until input or the host's next timer. A host implements the few steps below
// (how it shows its screen, how it blocks for its own input); when a wait ends is decided here.
#pragma once

#include <cstdint>

enum class WaitKind : uint8_t { Idle, Delay };

class HostWaits {
 public:
  virtual ~HostWaits() = default;

  // Milliseconds since an arbitrary start, monotonic (the Host's clock).
  virtual uint64_t nowMs() = 0;
  // First in every wait: what the host hands on (printouts) and hands in (keys it holds beyond
  // the BIOS queue's room). `kind` lets a host do what only a key wait may (let a refused
  // printout try again).
  virtual void prepareWait(WaitKind kind) = 0;
  // Brings its screen up to what text memory and the graphics screen hold, in the current blink
  // phase. Called before each block and after each wake-up in a pause.
  virtual void show() = 0;
  // Milliseconds until the host's own next timer (a blink phase, an Esc timeout) or until
  // `limit_ms` (UINT64_MAX: none), whichever is first; 0 when due, -1 when nothing is.
  virtual int timeoutMs(uint64_t limit_ms) = 0;
  // Blocks up to `timeout_ms` (-1: without limit; 0: only takes what has arrived) until input
  // arrives or wake() is called, and hands what it read to the BIOS queues (keys, the pointer).
  // May return early for something of its own (a redraw, a resize). True when the program must
  // look again although no key or pointer event came: wake() was called, or a close request.
  virtual bool waitForInput(int timeout_ms) = 0;
  // Keys are typed ahead, so the program does not wait: the host keeps the screen going and takes
  // what else arrived, without blocking. Most hosts show and poll; a host that must yield to its
  // event loop now and then does that instead.
  virtual void keepUp() {
    show();
    waitForInput(0);
  }
  // The program is about to block in a key wait (after show(), before waitForInput()).
  virtual void keyWaitBegins() {}
  // The wait is over; the program runs again.
  virtual void waitEnded() {}
};

// Host::idle(): unless a key is waiting, shows what changed and blocks until input arrives, a
// wake() or the host's next timer; the program then polls again. A pointer event the screen does
// not read does not keep it from blocking.
void runIdle(HostWaits& host);

// Host::delay(): shows what changed and returns after `delay_ms`, or at once when a key is
// waiting, or as soon as a key or a pointer event arrives or wake() is called meanwhile. Blink
// phases and redraws during the pause are shown. A pause of 0 still takes what has arrived.
void runDelay(HostWaits& host, uint32_t delay_ms);
