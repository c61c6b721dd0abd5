// The PC's first parallel port, on the host side, for every host. The program's bytes are only
// collected in memory; at each wait of the program (idle or delay) what was collected is one
// printout, handed to a writer thread through a bounded queue. The writer delivers printouts one
// after the other (printer_target.h). So a FIFO without reader, a reader that never reads, a slow
// command, a stalled spooler or a full disk delay or lose a printout, never a key press or a
// screen: the program's thread never makes a system call for the printer. A printout that is lost
// is told to the program through platform/printer_notice.h, its wait woken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/common/printer_target.h"

inline constexpr uint8_t kPrinterReady = 0x90;  // not busy, selected
inline constexpr uint8_t kPrinterFault = 0x88;  // not busy, I/O error, not selected

// How long the end of the program waits for printouts still on their way.
inline constexpr int kPrinterGraceMs = 2000;

class PrinterPort {
 public:
  explicit PrinterPort(PrinterTarget target = {});
  // As finish(0) when finish was not called: nothing waits for the writer.
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Before the first byte; the target of later printouts.
  void setTarget(PrinterTarget target);
  const PrinterTarget& target() const { return target_; }
  // For tests: how long a target may take nothing before the printout is lost.
  void setStallMs(int stall_ms);

  // One byte to the port; the status byte as interrupt 17h gives it: the fault status while the
  // printout cannot be taken (the queue is full, or the last printout to this target failed).
  uint8_t write(uint8_t byte);
  // The host calls it whenever the program waits: the bytes collected so far are one printout and
  // go to the writer. Never blocks.
  void flush();
  // A failure shows as the fault status until the program waits for a key again.
  void allowRetry();

  // The end of the program: collected bytes go out as the last printout, the writer gets up to
  // `grace_ms` to deliver what is queued, and what is left is dropped; a command still running
  // then is ended (TERM, then KILL) with the processes it started. Returns the lines for
  // standard error (each with its line feed) about printouts lost during the run or dropped now;
  // empty when everything went out. Later bytes and calls are ignored. `take_collected` false:
  // called from another thread while the program's may still be writing; the bytes it is
  // collecting are left alone (and lost).
  std::string finish(int grace_ms, bool take_collected = true);

  // Printouts queued or being delivered (for tests).
  int pending() const;

  struct Shared;

 private:
  PrinterTarget target_;
  std::string buffer_;  // the printout being collected
  bool refused_ = false;  // the current printout is being dropped
  bool finished_ = false;
  std::shared_ptr<Shared> shared_;  // with the writer thread, which may outlive the port
};
