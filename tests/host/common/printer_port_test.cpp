// The printer port: printouts appended to a file, piped to a command once each, a target that
// fails or never takes anything, and the end's grace period: the program's side never waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "../../support/temp_dir.h"
#include "host/common/printer_port.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

PrinterTarget fileTarget(const fs::path& path) { return PrinterTarget{PrinterKind::File, path.string()}; }

void print(PrinterPort& port, const std::string& bytes) {
  for (const char c : bytes) port.write(static_cast<uint8_t>(c));
}

bool waitFor(const std::function<bool()>& done, int timeout_ms = 5000) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < end && !done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

// Bytes reach the file once flushed, every byte value intact; a second port appends.
TEST(PrinterPort, AppendsEveryByte) {
  const test_files::TempDir temp;
  const fs::path& dir = temp.path();
  const auto file = dir / kPrinterFileName;
  {
    PrinterPort port(fileTarget(file));
    for (const int b : {0x1B, 0x4C, 0x80, 0x02, 0x00, 0xFF}) EXPECT_EQ(port.write(static_cast<uint8_t>(b)), kPrinterReady);
    port.flush();
    EXPECT_TRUE(waitFor([&] { return contents(file).size() == 6; }));
    EXPECT_EQ(contents(file), std::string("\x1b\x4c\x80\x02\x00\xff", 6));
    EXPECT_EQ(port.finish(kPrinterGraceMs), "");
  }
  {
    PrinterPort port(fileTarget(file));
    port.write('A');
    EXPECT_EQ(port.finish(kPrinterGraceMs), "");  // the end sends what was collected
  }
  EXPECT_EQ(contents(file), std::string("\x1b\x4c\x80\x02\x00\xff" "A", 7));
  fs::remove_all(dir);
}

// A file that cannot be opened loses the printout; the port then shows the fault status (and drops
// that printout too) until the program waits for a key again; the losses are reported at the end.
TEST(PrinterPort, LostPrintoutIsAFaultUntilRetried) {
  const test_files::TempDir temp;
  const fs::path& dir = temp.path();
  const auto file = dir / kPrinterFileName;
  fs::create_directory(file);  // a directory in the file's place
  PrinterPort port(fileTarget(file));
  print(port, "A");
  port.flush();
  ASSERT_TRUE(waitFor([&] { return port.write('B') == kPrinterFault; }));
  fs::remove(file);
  port.flush();  // the faulty printout is dropped
  port.allowRetry();
  EXPECT_EQ(port.write('C'), kPrinterReady);
  port.flush();
  EXPECT_TRUE(waitFor([&] { return contents(file) == "C"; }));
  EXPECT_EQ(port.finish(kPrinterGraceMs),
            "kurvana: the printer (" + file.string() + ") lost 2 printouts: cannot open: Is a directory\n");
  fs::remove_all(dir);
}

// "|command" pipes each printout to its own run of the command, in order.
TEST(PrinterPort, CommandGetsEachPrintout) {
  const test_files::TempDir temp;
  const fs::path& dir = temp.path();
  const auto file = dir / "out";
  PrinterPort port(PrinterTarget{PrinterKind::Command, "cat >> '" + file.string() + "'"});
  std::string first;
  for (int i = 0; i < 100000; ++i) first += static_cast<char>(i % 200);  // past a socket's buffer
  print(port, first);
  port.flush();
  ASSERT_TRUE(waitFor([&] { return contents(file).size() == first.size(); }));
  print(port, "\xff");
  EXPECT_EQ(port.finish(kPrinterGraceMs), "");
  ASSERT_TRUE(waitFor([&] { return contents(file).size() == first.size() + 1; }));
  EXPECT_EQ(contents(file), first + "\xff");
  fs::remove_all(dir);
}

// Targets that never take the printout: a FIFO without a reader, a FIFO whose reader never reads,
// a command that never reads. Writing and flushing never wait; the end waits its grace period and
// then drops the printout with a line; a target that takes nothing for the stall limit loses it.
TEST(PrinterPort, TargetThatTakesNothingNeverHoldsTheProgram) {
  const test_files::TempDir temp;
  const fs::path& dir = temp.path();
  const auto fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  struct Case {
    const char* id;
    PrinterTarget target;
    bool reader;  // a process holds the FIFO open for reading and never reads
  };
  const Case cases[] = {
      {"fifo without reader", fileTarget(fifo), false},
      {"fifo reader never reads", fileTarget(fifo), true},
      {"command never reads", PrinterTarget{PrinterKind::Command, "sleep 30"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    pid_t reader = -1;
    if (c.reader) {
      reader = fork();
      if (reader == 0) {
        const int fd = open(fifo.c_str(), O_RDONLY);
        (void)fd;
        pause();
        _exit(0);
      }
    }
    {  // the grace period at the end
      PrinterPort port(c.target);
      // Only the flushes are timed: a flush that waited on the target would wait for good (or
      // for the stall limit), while copying the bytes in is the same work for any target.
      long flushing_ms = 0;
      const auto timedFlush = [&] {
        const auto start = Clock::now();
        port.flush();
        flushing_ms += msSince(start);
      };
      print(port, big);
      timedFlush();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer takes it up
      for (int round = 1; round < 12; ++round) {  // more printouts than the queue holds
        print(port, big);
        timedFlush();
      }
      EXPECT_LT(flushing_ms, 1000);
      EXPECT_GT(port.pending(), 0);
      const auto end = Clock::now();
      const std::string lines = port.finish(300);
      EXPECT_GE(msSince(end), 290);
      EXPECT_LT(msSince(end), 1500);
      EXPECT_NE(lines.find("did not take 9 printouts in time; dropped\n"), std::string::npos) << lines;
      EXPECT_NE(lines.find("lost 3 printouts: the printer took no printout while 8 more waited\n"), std::string::npos)
          << lines;
    }
    {  // the stall limit during the run
      PrinterPort port(c.target);
      port.setStallMs(200);
      print(port, big);
      port.flush();
      EXPECT_TRUE(waitFor([&] { return port.pending() == 0; }));
      EXPECT_EQ(port.write('x'), kPrinterFault);
      const std::string lines = port.finish(0);
      EXPECT_EQ(lines.rfind("kurvana: the printer (", 0), 0u) << lines;
      EXPECT_NE(lines.find(c.reader || c.target.kind == PrinterKind::Command ? "the printer took nothing for a long time"
                                                                               : "no program reads the FIFO"),
                std::string::npos)
          << lines;
    }
    if (reader > 0) {
      kill(reader, SIGKILL);
      waitpid(reader, nullptr, 0);
    }
  }
  fs::remove_all(dir);
}

// Targets as the --printer option names them.
TEST(PrinterTarget, FromTheOption) {
  struct Case {
    const char* text;
    bool valid;
    PrinterKind kind;
    const char* where;
  };
  const Case cases[] = {
      {"KURVANA.PRN", true, PrinterKind::File, "KURVANA.PRN"},
      {"./cups", true, PrinterKind::File, "./cups"},
      {"|lp -o raw", true, PrinterKind::Command, "lp -o raw"},
      {"cups", true, PrinterKind::Spooler, ""},
      {"cups:PDF", true, PrinterKind::Spooler, "PDF"},
      {"", false, PrinterKind::File, ""},
      {"|", false, PrinterKind::File, ""},
      {"cups:", false, PrinterKind::File, ""},
  };
  for (const Case& c : cases) {
    const auto t = parsePrinterTarget(c.text);
    ASSERT_EQ(t.has_value(), c.valid) << c.text;
    if (!t) continue;
    EXPECT_EQ(t->kind, c.kind) << c.text;
    EXPECT_EQ(t->where, c.where) << c.text;
  }
}
