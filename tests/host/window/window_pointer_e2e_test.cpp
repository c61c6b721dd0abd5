// End to end on a real X display: xdotool's mouse on the window reaches the PC's pointer at the
// cell and pixel under it, worked out by hand from the window's 4:3 fit.
#include <gtest/gtest.h>

#include <string>

#include "window_e2e.h"

using namespace window_e2e;

namespace {

// Waits until the probe's standard output ends with `tail`.
bool outputEndsWith(const Program& probe, const std::string& tail) {
  return waitUntil([&] {
    const std::string out = probe.output();
    return out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0;
  });
}

}  // namespace

// In a 1024 x 768 window the picture is 960 x 720 at (32, 24). On the 80 x 25 text screen a cell
// is 12 x 28.8 pixels: (146, 153) is column 10, row 5 ((146.5 - 32) / 12 = 9.5, (153.5 - 24) /
// 28.8 = 4.5), (500, 400) column 40, row 14, and (1010, 5), on the border, is held to column 80,
// row 1. On the 640 x 480 graphics screen a PC pixel is 1.5 window pixels: (146, 153) is pixel
// (76, 86), its cell still that of the 80 x 25 text mode, column 10, row 5.
TEST(WindowE2E, PointerReachesThePc) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program probe(x, KURVANA_WINDOW_PROBE_BIN);
  ASSERT_FALSE(probe.window().empty()) << probe.output();
  x.x("xdotool windowmove --sync " + probe.window() + " 0 0");
  x.x("xdotool windowsize --sync " + probe.window() + " 1024 768");
  ASSERT_NE(x.x("xdotool getwindowgeometry " + probe.window()).out.find("1024x768"), std::string::npos);

  probe.pointer(146, 153, "click 1");
  EXPECT_TRUE(outputEndsWith(probe, "P press left 10 5 0 0 mouse\nP release left 10 5 0 0 mouse\n"))
      << probe.output();
  probe.pointer(1010, 5, "click 3");
  EXPECT_TRUE(outputEndsWith(probe, "P press right 80 1 0 0 mouse\nP release right 80 1 0 0 mouse\n"))
      << probe.output();
  probe.pointer(500, 400, "click 5 click 4");
  EXPECT_TRUE(outputEndsWith(probe, "P wheeldown none 40 14 0 0 mouse\nP wheelup none 40 14 0 0 mouse\n"))
      << probe.output();
  // A drag: the press, where the pointer went with the button held, the release.
  // (One call moves and lets go: xdotool's synchronous move to where the pointer already is
  // waits for a motion that never comes.)
  probe.pointer(146, 153, "mousedown 1");
  probe.pointer(500, 400, "mouseup 1");
  EXPECT_TRUE(outputEndsWith(probe, "P press left 10 5 0 0 mouse\nP move none 40 14 0 0 mouse\n"
                                    "P release left 40 14 0 0 mouse\n"))
      << probe.output();
  // Keys still come as before, between pointer events.
  probe.keys("a");
  EXPECT_TRUE(outputEndsWith(probe, "1E61 0\n")) << probe.output();

  probe.keys("g");
  EXPECT_TRUE(outputEndsWith(probe, "2267 0\n")) << probe.output();
  probe.pointer(146, 153, "click 1");
  EXPECT_TRUE(outputEndsWith(probe, "P press left 10 5 76 86 mouse\nP release left 10 5 76 86 mouse\n"))
      << probe.output();
  probe.keys("Escape q");
  EXPECT_EQ(probe.exitCode(), 0) << probe.output();
}

#ifdef KURVANA_BIN

namespace {

// The centre of text cell (column, row) of 80 x 25 in the 1024 x 768 window: cells of 12 x 28.8
// pixels from (32, 24).
std::pair<int, int> cellPixel(int column, int row) {
  return {static_cast<int>(32 + (column - 0.5) * 12), static_cast<int>(24 + (row - 0.5) * 28.8)};
}

}  // namespace

// A session in the window with the pointer wherever a pointer can: the about window closed by a
// click, REDIGER chosen by a click, f(x) = SIN(x) typed, GRAF by a click, a click on the curve,
// D to print, the right button back to the menu, AVSLUTTE by a click and the save offer's N. Each
// screen is the headless host's for the keys the pointer stands for; the click on the curve at
// graph pixel (419, 200), window pixel (661, 324) ((661.5 - 32) / 1.5 = 419.7, (324.5 - 24) / 1.5
// = 200.3), shows X = 3.2367, whose nearest sample is 3.25: 212 steps of 20 / 320 = 0.0625 right
// of -10, the screen that 212 presses of Right give. The menu's entries are on rows 7 .. 13 from column 6, the
// save offer's N at column 50 of row 8.
TEST(WindowE2E, PointerRoundDefineGraphClickPrintBack) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  std::vector<ScriptKey> rights;
  for (int i = 0; i < 212; ++i) rights.push_back({kRight, kGraphKeyMs});
  TempDir headless_dir;
  const HeadlessRun expected =
      headlessRun(textKeys(" ") + kDefineSin + textKeys("g") + rights +
                      std::vector<ScriptKey>{{charKey('d'), kGraphKeyMs}, {kEsc, kGraphKeyMs}} + textKeys("an"),
                  MachineConfig{}, headless_dir.path);
  // Key waits: 1 about, 2 menu, 3 function letter, 4 to 10 the form, 11 menu, 12 the graph screen,
  // 224 after the 212 steps, 225 printed, 226 menu, 227 the save offer.
  ASSERT_GE(expected.waits.size(), 227u);
  ASSERT_FALSE(expected.printer.empty());

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  x.x("xdotool windowmove --sync " + program.window() + " 0 0");
  x.x("xdotool windowsize --sync " + program.window() + " 1024 768");
  const auto click = [&](std::pair<int, int> at, int button = 1) {
    program.pointer(at.first, at.second, "click " + std::to_string(button));
  };
  EXPECT_EQ(waitForPicture(x, program, expected.waits[0], "pointer-about"), 0);
  click(cellPixel(40, 12));
  EXPECT_EQ(waitForPicture(x, program, expected.waits[1], "pointer-menu"), 0);
  click(cellPixel(10, 7));
  EXPECT_EQ(waitForPicture(x, program, expected.waits[2], "pointer-function-letter"), 0);
  program.keys("Return");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[3], "pointer-edit"), 0);
  program.type("SIN(x)");
  program.keys("Next");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[10], "pointer-menu-defined"), 0);
  click(cellPixel(8, 8));
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "pointer-graph"), 0);
  click({661, 324});
  EXPECT_EQ(waitForPicture(x, program, expected.waits[223], "pointer-graph-clicked"), 0);
  program.keys("d");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[224], "pointer-graph-printed"), 0);
  EXPECT_TRUE(waitUntil([&] { return fileBytes(program.dir() / "KURVANA.PRN") == expected.printer; }))
      << fileBytes(program.dir() / "KURVANA.PRN").size() << " bytes printed, " << expected.printer.size()
      << " expected";
  click({500, 400}, 3);
  EXPECT_EQ(waitForPicture(x, program, expected.waits[225], "pointer-menu-back"), 0);
  click(cellPixel(23, 13));
  EXPECT_EQ(waitForPicture(x, program, expected.waits[226], "pointer-save-offer"), 0);
  click(cellPixel(50, 8));
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

#endif
