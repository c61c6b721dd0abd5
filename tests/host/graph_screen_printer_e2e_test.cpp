// The program's graph screen in tmux with printer targets that never take the printout: D is
// answered, Esc gives the menu back, SIGTERM saves the unsaved function first, and a printout
// nobody reads is dropped after its grace period with a line saying so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
    bool dropped;         // the printout is still pending at the end
  };
  const Case cases[] = {
      {"fifo without reader", "fifo", false, true},
      {"fifo reader never reads", "fifo", true, false},
      {"command never reads", "|sleep 300", false, false},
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
    EXPECT_EQ(err.find("kurvana: the printer (fifo) did not take 1 printout in time; dropped\n") != std::string::npos,
              c.dropped)
        << err;
    if (reader > 0) {
      kill(reader, SIGKILL);
      waitpid(reader, nullptr, 0);
    }
  }
#endif
}
