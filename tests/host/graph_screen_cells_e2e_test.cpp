// The program's own graph screen in tmux (braille cells), reached as a user reaches it: f(x) =
// SIN(x) typed into the edit dialog, then G. At 80x24 and 100x30 the legend, the lines below the
// plot and the readout are read back with capture-pane, the cursor moves, D prints into the working
// directory (also to printers that take nothing) and Esc gives the menu back; at 80x24 and 120x40
// the Y axis, the legend and the cells' colours are checked. Tests skip where a tool is missing.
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

namespace {
namespace fs = std::filesystem;
using e2e::have;
using e2e::quote;
using e2e::TempDir;
using e2e::waitUntil;
using e2e::XSession;

using e2e::defineSine;

struct SizeCase {
  const char* id;
  int columns;
  int rows;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.id; }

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

namespace {

// One cell of a `capture-pane -e` capture: its character and colours (0xRRGGBB, -1: the
// terminal's default).
struct CapturedCell {
  char32_t glyph = U' ';
  long fg = -1;
  long bg = -1;
};

// The rows of a capture with colours: UTF-8 decoded, SGR colour sequences followed.
std::vector<std::vector<CapturedCell>> cellsOf(const std::string& capture) {
  std::vector<std::vector<CapturedCell>> rows(1);
  long fg = -1, bg = -1;
  for (std::size_t i = 0; i < capture.size();) {
    const auto c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      const std::size_t end = capture.find_first_of("mABCDHJK", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<long> p;
        long v = 0;
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (capture[k] >= '0' && capture[k] <= '9') {
            v = v * 10 + (capture[k] - '0');
          } else {
            p.push_back(v);
            v = 0;
          }
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
          if (p[k] == 0) fg = bg = -1;
          else if (p[k] == 39) fg = -1;
          else if (p[k] == 49) bg = -1;
          else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            (p[k] == 38 ? fg : bg) = p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
            k += 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    char32_t g = c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more > 0) g = c & (0x3F >> more);
    ++i;
    for (; more > 0 && i < capture.size(); --more, ++i) g = g << 6 | (static_cast<unsigned char>(capture[i]) & 0x3F);
    rows.back().push_back(CapturedCell{g, fg, bg});
  }
  return rows;
}

bool braille(char32_t g) { return g > U'\u2800' && g <= U'\u28FF'; }

class GraphScreenBraille : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

// The braille picture in tmux, with two functions: between the plot frame's top and bottom rows
// one column holds a dot in every row (the Y axis, unbroken), the legend reads as the program
// wrote it, and no cell shows a character in the colour of its own background.
TEST_P(GraphScreenBraille, AxisLegendAndColours) {
#ifndef KURVANA_BIN
  FAIL() << "the kurvana program is not built";
#else
  REQUIRE_TOOLS("tmux");
  const SizeCase c = GetParam();
  TempDir dir(std::string("graph-braille-") + c.id);
  e2e::TmuxSession t("graph-braille", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", c.columns,
                     c.rows, dir.path);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(defineSine(t)) << t.screen();
  t.text("rg");
  ASSERT_TRUE(t.waitFor(" REDIGERE FUNKSJON ")) << t.screen();
  t.text("x^2/4");
  t.keys("NPage");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
  const std::string screen = t.screen();
  const auto rows = cellsOf(t.screenWithColours());
  ASSERT_GE(rows.size(), static_cast<std::size_t>(c.rows));
  // The legend on its line, as written.
  EXPECT_NE(screen.find("f(x)=SIN(x), g(x)=x^2/4\n"), std::string::npos) << screen;
  // The frame: the first and last rows that are mostly braille.
  int top = -1, bottom = -1;
  for (int r = 0; r < c.rows; ++r) {
    const auto n = std::count_if(rows[static_cast<std::size_t>(r)].begin(), rows[static_cast<std::size_t>(r)].end(),
                                 [](const CapturedCell& cell) { return braille(cell.glyph); });
    if (n >= 70) {
      if (top < 0) top = r;
      bottom = r;
    }
  }
  ASSERT_GT(bottom - top, c.rows / 2) << screen;
  int axis_columns = 0;
  for (int col = 0; col < c.columns; ++col) {
    bool every_row = true;
    for (int r = top + 1; r < bottom && every_row; ++r) {
      const auto& row = rows[static_cast<std::size_t>(r)];
      every_row = col < static_cast<int>(row.size()) && braille(row[static_cast<std::size_t>(col)].glyph);
    }
    // The frame's sides hold dots in every row too; the axis lies between them.
    if (every_row && col > c.columns / 4 && col < c.columns * 3 / 4) ++axis_columns;
  }
  EXPECT_GE(axis_columns, 1) << "the Y axis is broken\n" << screen;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t col = 0; col < rows[r].size(); ++col) {
      const CapturedCell& cell = rows[r][col];
      if (cell.glyph != U' ' && cell.glyph != U'\u2800') {
        EXPECT_FALSE(cell.fg >= 0 && cell.fg == cell.bg)
            << "row " << r << ", column " << col << ": a character in its background's colour\n" << screen;
      }
    }
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY "));
  t.text("an");
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphScreenBraille,
                         ::testing::Values(SizeCase{"80x24", 80, 24}, SizeCase{"120x40", 120, 40}),
                         [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.id); });
