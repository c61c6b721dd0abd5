// Where the PC's printer port sends its printouts, and the delivery of one printout there: appended
// to a file (or written to a FIFO or a device), piped to a command, or rendered as PDF pages and
// handed to the print spooler as one job. Deliveries run on the port's writer thread
// (printer_port.h): they may take long, but every wait in them is bounded and gives up when told.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "host/common/paper_render.h"
#include "host/common/paper_screen.h"

inline constexpr const char* kPrinterFileName = "KURVANA.PRN";

enum class PrinterKind {
  File,     // a path: appended to; a FIFO or a device is written as it takes the bytes
  Command,  // "|command": run by /bin/sh once per printout, the stream on its standard input
  Spooler,  // "cups" (the default destination) or "cups:QUEUE": one PDF job per printout
};

struct PrinterTarget {
  PrinterKind kind = PrinterKind::File;
  std::string where = kPrinterFileName;  // the path, the command, or the queue ("" the default)
  PaperLayout layout = PaperLayout::Screen;  // the spooler's pages; the byte stream never changes
};

// The --printer option's value; nullopt for an empty one, a lone "|" or "cups:" without a queue.
// A file that happens to be called "cups" is named as "./cups".
std::optional<PrinterTarget> parsePrinterTarget(const std::string& text);

// The sheets the spooler's jobs are made for: PAPERSIZE, else the system's /etc/papersize
// (Debian's libpaper setting), else Letter.
const PaperSize& systemPaperSize();

// How a delivery waits. `stall_ms`: a target that takes no byte (or a FIFO that gets no reader)
// for this long loses the printout. `abandon`: set from outside to give up at the next look.
struct DeliveryLimits {
  int stall_ms = 30000;
  const std::atomic<bool>* abandon = nullptr;
};

// Why a printout did not go out. Each has its own text in English (standard error) and in
// Norwegian (the program's message window), so the user learns which of them it was.
enum class DeliveryFault {
  None,
  SpoolerNotRunning,  // no print spooler answers at its address
  NoDefaultPrinter,   // "cups" and the spooler has no default destination
  NoSuchQueue,        // "cups:QUEUE" and the spooler has no such destination
  SpoolerRefused,     // the spooler refused the job or the document (detail: its text)
  NoPicture,          // the stream holds no bit image, so a page would be blank
  CannotOpen,         // the file or device (error_number)
  CannotWrite,        // a write to it, or its close (error_number)
  NoReader,           // a FIFO that got no reader for the stall limit
  Stalled,            // the target took no byte for the stall limit
  CommandNotStarted,  // posix_spawn failed (error_number)
  CommandFailed,      // the command ended with exit status `status` (detail: its first line of errors)
  CommandSignalled,   // the command ended of signal `status`
  GivenUp,            // the end of the program came first (commands still running are ended)
  QueueFull,          // the port's queue held kMaxQueued printouts already (printer_port)
  TooLong,            // the printout was longer than the port keeps (printer_port)
};

struct DeliveryResult {
  DeliveryFault fault = DeliveryFault::None;
  int error_number = 0;
  int status = 0;
  std::string detail;
  bool delivered() const { return fault == DeliveryFault::None; }
};

// One line, without a line feed: English for standard error, Norwegian in code page 865 for the
// program's window (short: it shares an 80-column line with the target).
std::string deliveryReason(const DeliveryResult& result);
std::string deliveryReasonNorwegian(const DeliveryResult& result);

// The target as the --printer option names it ("cups", "cups:PDF", "|lp", a path).
std::string describePrinterTarget(const PrinterTarget& target);

// Delivers one printout.
DeliveryResult deliverPrintout(const PrinterTarget& target, const std::string& bytes, const DeliveryLimits& limits);

// Ends the commands of printouts still running: TERM to each one's process group, then, after
// `term_wait_ms`, KILL to whatever is left, and collects them. Called at the end of the program so
// that no process of it outlives it. Returns how many were running.
int endPrinterCommands(int term_wait_ms);
