// The printer port's file: opened for appending at the first byte, closed with the host.
#include "host/terminal/printer_file.h"

PrinterFile::~PrinterFile() {
  if (file_ != nullptr) std::fclose(file_);
}

uint8_t PrinterFile::write(uint8_t byte) {
  if (failed_) return kPrinterFault;
  if (file_ == nullptr) {
    file_ = std::fopen(path_.c_str(), "ab");
    if (file_ == nullptr) {
      failed_ = true;
      return kPrinterFault;
    }
  }
  if (std::fputc(byte, file_) == EOF) {
    failed_ = true;
    return kPrinterFault;
  }
  return kPrinterReady;
}

void PrinterFile::flush() {
  if (file_ == nullptr) return;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
}

void PrinterFile::allowRetry() {
  if (!failed_) return;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  failed_ = false;
}
