// Printouts that cannot be delivered: each kind of target that refuses gives its own reason on
// standard error and, in Norwegian, a notice for the program's window, posted while the program
// runs; a command still running at the end is ended with everything it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "../../support/temp_dir.h"
#include "host/common/printer_port.h"
#include "platform/cp865.h"
#include "platform/printer_notice.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The notice posted within `timeout_ms`, if any.
std::optional<PrinterNotice> awaitNotice(int timeout_ms = 5000) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (auto n = takePrinterNotice()) return n;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The process runs: it exists and is not a zombie waiting for a parent that never reaps it (a
// container's first process may not).
bool running(pid_t pid) {
  if (kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  stat >> pid_text >> name >> state;
  return state != "Z";
}

}  // namespace

// Each refusing target: the notice names the target and the reason in Norwegian within two
// seconds of the printout, and the line at the end gives the English reason.
TEST(PrinterFailure, EveryKindIsToldWithItsReason) {
  const test_files::TempDir temp;
  const fs::path& dir = temp.path();
  struct Case {
    const char* id;
    std::string target;
    const char* reason;         // code page 865, as the window shows it
    const char* english;        // in the line on standard error
  };
  const Case cases[] = {
      {"missing folder", (dir / "nowhere" / "KURVANA.PRN").string(), "mappen finnes ikke",
       "cannot open: No such file or directory"},
      {"disk full", "/dev/full", "disken er full", "cannot write: No space left on device"},
      {"a folder", dir.string(), "det er en mappe", "cannot open: Is a directory"},
      {"command fails", "|false", "kommandoen endte med status 1", "the command ended with status 1"},
      {"no such command", "|nosuchcommand", "nosuchcommand: not found",
       "the command ended with status 127: sh: 1: nosuchcommand: not found"},
      {"command not there", "|/nonexistent/x", "/nonexistent/x: not found",
       "the command ended with status 127: sh: 1: /nonexistent/x: not found"},
      {"command's message", "|echo 'lp: no such printer' >&2; exit 3", "lp: no such printer",
       "the command ended with status 3: lp: no such printer"},
      {"command killed", "|kill -9 $$", "kommandoen endte av signal 9", "the command ended of signal 9"},
      {"no spooler", "cups:PDF", "CUPS kjører ikke", "the print spooler is not running"},
  };
  // No spooler at this address: the connection is refused.
  setenv("CUPS_SERVER", (dir / "no-cupsd.sock").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    resetPrinterNotice();
    PrinterPort port(*parsePrinterTarget(c.target));
    // A screen dump's form, so that the spooler has a picture to print.
    const std::string dump = std::string("\r\n\n\x1b" "A\x08\x1b" "2") + "       \x1bK\x02\x00\xff\x81\r\n" +
                             "\x1b" "A\x0c\x1b" "2\r\n\n";
    for (const char b : dump) port.write(static_cast<uint8_t>(b));
    const auto start = Clock::now();
    port.flush();
    const std::optional<PrinterNotice> notice = awaitNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 2000);
    EXPECT_EQ(notice->target, cp865::fromUtf8(c.target).value_or("?"));
    EXPECT_EQ(notice->reason, cp865::fromUtf8(c.reason).value_or("?"));
    const std::string lines = port.finish(0);
    EXPECT_EQ(lines, "kurvana: the printer (" + c.target + ") lost 1 printout: " + c.english + "\n");
  }
  unsetenv("CUPS_SERVER");
  fs::remove_all(dir);
}

// A command that takes the printout and keeps running: at the end it gets the grace period, is
// then ended (TERM) with the process it started, the printout counts as dropped, and nothing of it
// is left running. One that ignores TERM gets KILL.
TEST(PrinterFailure, CommandStillRunningAtTheEndIsEnded) {
  const test_files::TempDir temp;
  const fs::path& dir = temp.path();
  struct Case {
    const char* id;
    const char* command;  // writes its pid and its child's to `pids`
  };
  const Case cases[] = {
      {"waits for its child", "sleep 1000 & echo $$ $! > pids; wait"},
      {"ignores TERM", "trap '' TERM; sleep 1000 & echo $$ $! > pids; wait; wait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    resetPrinterNotice();
    fs::remove(dir / "pids");
    PrinterPort port(PrinterTarget{PrinterKind::Command, "cd '" + dir.string() + "' || exit 1; " + c.command});
    port.write('x');
    port.flush();
    pid_t shell = 0, child = 0;
    for (int i = 0; i < 500 && (shell == 0 || child == 0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream(dir / "pids") >> shell >> child;
    }
    ASSERT_GT(shell, 0);
    ASSERT_GT(child, 0);
    const auto start = Clock::now();
    const std::string lines = port.finish(300);
    const long took = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 2000);
    EXPECT_NE(lines.find("did not take 1 printout in time; dropped\n"), std::string::npos) << lines;
    EXPECT_FALSE(running(shell)) << "the command outlived the port";
    // A child TERM ends is collected by whoever adopted it; allow it the moment that takes.
    for (int i = 0; i < 100 && running(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running(child)) << "the command's child outlived the port";
    EXPECT_FALSE(takePrinterNotice().has_value()) << "the end of the program is no notice";
  }
  fs::remove_all(dir);
}
