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
  probe.pointer(146, 153, "mousedown 1");
  probe.pointer(500, 400, "");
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
