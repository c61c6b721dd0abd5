// The graph screen in real terminals, on the graph stand-in: in tmux as braille or block cells
// whose text capture-pane reads back; under Xvfb in xterm as a VT340 (sixel) and in kitty, checked
// by the colours of a screenshot, which is kept in the build tree for a look by eye. The older
// tests skip, saying why, where their terminal or tools are missing; the cell modes' test fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::have;
using e2e::waitUntil;
using e2e::XSession;

// The stand-in in tmux: `args` are its options.
struct Tmux : e2e::TmuxSession {
  explicit Tmux(const std::string& args)
      : TmuxSession("gfx", "env COLORTERM=truecolor " + std::string(KURVANA_GRAPH_PROBE_BIN) + " " + args + "; sleep 60") {}
};

constexpr uint32_t kBlue = 0x0000AA;  // the stand-in's graph background
constexpr long kFullPicture = 640L * 480;

fs::path shotPath(const char* name) { return fs::path(KURVANA_SHOT_DIR) / name; }

}  // namespace

// In tmux the graph screen is cells: the legend, the lines below the plot and the readout are
// readable text, the readout follows the cursor, a resize draws it anew at the new size, and Esc
// brings back the text screen exactly.
TEST(TerminalGraphicsE2E, TmuxCellsShowTheTextReadably) {
  if (!have("tmux")) E2E_SKIP() << "tmux is not installed";
  Tmux t("");
  ASSERT_TRUE(t.waitFor("GRAPH PROBE"));
  const std::string text_screen = t.screen();
  t.keys("g");
  ASSERT_TRUE(t.waitFor("X= 0")) << t.screen();
  std::string s = t.screen();
  for (const char* want : {"f(x)=SIN(x), g(x)=COS(x)/2", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -2, 2 ]",
                           "Graf utenfor koordinatsystem", "Y= 0"})
    EXPECT_NE(s.find(want), std::string::npos) << want << "\n" << s;
  EXPECT_EQ(s.find("f(x)"), 0u) << "the legend is on the first row";
  t.keys("Right");
  ASSERT_TRUE(t.waitFor("X= 0.0625")) << t.screen();
  EXPECT_NE(t.screen().find("Y= 0.06245931784"), std::string::npos);
  t.tmux("resize-window -t " + t.name() + " -x 100 -y 40");
  ASSERT_TRUE(waitUntil([&] {
    const std::string now = t.screen();
    return now.find("Ant. X-verdier: 320") != std::string::npos && now.find("X= 0.0625") != std::string::npos &&
           std::count(now.begin(), now.end(), '\n') >= 40;
  })) << t.screen();
  t.tmux("resize-window -t " + t.name() + " -x 80 -y 25");
  ASSERT_TRUE(t.waitFor("X= 0.0625"));
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor("GRAPH PROBE"));
  EXPECT_TRUE(waitUntil([&] { return t.screen() == text_screen; })) << t.screen();
}

// xterm as a VT340 shows the picture by sixel, pixel for pixel at 640x480 with a 10x20 font; the
// text screen after Esc has none of it left.
TEST(TerminalGraphicsE2E, XtermSixel) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "convert"})
    if (!have(tool)) E2E_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) E2E_SKIP() << "Xvfb did not start";
  xs.start("xterm -ti vt340 -fn 10x20 -geometry 80x25+0+0 -e " + std::string(KURVANA_GRAPH_PROBE_BIN));
  ASSERT_TRUE(xs.windowUp("xterm"));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the probe's replies, the first paint
  xs.keys("xterm", "type g");
  long blue = 0;
  EXPECT_TRUE(waitUntil([&] { return (blue = xs.shot(shotPath("xterm_sixel.png")).count(kBlue)) > kFullPicture * 8 / 10; }))
      << blue << " blue pixels; see " << shotPath("xterm_sixel.png");
  EXPECT_LT(blue, kFullPicture) << "no larger than the screen's pixels";
  xs.keys("xterm", "key Escape");
  EXPECT_TRUE(waitUntil([&] { return xs.shot(shotPath("xterm_text.png")).count(kBlue) == 0; }))
      << "the picture stays after Esc; see " << shotPath("xterm_text.png");
}

// xterm started at 80x24 (800x480 pixels with a 10x20 font: too few for the picture and its text
// rows, so it is shrunk) and then enlarged to 130x50 (1300x1000 pixels) shows the picture at 2x:
// the host asks the largest sixel image again after the resize, and xterm's answer grows with its
// window. Counted by the stand-in's blue background, as above: 4 x 640 x 480 pixels at 2x.
TEST(TerminalGraphicsE2E, XtermGrownShowsTheLargerPicture) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "convert"})
    if (!have(tool)) E2E_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs(1600, 1200);
  if (!xs.ready()) E2E_SKIP() << "Xvfb did not start";
  xs.start("xterm -ti vt340 -xrm 'XTerm*maxGraphicSize: 2000x2000' -fn 10x20 -geometry 80x24+0+0 -e " +
           std::string(KURVANA_GRAPH_PROBE_BIN));
  ASSERT_TRUE(xs.windowUp("xterm"));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the probe's replies, the first paint
  xs.keys("xterm", "type g");
  long blue = 0;
  EXPECT_TRUE(waitUntil([&] {
    blue = xs.shot(shotPath("xterm_before_growing.png")).count(kBlue);
    return blue > kFullPicture / 2 && blue < kFullPicture;
  })) << blue << " blue pixels at 80x24; see " << shotPath("xterm_before_growing.png");
  xs.x("sh -c 'xdotool windowsize $(xdotool search --class xterm | tail -1) 1304 1004'");
  EXPECT_TRUE(waitUntil([&] {
    blue = xs.shot(shotPath("xterm_grown.png")).count(kBlue);
    return blue > 4 * kFullPicture * 9 / 10;
  })) << blue << " blue pixels at 130x50; see " << shotPath("xterm_grown.png");
  EXPECT_LE(blue, 4 * kFullPicture) << "no larger than twice the screen's pixels";
  xs.keys("xterm", "key Escape");
  EXPECT_TRUE(waitUntil([&] { return xs.shot(shotPath("xterm_grown_text.png")).count(kBlue) == 0; }))
      << "the picture stays after Esc; see " << shotPath("xterm_grown_text.png");
}

// kitty, where it starts under software OpenGL, shows the picture by its graphics protocol,
// filling the text screen's cells at 4:3, and deletes it at Esc.
TEST(TerminalGraphicsE2E, KittyGraphics) {
  for (const char* tool : {"Xvfb", "kitty", "xdotool", "xwd", "convert"})
    if (!have(tool)) E2E_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) E2E_SKIP() << "Xvfb did not start";
  xs.start("kitty --config NONE -o font_size=10 -o initial_window_width=900 -o initial_window_height=560 "
           "-o remember_window_size=no " + std::string(KURVANA_GRAPH_PROBE_BIN));
  if (!xs.windowUp("kitty")) E2E_SKIP() << "kitty did not open a window (no usable OpenGL)";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  xs.keys("kitty", "type g");
  long blue = 0;
  EXPECT_TRUE(waitUntil([&] { return (blue = xs.shot(shotPath("kitty.png")).count(kBlue)) > kFullPicture * 6 / 10; }))
      << blue << " blue pixels; see " << shotPath("kitty.png");
  xs.keys("kitty", "key Escape");
  EXPECT_TRUE(waitUntil([&] { return xs.shot(shotPath("kitty_text.png")).count(kBlue) == 0; }))
      << "the picture stays after Esc; see " << shotPath("kitty_text.png");
}

// The --graphics option refuses an unknown mode with the list of those it takes.
TEST(TerminalGraphicsE2E, GraphicsOption) {
  const e2e::RunResult bad = e2e::run("sh -c '" + std::string(KURVANA_GRAPH_PROBE_BIN) + " --graphics png 2>&1'");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("unknown graphics 'png' (auto, kitty, sixel, braille, blocks)"), std::string::npos) << bad.out;
  const e2e::RunResult help = e2e::run(std::string(KURVANA_GRAPH_PROBE_BIN) + " --help");
  EXPECT_NE(help.out.find("--graphics HOW"), std::string::npos);
}

// The cell modes by name: braille dots by default and for "braille" and its old name "cells",
// half blocks for "blocks"; the texts are characters in each.
TEST(TerminalGraphicsE2E, CellModesByName) {
  if (!have("tmux")) GTEST_FAIL() << "tmux is not installed (scripts/deps.sh installs it)";
  struct Case {
    const char* args;
    bool braille;
  };
  const Case cases[] = {{"", true}, {"--graphics braille", true}, {"--graphics cells", true}, {"--graphics blocks", false}};
  for (const Case& c : cases) {
    Tmux t(c.args);
    ASSERT_TRUE(t.waitFor("GRAPH PROBE")) << c.args;
    t.keys("g");
    ASSERT_TRUE(t.waitFor("X= 0")) << c.args << "\n" << t.screen();
    const std::string s = t.screen();
    EXPECT_EQ(s.find("\u2580") != std::string::npos, !c.braille) << c.args << "\n" << s;
    EXPECT_EQ(s.find("\u28B8") != std::string::npos || s.find("\u2847") != std::string::npos, c.braille)
        << c.args << "\n" << s;  // the Y axis or the frame's sides as a column of dots
    EXPECT_NE(s.find("f(x)=SIN(x), g(x)=COS(x)/2"), std::string::npos) << c.args;
  }
}
