// The program's own graph screen in real terminals, reached as a user reaches it: f(x) = SIN(x)
// typed into the edit dialog, then G. In tmux (braille cells) at 80x24 and 100x30 the legend, the
// lines below the plot and the readout are read back with capture-pane, the cursor moves, D prints
// into the working directory and Esc gives the menu back; at 80x24 and 120x40 the Y axis, the
// legend and the cells' colours are checked. Under Xvfb xterm as a VT340 (sixel) and kitty show the
// picture: judged by its colours, held pixel for pixel against the batch plotter's picture of the
// same functions at the whole-number scale the terminal has room for, and, where it must be
// shrunk, read back as text. Screenshots stay in the build tree for a look by eye. The older tests
// skip where the program, a terminal or a tool is missing; the scale tests fail, since the suite's
// dependencies install them all.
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

// The suite installs every tool these tests use (scripts/deps.sh), so a missing one is a failure.
#define REQUIRE_TOOLS(...)                                                                    \
  for (const char* tool : {__VA_ARGS__})                                                      \
    if (!have(tool)) FAIL() << tool << " is not installed (scripts/deps.sh installs it)"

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
