// The program's own graph screen in real terminals, reached as a user reaches it: f(x) = SIN(x)
// typed into the edit dialog, then G. In tmux (cells) at 80x24 and 100x30 the legend, the lines
// below the plot and the readout are read back with capture-pane, the cursor moves, D prints into
// the working directory and Esc gives the menu back; under Xvfb xterm as a VT340 (sixel) and kitty
// show the picture, judged by its colours in a screenshot kept in the build tree for a look by eye.
// Each test skips, saying why, where the program, a terminal or a tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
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
using e2e::XSession;

// From the about window to the menu with f(x) = SIN(x) defined through the edit dialog.
bool defineSine(const e2e::TmuxSession& t) {
  if (!t.waitFor("KURVANA v2.11")) return false;
  t.keys("Space");
  if (!t.waitFor(" MENY ")) return false;
  t.text("r");
  if (!t.waitFor(" Velg funksjon (a-z): f(x)")) return false;
  t.keys("Enter");
  if (!t.waitFor(" REDIGERE FUNKSJON ")) return false;
  t.text("SIN(x)");
  t.keys("NPage");
  return t.waitFor(" f(x) = SIN(x)") && t.waitFor(" MENY ");
}

struct SizeCase {
  const char* id;
  int columns;
  int rows;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.id; }

class GraphScreenCells : public ::testing::TestWithParam<SizeCase> {};

// The graph screen's colours in the built-in set-up: the curve yellow, the axes red, the frame
// blue, the legend, lines below the plot and readout white.
constexpr uint32_t kCurve = 0xFFFF55;
constexpr uint32_t kAxes = 0xAA0000;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kFrame = 0x0000AA;

fs::path shotPath(const std::string& name) { return fs::path(KURVANA_SHOT_DIR) / name; }

// In a terminal window: define f(x) = SIN(x), G, Right twice, Esc. While the graph shows, the
// curve and the axes are there, and text lies above and below the plot's blue frame: the legend
// and the lines below the plot, so the picture is whole and did not scroll. After Esc nothing of
// the picture is left and the desktop is back.
void graphInWindow(XSession& xs, const std::string& window_class, const std::string& name) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the terminal's replies, the about window
  xs.keys(window_class, "key space");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xs.keys(window_class, "type r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xs.keys(window_class, "key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xs.keys(window_class, "type 'SIN(x)'");
  xs.keys(window_class, "key Next");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  xs.keys(window_class, "type g");
  e2e::Shot s;
  const fs::path graph = shotPath(name + "_graph.png");
  EXPECT_TRUE(waitUntil([&] { return (s = xs.shot(graph)).count(kCurve) > 400; })) << "no curve; see " << graph;
  xs.keys(window_class, "key Right Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // two moves and a blink phase
  s = xs.shot(graph);
  ASSERT_GT(s.h, 0) << "no screenshot";
  EXPECT_GT(s.count(kAxes), 1000) << "no axes; see " << graph;
  int frame_top = -1, frame_bottom = -1;
  for (int y = 0; y < s.h; ++y)
    if (s.count(kFrame, y, y + 1) > 200) {
      if (frame_top < 0) frame_top = y;
      frame_bottom = y;
    }
  ASSERT_GT(frame_bottom, frame_top) << "no frame; see " << graph;
  EXPECT_GT(s.count(kText, 0, frame_top), 20) << "no legend above the plot; see " << graph;
  EXPECT_GT(s.count(kText, frame_bottom + 1, s.h), 300) << "no lines below the plot; see " << graph;
  xs.keys(window_class, "key Escape");
  const fs::path text = shotPath(name + "_text.png");
  EXPECT_TRUE(waitUntil([&] {
    s = xs.shot(text);
    // The desktop's shade pattern is white on blue (whose shade depends on the terminal's colours).
    return s.count(kCurve) == 0 && s.count(kAxes) == 0 && s.count(kText) > 20000;
  })) << "the picture stays after Esc; see " << text;
  xs.keys(window_class, "type a");
}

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

// xterm as a VT340 at 80x24 shows the whole picture by sixel (the legend on the first row, the
// lines below the plot at the bottom: no image scrolls the screen), and nothing stays after Esc.
TEST(GraphScreenPixels, XtermSixel80x24) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "convert"})
    if (!have(tool)) E2E_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) E2E_SKIP() << "Xvfb did not start";
  TempDir dir("graph-e2e-xterm");
  xs.start("xterm -ti vt340 -fn 10x20 -geometry 80x24+0+0 -e sh -c " +
           quote("cd " + quote(dir.path.string()) + " && exec " + quote(KURVANA_BIN)));
  ASSERT_TRUE(xs.windowUp("xterm"));
  graphInWindow(xs, "xterm", "program_xterm_sixel");
#endif
}

// kitty, where it starts under software OpenGL, shows the picture by its graphics protocol, asked
// for with --graphics kitty, and deletes it at Esc.
TEST(GraphScreenPixels, Kitty) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  for (const char* tool : {"Xvfb", "kitty", "xdotool", "xwd", "convert"})
    if (!have(tool)) E2E_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) E2E_SKIP() << "Xvfb did not start";
  TempDir dir("graph-e2e-kitty");
  xs.start("kitty --config NONE -o font_size=10 -o initial_window_width=900 -o initial_window_height=560 "
           "-o remember_window_size=no -d " + quote(dir.path.string()) + " " + quote(KURVANA_BIN) + " --graphics kitty");
  if (!xs.windowUp("kitty")) E2E_SKIP() << "kitty did not open a window (no usable OpenGL)";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  graphInWindow(xs, "kitty", "program_kitty");
#endif
}
