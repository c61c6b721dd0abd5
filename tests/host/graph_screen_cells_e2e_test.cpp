// The program's own graph screen in tmux (braille cells), reached as a user reaches it: f(x) =
// SIN(x) typed into the edit dialog, then G. At 80x24 and 100x30 the legend, the lines below the
// plot and the readout are read back with capture-pane, the cursor moves, D prints into the working
// directory (also to printers that take nothing) and Esc gives the menu back. Tests skip where a
// tool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "graph_screen_cells_e2e.h"

namespace {
namespace fs = std::filesystem;
using e2e::have;
using e2e::quote;
using e2e::TempDir;
using e2e::waitUntil;

using e2e::defineSine;
using graph_cells_e2e::SizeCase;

class GraphScreenCells : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

// The graph screen as cells: every text the program writes on it is readable, the readout follows
// Right, D prints into the working directory, and Esc gives the menu back as it was.
TEST_P(GraphScreenCells, TextReadableCursorDumpAndBack) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!have("tmux")) E2E_SKIP() << "tmux is not installed";
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  const SizeCase c = GetParam();
  TempDir dir(std::string("graph-e2e-") + c.id);
  e2e::TmuxSession t("graph-e2e", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", c.columns,
                     c.rows, dir.path);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(defineSine(t)) << t.screen();
  const std::string menu = t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
  const std::string graph = t.screen();
  for (const char* want : {"f(x)=SIN(x)", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -7.75, 7.75 ]",
                           "Y= 0.5440211109"})
    EXPECT_NE(graph.find(want), std::string::npos) << want << "\n" << graph;
  // The picture has every row of the terminal (cells are twice as high as wide, so 80 columns
  // and 30 rows keep the monitor's 4:3): the legend on the first row, the last line below the plot
  // on the last, nothing cut off.
  const auto rowOf = [&](const char* text) {
    const std::size_t at = graph.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(std::count(graph.begin(), graph.begin() + static_cast<long>(at), '\n'));
  };
  EXPECT_EQ(rowOf("f(x)=SIN(x)"), 0) << graph;
  EXPECT_EQ(rowOf("Y ε [ -7.75, 7.75 ]"), c.rows - 1) << graph;
  t.keys("Right");
  ASSERT_TRUE(t.waitFor("X= -9.9375")) << t.screen();
  EXPECT_NE(t.screen().find("Y= 0.4905510802"), std::string::npos) << t.screen();
  t.text("d");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(dir.path / "KURVANA.PRN") && fs::file_size(dir.path / "KURVANA.PRN") > 10000; }))
      << "no printout in the working directory";
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  EXPECT_TRUE(waitUntil([&] { return t.screen() == menu; })) << "before:\n" << menu << "after:\n" << t.screen();
  t.text("a");
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphScreenCells,
                         ::testing::Values(SizeCase{"80x24", 80, 24}, SizeCase{"100x30", 100, 30}),
                         [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.id); });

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
