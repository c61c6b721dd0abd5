// The coordinate cursor answering the pointer: a click or tap in the plot area lands on the sample
// the arrows reach nearest the X under it (with the arrows' jumps over invalid samples and their
// ends), the readout follows, the wheel steps as Left and Right, the right button leaves, and a
// click outside the plot area does nothing.
//
// The layout, worked out by hand for VGA (640x480) and the built-in window X -10..10 with 320
// computations: plot area x 1..638 (637 pixels wide), y 18..437; xScale = (637 - 16) / 20 = 31.05
// pixels per unit; xOrigin = 637 / 2 = 318.5, of which mapX takes 318. The pixel at x_px shows the
// X = (x_px - 1 + 0.5 - 318) / 31.05 under its middle; samples lie 20 / 320 = 0.0625 apart from -10.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "cursor_run.h"
#include "graph/graph_cursor.h"
#include "graph_test_support.h"
#include "platform/pc_keys.h"
#include "platform/pointer_bios.h"

namespace {

struct ClickCase {
  const char* id;
  const char* function;
  int x_px;
  double expected;  // the cursor's X after the click
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const ClickCase kClicks[] = {
    // x_px 419: X = 100.5 / 31.05 = 3.2367, 51.79 steps right of 0: sample 52, 3.25.
    {"sin_right_of_the_middle", "SIN(x)", 419, 3.25},
    // x_px 100: X = -218.5 / 31.05 = -7.0370, 112.59 steps left of 0: sample -113, -7.0625.
    {"sin_left_of_the_middle",  "SIN(x)", 100, -7.0625},
    // x_px 638: X = 319.5 / 31.05 = 10.29, past the window's end. Right searches up to one step
    // past the end, so the arrows' last sample is 10.0625, nearer than 10.
    {"sin_past_the_right_end",  "SIN(x)", 638, 10.0625},
    // x_px 2: X = -316.5 / 31.05 = -10.19: the cursor stays on the first sample, -10.
    {"sin_before_the_left_end", "SIN(x)", 2, -10},
    // x_px 319: X = 0.5 / 31.05 = 0.0161; on 1/x the samples from -0.125 to 0.125 are outside the
    // Y window (or a fault at 0), so the arrows go from -0.1875 to 0.1875, the nearer of the two.
    {"one_over_x_jumps_the_gap", "1/x",   319, 0.1875},
};
// clang-format on

class CursorClicks : public ::testing::TestWithParam<ClickCase> {};

}  // namespace

// From the first sample (-10) a click in the plot area moves the cursor to the sample worked out
// by hand, and the readout shows it.
TEST_P(CursorClicks, LandsOnTheNearestReachableSample) {
  const ClickCase& c = GetParam();
  CursorRun r(c.function);
  r.host.addPixelClick(c.x_px, 200);
  r.host.addKey(kEscKey);
  r.run();
  ASSERT_EQ(r.xs.size(), 2u);
  EXPECT_EQ(r.xs[0], -10);
  EXPECT_EQ(r.xs[1], c.expected);
  EXPECT_GE(r.rows[1], 0);
  char readout[40];
  std::snprintf(readout, sizeof readout, "X= %0.10g", c.expected);
  EXPECT_TRUE(textStandsAt(321, 463, readout, standardSetup.cursorColour, 0)) << readout;
}

INSTANTIATE_TEST_SUITE_P(Pointer, CursorClicks, ::testing::ValuesIn(kClicks),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.id); });

// Clicks one after another go from wherever the cursor is, both ways; a tap counts as a click; a
// click below the plot area (y 450 > 437) does nothing; the wheel steps one sample, down to the
// right and up to the left; the right button leaves as Esc does.
TEST(CursorPointer, ClicksTapsWheelAndTheRightButton) {
  CursorRun r("SIN(x)");
  r.host.addPixelClick(419, 30);   // 3.25
  r.host.addPixelClick(100, 430);  // -7.0625
  r.host.addPixelClick(419, 450);  // below the plot area: stays
  // A finger on x_px 419: the fraction of its middle, 419.5 / 640.
  r.host.addPointer(PointerAction::Press, PointerButton::None, 419.5 / 640, 0.5, true);
  r.host.addWheel(PointerAction::WheelDown, 40, 10);
  r.host.addWheel(PointerAction::WheelDown, 40, 10);
  r.host.addWheel(PointerAction::WheelUp, 40, 10);
  r.host.addPixelClick(300, 300, PointerButton::Right);
  r.run();
  EXPECT_EQ(r.xs, (std::vector<double>{-10, 3.25, -7.0625, -7.0625, 3.25, 3.3125, 3.375, 3.3125}));
  EXPECT_EQ(r.host.keysLeft(), 0);
}

// On a screen without a curve to follow a left click does nothing, and the right button leaves.
TEST(CursorPointer, WithoutACurveOnlyTheRightButtonCounts) {
  CursorRun r(nullptr);
  r.host.addPixelClick(419, 200);
  r.host.addPixelClick(419, 200, PointerButton::Right);
  r.run();
  EXPECT_EQ(r.host.keysLeft(), 0);
  EXPECT_EQ(r.host.keyWaits(), 2);
}
