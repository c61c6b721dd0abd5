// The program's graph screen in tmux with printer targets that never take the printout: D is
// answered, Esc gives the menu back, SIGTERM saves the unsaved function first, and a printout
// nobody reads is dropped after its grace period with a line saying so. Targets that refuse it:
// the loss is told in a message window with the target and the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace {
namespace fs = std::filesystem;
using e2e::have;
using e2e::quote;
using e2e::TempDir;
using e2e::waitUntil;

using e2e::defineSine;

}  // namespace

// Printer targets that never take the printout: a FIFO without reader, a FIFO whose reader never
// reads, a command that never reads. D on the graph screen is answered (the cursor moves on), Esc
// gives the menu back, and SIGTERM saves the unsaved function in REDNING.FNK and says so on
// standard error; the printout without a reader is dropped after its grace period, with a line
// (the others fit into the pipe's and the socket's buffers).
TEST(GraphScreenPrinter, TargetThatTakesNothingHoldsNothingUp) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!have("tmux")) E2E_SKIP() << "tmux is not installed";
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  struct Case {
    const char* id;
    const char* printer;  // relative to the working directory
    bool reader;          // a process holds the FIFO open for reading and never reads
    bool dropped;         // the printout is still pending at the end (a command still running)
  };
  const Case cases[] = {
      {"fifo without reader", "fifo", false, true},
      {"fifo reader never reads", "fifo", true, false},
      {"command never reads", "|sleep 300", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir("graph-printer");
    ASSERT_EQ(mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    pid_t reader = -1;
    if (c.reader) {
      reader = fork();
      if (reader == 0) {
        const int fd = open((dir.path / "fifo").c_str(), O_RDONLY);
        (void)fd;
        pause();
        _exit(0);
      }
    }
    e2e::TmuxSession t("graph-printer",
                       "echo $$ > pid; exec env COLORTERM=truecolor " + quote(KURVANA_BIN) + " --printer " +
                           quote(c.printer) + " 2> err",
                       80, 25, dir.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(defineSine(t)) << t.screen();
    t.text("g");
    ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
    t.text("d");
    t.keys("Right");
    EXPECT_TRUE(t.waitFor("X= -9.9375", 3000)) << t.screen();
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor(" MENY ", 3000)) << t.screen();
    const pid_t pid = std::stoi(e2e::fileBytes(dir.path / "pid"));
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return kill(pid, 0) != 0; }, 8000)) << "still running";
    EXPECT_EQ(fs::exists(dir.path / "REDNING.FNK") ? fs::file_size(dir.path / "REDNING.FNK") : 0u, 3508u);
    const std::string err = e2e::fileBytes(dir.path / "err");
    EXPECT_NE(err.find("kurvana: ended from outside; the unsaved functions are saved in REDNING.FNK\n"),
              std::string::npos) << err;
    EXPECT_EQ(err.find(std::string("kurvana: the printer (") + c.printer + ") did not take 1 printout in time; dropped\n") !=
                  std::string::npos,
              c.dropped)
        << err;
    if (reader > 0) {
      kill(reader, SIGKILL);
      waitpid(reader, nullptr, 0);
    }
  }
#endif
}

// Every kind of target that refuses a printout: once the graph screen is left, the message window
// names the target and the reason; Esc closes it and the menu is back; the line on standard error
// at the end stays. A failure that becomes known while the user is in a dialog is shown there at
// once, within two seconds.
TEST(GraphScreenPrinter, LostPrintoutIsToldInAWindow) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!have("tmux")) E2E_SKIP() << "tmux is not installed";
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  struct Case {
    const char* id;
    const char* printer;
    const char* window;  // the window's line as tmux shows it (UTF-8)
    const char* err;     // in the line on standard error
    bool later;          // known only after the user has gone on to the function dialog
  };
  const Case cases[] = {
      {"disk full", "/dev/full", "Utskriften gikk tapt (/dev/full): disken er full. Trykk ESC",
       "lost 1 printout: cannot write: No space left on device", false},
      {"missing folder", "nowhere/K.PRN", "Utskriften gikk tapt (nowhere/K.PRN): mappen finnes ikke. Trykk ESC",
       "lost 1 printout: cannot open: No such file or directory", false},
      {"command fails", "|false", "Utskriften gikk tapt (|false): kommandoen endte med status 1. Trykk ESC",
       "lost 1 printout: the command ended with status 1", false},
      {"no such command", "|nosuchcommand", "Utskriften gikk tapt (|nosuchcommand): nosuchcommand: not found. Trykk ESC",
       "the command ended with status 127: sh: 1: nosuchcommand: not found", false},
      {"no spooler", "cups:PDF", "Utskriften gikk tapt (cups:PDF): CUPS kjører ikke. Trykk ESC",
       "lost 1 printout: the print spooler is not running", false},
      {"fails later", "|cat >/dev/null; sleep 2; exit 4", "kommandoen endte med status 4. Trykk ESC",
       "the command ended with status 4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir("graph-notice");
    e2e::TmuxSession t("graph-notice",
                       "echo $$ > pid; exec env COLORTERM=truecolor CUPS_SERVER=" + quote((dir.path / "no.sock").string()) +
                           " " + quote(KURVANA_BIN) + " --printer " + quote(c.printer) + " 2> err",
                       80, 25, dir.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(defineSine(t)) << t.screen();
    t.text("g");
    ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
    t.text("d");
    t.keys("Right");
    EXPECT_TRUE(t.waitFor("X= -9.9375", 3000)) << t.screen();
    if (!c.later) {
      // Known by now, but not shown on the graph screen: the picture stays the user's.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      EXPECT_EQ(t.screen().find("Utskriften gikk tapt"), std::string::npos) << t.screen();
    }
    t.keys("Escape");
    if (c.later) {
      // Back at the menu before the command ends, and on to the function dialog's key wait.
      EXPECT_TRUE(t.waitFor(" MENY ", 3000)) << t.screen();
      t.text("r");
      EXPECT_TRUE(t.waitFor(" Velg funksjon (a-z)", 3000)) << t.screen();
      EXPECT_EQ(t.screen().find("Utskriften gikk tapt"), std::string::npos) << t.screen();
    }
    // Within two seconds of leaving the graph screen, or of the moment it is known (the command
    // takes two).
    EXPECT_TRUE(t.waitFor(c.window, c.later ? 4500 : 2000)) << t.screen();
    EXPECT_TRUE(t.waitFor(" FEIL ", 100)) << t.screen();
    t.keys("Escape");
    EXPECT_TRUE(t.waitGone("Utskriften gikk tapt", 3000)) << t.screen();
    if (c.later) {
      t.keys("Escape");
      EXPECT_TRUE(t.waitGone(" Velg funksjon (a-z)", 3000)) << t.screen();
    }
    EXPECT_TRUE(t.waitFor(" MENY ", 3000)) << t.screen();
    t.text("a");  // AVSLUTTE, and no to saving the function
    EXPECT_TRUE(t.waitFor("(J/N)", 3000)) << t.screen();
    t.text("n");
    const pid_t pid = std::stoi(e2e::fileBytes(dir.path / "pid"));
    EXPECT_TRUE(waitUntil([&] { return kill(pid, 0) != 0; }, 8000)) << "still running: " << t.screen();
    const std::string err = e2e::fileBytes(dir.path / "err");
    EXPECT_NE(err.find(std::string("kurvana: the printer (") + c.printer + ")"), std::string::npos) << err;
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
  }
#endif
}
