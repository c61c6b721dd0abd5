// Where the PC's printer port sends its printouts, and the delivery of one printout there: appended
// to a file (or written to a FIFO or a device), piped to a command, or rendered as PDF pages and
// handed to the print spooler as one job. Deliveries run on the port's writer thread
// (printer_port.h): they may take long, but every wait in them is bounded and gives up when told.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "host/common/paper_render.h"

inline constexpr const char* kPrinterFileName = "KURVANA.PRN";

enum class PrinterKind {
  File,     // a path: appended to; a FIFO or a device is written as it takes the bytes
  Command,  // "|command": run by /bin/sh once per printout, the stream on its standard input
  Spooler,  // "cups" (the default destination) or "cups:QUEUE": one PDF job per printout
};

struct PrinterTarget {
  PrinterKind kind = PrinterKind::File;
  std::string where = kPrinterFileName;  // the path, the command, or the queue ("" the default)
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

// Delivers one printout. Returns "" when it went out whole, else why it did not (English, one line).
std::string deliverPrintout(const PrinterTarget& target, const std::string& bytes, const DeliveryLimits& limits);

// Collects the commands of earlier printouts that have ended; never waits.
void reapPrinterCommands();
