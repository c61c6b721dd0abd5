// The notice of a lost printout, from the host's printer writer to the program: the writer posts
// it from its own thread (and wakes the program's wait), the program takes it when it next looks,
// at a key wait of a text screen. Only the latest notice is kept: the user is told that printouts
// are lost and why, not given a list.
#pragma once

#include <optional>
#include <string>

struct PrinterNotice {
  std::string target;  // as --printer names it, code page 865
  std::string reason;  // Norwegian, code page 865, one short line
  int lost = 1;        // printouts lost since the last notice was taken
};

// Any thread: replaces a notice not taken yet, adding to its count.
void postPrinterNotice(const std::string& target, const std::string& reason);
// Any thread: a notice waits to be taken.
bool printerNoticePending();
// The program's thread: the notice waiting, if any, which is then gone.
std::optional<PrinterNotice> takePrinterNotice();
// Nothing waiting, as at power-on. For tests.
void resetPrinterNotice();
