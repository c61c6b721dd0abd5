// Windows that cannot be plotted as they stand: the picture of each, and the bounded sampling of
// its curve and inverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

#include "graph/curves.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"

namespace {

struct WindowCase {
  const char* id;
  double x_from, x_to, y_from, y_to;
  int16_t computations;
  double x_step, y_step;
  int16_t decimals;
  bool plottable;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.id; }

class Windows : public ::testing::TestWithParam<WindowCase> {};

}  // namespace

// Windows that divide by zero, leave the double range or would take billions of steps are drawn
// with at most computations + 3 samples for the curve and for its inverse; those that cannot be
// plotted show the frame and bottom lines only.
TEST_P(Windows, DrawWithBoundedSampling) {
  const WindowCase& c = GetParam();
  HeadlessHost host;
  powerOnForGraph(Adapter::Vga);
  int samples[2] = {0, 0};  // curve, inverse
  setCurveSampleObserver([](const CurveSample& sample, void* counts) { ++static_cast<int*>(counts)[sample.inverse ? 1 : 0]; },
                         samples);
  defineFunction('f', "SIN(x)*x", [&](FunctionDef& f) {
    f.xFrom = c.x_from;
    f.xTo = c.x_to;
    f.yFrom = c.y_from;
    f.yTo = c.y_to;
    f.computations = c.computations;
    f.xStep = c.x_step;
    f.yStep = c.y_step;
    f.unitDecimals = c.decimals;
    f.showInverse = 1;
  });
  drawPicture();
  EXPECT_EQ(graphState.plottable, c.plottable);
  if (!c.plottable) {
    EXPECT_EQ(countInk(1, 18, 638, 437), 0);
  }
  EXPECT_LE(samples[0], std::max<int>(c.computations, 0) + 3);
  EXPECT_LE(samples[1], std::max<int>(c.computations, 0) + 3);
  EXPECT_EQ(countColour(0, 17, 639, 17, standardSetup.frameColour), 640);
}

constexpr double kHuge = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Settings, Windows,
    ::testing::Values(
        WindowCase{"equal_x_ends", 3, 3, -1, 1, 320, 1, 1, 1, false},
        WindowCase{"equal_y_ends", -1, 1, 2, 2, 320, 1, 1, 1, false},
        WindowCase{"crossed_x_ends", 10, -10, -1, 1, 320, 1, 1, 1, true},
        WindowCase{"no_computations", -10, 10, -8, 8, 0, 1, 1, 1, false},
        WindowCase{"negative_computations", -10, 10, -8, 8, -5, 1, 1, 1, false},
        WindowCase{"range_beyond_double", -kHuge, kHuge, -8, 8, 320, 1, 1, 1, false},
        WindowCase{"range_below_resolution", 0, 1e-320, -8, 8, 320, 1, 1, 1, false},
        WindowCase{"ends_equal_in_double", 1e20, 1e20 + 1, -8, 8, 320, 1, 1, 1, false},
        WindowCase{"step_lost_in_x", 1e16, 1e16 + 64, -8, 8, 320, 1, 1, 1, true},
        WindowCase{"marks_below_a_pixel", -10, 10, -8, 8, 320, 1e-9, 1e-300, 1, true},
        WindowCase{"window_far_from_zero", 1e9, 1e9 + 20, 1e12, 1e12 + 5, 320, 1, 1, 1, true},
        WindowCase{"window_left_of_zero", -1e9 - 20, -1e9, -8, 8, 320, 1, 1, 1, true},
        WindowCase{"long_unit_numbers", -1e300, 1e300, -kHuge / 2, kHuge / 2, 320, 1e299, 1e307, 99, true},
        WindowCase{"most_computations", -10, 10, -8, 8, 32767, 1, 1, 1, true}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.id); });
