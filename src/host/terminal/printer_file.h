// The PC's first parallel port, on the host side: the bytes the program prints are collected in
// memory and handed on in large blocks whenever the program waits, either appended to a file
// (KURVANA.PRN in the current directory unless told otherwise) or piped to a command such as a
// raw print queue, one run of the command per printout. The port never stops the program: a
// file that cannot be written or a command that does not take the stream loses the printout.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint8_t kPrinterReady = 0x90;  // not busy, selected
inline constexpr uint8_t kPrinterFault = 0x88;  // not busy, I/O error, not selected
inline constexpr const char* kPrinterFileName = "KURVANA.PRN";

class PrinterFile {
 public:
  // `target`: a file path, or "|command" for a command run by /bin/sh that reads the stream on
  // its standard input (its own output is discarded).
  explicit PrinterFile(std::string target = kPrinterFileName) : target_(std::move(target)) {}
  ~PrinterFile();
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  void setTarget(std::string target) { target_ = std::move(target); }

  // One byte to the port; the status byte as interrupt 17h gives it. The file is opened (or the
  // command started) at a printout's first byte; after that only memory is touched, except when
  // a large block is full.
  uint8_t write(uint8_t byte);
  // Hands buffered bytes on. The host calls it whenever the program waits, so a printout is on
  // its way by the time the program asks the user anything. Never blocks: a command that does not
  // read gets the rest at later calls; once a printout has gone out whole, the command's input is
  // closed so that it finishes that job.
  void flush();
  // After a failure the port stays faulty (one attempt per printout, not one per byte) until
  // this is called; the host calls it when the program waits for a key.
  void allowRetry();

 private:
  bool isCommand() const { return !target_.empty() && target_[0] == '|'; }
  bool openTarget();
  void closeTarget();
  void fail();
  // Writes as much of the buffer as the target takes now (a file: all of it).
  void sendBuffer();
  // Collects commands of earlier printouts that have ended.
  void reapCommands();

  std::string target_;
  std::string buffer_;   // bytes not yet handed on
  int fd_ = -1;          // the file, or our end of the command's input
  pid_t child_ = -1;     // the command of the current printout
  std::vector<pid_t> finishing_;  // commands of earlier printouts, reading to their end
  bool failed_ = false;
  bool patient_ = false;  // at the end only: wait a little for a slow command
};
