// The PC's first parallel port as a file that grows: every byte the program prints is appended to
// a file in the current directory, opened at the first byte, so a printout can be looked at or
// sent to a real printer afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr uint8_t kPrinterReady = 0x90;  // not busy, selected
inline constexpr uint8_t kPrinterFault = 0x88;  // not busy, I/O error, not selected
inline constexpr const char* kPrinterFileName = "KURVANA.PRN";

class PrinterFile {
 public:
  explicit PrinterFile(std::string path = kPrinterFileName) : path_(std::move(path)) {}
  ~PrinterFile();
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  // One byte to the port; the status byte as interrupt 17h gives it.
  uint8_t write(uint8_t byte);
  // Hands buffered bytes to the file. The host calls it whenever the program waits, so a
  // printout is on disk by the time the program asks the user anything.
  void flush();
  // After a failure the port stays faulty (one open attempt per printout, not one per byte)
  // until this is called; the host calls it when the program waits for a key.
  void allowRetry();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};
