// The printer port's file: bytes appended across printouts, and a port that cannot write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/terminal/printer_file.h"

namespace {

std::filesystem::path freshDir(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// Bytes reach the file once flushed, every byte value intact; a second port appends.
TEST(PrinterFile, AppendsEveryByte) {
  const auto dir = freshDir("kurvana-prn");
  const auto file = dir / kPrinterFileName;
  {
    PrinterFile port(file.string());
    for (const int b : {0x1B, 0x4C, 0x80, 0x02, 0x00, 0xFF}) EXPECT_EQ(port.write(static_cast<uint8_t>(b)), kPrinterReady);
    port.flush();
    EXPECT_EQ(contents(file), std::string("\x1b\x4c\x80\x02\x00\xff", 6));
  }
  {
    PrinterFile port(file.string());
    port.write('A');
  }
  EXPECT_EQ(contents(file), std::string("\x1b\x4c\x80\x02\x00\xff" "A", 7));
  std::filesystem::remove_all(dir);
}

// A file that cannot be opened gives the error status for the whole printout, without a new
// attempt per byte; once the program waits again the port tries afresh.
TEST(PrinterFile, FaultUntilRetried) {
  const auto dir = freshDir("kurvana-prn-fault");
  const auto file = dir / kPrinterFileName;
  std::filesystem::create_directory(file);  // a directory in the file's place
  PrinterFile port(file.string());
  EXPECT_EQ(port.write('A'), kPrinterFault);
  std::filesystem::remove(file);
  EXPECT_EQ(port.write('B'), kPrinterFault);
  port.allowRetry();
  EXPECT_EQ(port.write('C'), kPrinterReady);
  port.flush();
  EXPECT_EQ(contents(file), "C");
  std::filesystem::remove_all(dir);
}

// "|command" pipes each printout to its own run of the command; a command that has already ended
// loses the printout without a signal or a stall.
TEST(PrinterFile, CommandGetsEachPrintout) {
  const auto dir = freshDir("kurvana-prn-pipe");
  const auto file = dir / "out";
  {
    PrinterFile port("|cat >> '" + file.string() + "'");
    for (int i = 0; i < 100000; ++i) port.write(static_cast<uint8_t>(i % 200));  // past one block
    port.flush();
    port.write(0xFF);
  }  // the end hands on the rest
  std::error_code ec;
  for (int i = 0; i < 300; ++i) {
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size >= 100001) break;
    usleep(10000);
  }
  const std::string out = contents(file);
  ASSERT_EQ(out.size(), 100001u);
  // Two runs of cat append to the file: the first printout's bytes in order, and the 0xFF.
  const size_t z = out.find('\xff');
  ASSERT_NE(z, std::string::npos);
  std::string first = out;
  first.erase(z, 1);
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(static_cast<uint8_t>(first[static_cast<size_t>(i)]), i % 200) << i;

  PrinterFile gone("|exit 0");
  for (int round = 0; round < 3; ++round) {
    usleep(20000);
    for (int i = 0; i < 200000; ++i) gone.write('x');
    gone.flush();
    gone.allowRetry();
  }
  std::filesystem::remove_all(dir);
}
