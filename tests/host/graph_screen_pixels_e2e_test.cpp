// The program's own graph screen as a picture under Xvfb: xterm as a VT340 (sixel) and kitty show
// it, judged by its colours, held pixel for pixel against the batch plotter's picture of the same
// functions at the whole-number scale the terminal has room for, and, where it must be shrunk, read
// back as text. Screenshots stay in the build tree for a look by eye.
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

namespace {

bool near(uint32_t a, uint32_t b) {
  for (const int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -3 || d > 3) return false;  // sixel colours are whole percents
  }
  return true;
}

// The bounding box of the pixels near `colour`: left, top, right, bottom (inclusive); left -1
// when there are none.
std::vector<int> boxOf(const e2e::Shot& s, uint32_t colour) {
  std::vector<int> box = {-1, -1, -1, -1};
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (!near(s.at(x, y), colour)) continue;
      if (box[0] < 0) box = {x, y, x, y};
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  return box;
}

// How the screenshot holds the reference picture: at the offset that lines up the plot's blue
// frame, the pixels that differ and their bounding box.
struct Comparison {
  bool placed = false;  // the whole reference lies inside the screenshot at the offset
  long differing = 0;
  int box_width = 0;
  int box_height = 0;
};

Comparison compare(const e2e::Shot& shot, const e2e::Shot& ref) {
  Comparison best;
  const std::vector<int> a = boxOf(shot, kFrame), b = boxOf(ref, kFrame);
  if (a[0] < 0 || b[0] < 0) return best;
  best.differing = -1;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int ox = a[0] - b[0] + dx, oy = a[1] - b[1] + dy;
      if (ox < 0 || oy < 0 || ox + ref.w > shot.w || oy + ref.h > shot.h) continue;
      Comparison c;
      c.placed = true;
      int x0 = ref.w, y0 = ref.h, x1 = -1, y1 = -1;
      for (int y = 0; y < ref.h; ++y)
        for (int x = 0; x < ref.w; ++x)
          if (!near(shot.at(ox + x, oy + y), ref.at(x, y))) {
            ++c.differing;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
          }
      if (c.differing > 0) {
        c.box_width = x1 - x0 + 1;
        c.box_height = y1 - y0 + 1;
      }
      if (best.differing < 0 || c.differing < best.differing) best = c;
    }
  return best;
}

// In a terminal window: from the about window to the graph screen of f(x) = SIN(x), saved first
// as SINUS.FNK in `dir` (with L) for the batch plotter to draw the same.
bool sineGraphSaved(const XSession& xs, const std::string& window_class, const fs::path& dir) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the terminal's replies, the about window
  for (const char* step : {"key space", "type r", "key Return", "type 'SIN(x)'", "key Next", "type l", "type SINUS",
                           "key Return"}) {
    xs.keys(window_class, step);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
  }
  if (!waitUntil([&] { return fs::exists(dir / "SINUS.FNK"); }, 5000)) return false;
  xs.keys(window_class, "type g");
  return waitUntil([&] { return xs.shot(shotPath("scale_probe.png")).count(kCurve) > 400; });
}

// The batch plotter's picture of the saved functions, enlarged `scale` times.
e2e::Shot reference(const fs::path& dir, int scale) {
  const fs::path png = dir / ("reference" + std::to_string(scale) + ".png");
  e2e::run(quote(KURVANA_PLOT_BIN) + " " + quote((dir / "SINUS.FNK").string()) + " -o " + quote(png.string()) +
           " --scale " + std::to_string(scale));
  return e2e::readImage(png);
}

struct ScaleCase {
  const char* id;
  const char* terminal;  // "xterm" or "kitty"
  std::string command;   // the terminal's command line up to the program
  int screen_w, screen_h;
  int scale;
  int resize_w = 0, resize_h = 0;  // the window resized to this once the graph shows; 0: not
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.id; }

class GraphScreenScale : public ::testing::TestWithParam<ScaleCase> {};

}  // namespace

// The picture in the terminal is the headless picture enlarged by the expected whole number,
// pixel for pixel: nothing differs but the coordinate cursor's cross (which blinks), so no
// row or column is doubled or dropped anywhere. Growing the window draws it at the new scale.
TEST_P(GraphScreenScale, PictureIsTheHeadlessOneEnlarged) {
#if !defined(KURVANA_BIN) || !defined(KURVANA_PLOT_BIN)
  FAIL() << "the kurvana program and kurvana-plot are not built";
#else
  const ScaleCase c = GetParam();
  REQUIRE_TOOLS("Xvfb", c.terminal, "xdotool", "xwd", "convert", "identify");
  XSession xs(c.screen_w, c.screen_h);
  ASSERT_TRUE(xs.ready()) << "Xvfb did not start";
  TempDir dir(std::string("graph-scale-") + c.id);
  xs.start(c.command + " sh -c " + quote("cd " + quote(dir.path.string()) + " && exec " + quote(KURVANA_BIN)));
  ASSERT_TRUE(xs.windowUp(c.terminal)) << c.terminal << " did not open a window";
  ASSERT_TRUE(sineGraphSaved(xs, c.terminal, dir.path)) << "no graph screen; see " << shotPath("scale_probe.png");
  if (c.resize_w > 0)
    xs.x("sh -c " + quote("xdotool windowsize $(xdotool search --class " + std::string(c.terminal) + " | tail -1) " +
                          std::to_string(c.resize_w) + " " + std::to_string(c.resize_h)));
  std::this_thread::sleep_for(std::chrono::milliseconds(c.resize_w > 0 ? 1500 : 700));
  const fs::path png = shotPath(std::string("scale_") + c.id + ".png");
  const e2e::Shot shot = xs.shot(png);
  const e2e::Shot ref = reference(dir.path, c.scale);
  ASSERT_EQ(ref.w, 640 * c.scale) << "kurvana-plot gave no picture";
  const Comparison m = compare(shot, ref);
  ASSERT_TRUE(m.placed) << "the picture is not in the screenshot at " << c.scale << "x; see " << png;
  // The cross is 15 screen pixels each way.
  EXPECT_LE(m.box_width, 15 * c.scale) << m.differing << " pixels differ; see " << png;
  EXPECT_LE(m.box_height, 15 * c.scale) << m.differing << " pixels differ; see " << png;
  xs.keys(c.terminal, "key Escape");
  xs.keys(c.terminal, "type a");
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, GraphScreenScale,
    ::testing::Values(
        ScaleCase{"xterm_100x30", "xterm", "xterm -ti vt340 -fn 10x20 -geometry 100x30+0+0 -e", 1024, 768, 1},
        ScaleCase{"xterm_2x", "xterm",
                  "xterm -ti vt340 -xrm 'XTerm*maxGraphicSize: 2000x2000' -fn 10x20 -geometry 130x50+0+0 -e", 1600,
                  1200, 2},
        ScaleCase{"kitty_100x30", "kitty",
                  "kitty --config NONE -o font_size=11 -o initial_window_width=100c -o initial_window_height=30c "
                  "-o remember_window_size=no -o window_padding_width=0",
                  1024, 768, 1},
        ScaleCase{"kitty_resized_to_2x", "kitty",
                  "kitty --config NONE -o font_size=11 -o initial_window_width=100c -o initial_window_height=30c "
                  "-o remember_window_size=no -o window_padding_width=0",
                  1600, 1200, 2, 1400, 1040}),
    [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.id); });

// xterm at 80x24 with its default font has 480x299 pixels for the picture: it is shrunk, and its
// texts are real characters on rows of their own, as xterm's own print of its screen shows: the
// legend, the lines below the plot and the readout read as written, and the picture is there.
TEST(GraphScreenPixels, XtermShrunkKeepsTheTextsAsCharacters) {
#ifndef KURVANA_BIN
  FAIL() << "the kurvana program is not built";
#else
  REQUIRE_TOOLS("Xvfb", "xterm", "xdotool", "xwd", "convert", "identify");
  XSession xs;
  ASSERT_TRUE(xs.ready()) << "Xvfb did not start";
  TempDir dir("graph-shrunk");
  const fs::path print = dir.path / "screen.txt";
  xs.start("xterm -ti vt340 -geometry 80x24+0+0 -xrm " + quote("XTerm*printerCommand: cat > " + quote(print.string())) +
           " -xrm 'XTerm*printAttributes: 0' -xrm 'XTerm*VT100.translations: #override <Key>F12: print-everything()'"
           " -e sh -c " + quote("cd " + quote(dir.path.string()) + " && exec " + quote(KURVANA_BIN)));
  ASSERT_TRUE(xs.windowUp("xterm"));
  ASSERT_TRUE(sineGraphSaved(xs, "xterm", dir.path)) << "no graph screen; see " << shotPath("scale_probe.png");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const e2e::Shot shot = xs.shot(shotPath("xterm_shrunk.png"));
  EXPECT_GT(shot.count(kAxes), 300) << "no axes; see " << shotPath("xterm_shrunk.png");
  xs.keys("xterm", "key F12");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(print) && fs::file_size(print) > 1000; })) << "xterm printed nothing";
  const std::string text = e2e::fileBytes(print);
  for (const char* want : {"f(x)=SIN(x)", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -7.75, 7.75 ]", "X= -10",
                           "Y= 0.5440211109"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  xs.keys("xterm", "key Escape");
  xs.keys("xterm", "type a");
#endif
}
