// The sampling of the curves on the graph screen: the points of an interval, the clamped extra
// sample, pixel mapping that saturates, and a fanning-out set drawn within the call allowance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/sample.h"
#include "graph_test_support.h"
#include "plot_fixture.h"

// With the default window the curve is computed strictly inside its own interval, from -9.9375 to
// 9.9375; an own interval past the window adds the one clamped sample at 10.0625, which raises
// the notice.
TEST(Sampling, PointsOfDefaultAndWiderIntervals) {
  std::vector<double> points;
  samplePoints(-10, 10, 0.0625, 320, -10, 10, &points);
  ASSERT_EQ(points.size(), 319u);
  EXPECT_EQ(points.front(), -9.9375);
  EXPECT_EQ(points.back(), 9.9375);
  samplePoints(-10, 10, 0.0625, 320, -10, 20, &points);
  ASSERT_EQ(points.size(), 321u);
  EXPECT_EQ(points.back(), 10.0625);
  samplePoints(-10, 10, 0.0625, 320, 20, 30, &points);  // entirely right of the window
  EXPECT_TRUE(points.empty());
  samplePoints(1e16, 1e16 + 64, 0.2, 320, -1e300, 1e300, &points);  // the step is lost in x
  EXPECT_LE(points.size(), 1u);
}

TEST_F(Plot, ClampedExtraSampleRaisesNotice) {
  defineFunction('f', "x/2", [](FunctionDef& f) { f.xTo = 20; });
  drawPicture();
  EXPECT_EQ(g.leftWindowNotice, 1);
}

// Pixel mapping saturates instead of overflowing, NaN included, and clamps count as leaving the
// window.
TEST_F(Plot, MappingSaturates) {
  defineFunction('f', "x");
  drawPicture();
  EXPECT_EQ(toPixel(1e300), 32767);
  EXPECT_EQ(toPixel(-1e300), -32768);
  EXPECT_EQ(toPixel(std::nan("")), -32768);
  EXPECT_EQ(toPixel(-3.7), -3);
  graphState.outOfWindow = 0;
  EXPECT_EQ(mapX(0), toPixel(g.xOrigin));
  EXPECT_EQ(graphState.outOfWindow, 0);
  EXPECT_EQ(mapX(std::nan("")), mapX(-10));
  EXPECT_EQ(graphState.outOfWindow, 1);
  EXPECT_EQ(mapY(1e308), mapY(7.75));  // clamped onto the top of the window
}

// A set whose functions fan out through each other (each calling the next ten times, at the most
// computations) stays within each evaluation's own budget yet would keep the picture busy for
// minutes; the picture's call allowance ends it quickly, the deepest curves left with gaps, and
// the engine is without a limit again afterwards.
TEST_F(Plot, FanningOutSetIsDrawnWithinTheAllowance) {
  defineFunction('i', "x");
  for (char c = 'h'; c >= 'a'; --c) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += std::string(k ? "+" : "") + static_cast<char>(c + 1) + "(x)";
    defineFunction(c, text.c_str(), [](FunctionDef& f) { f.computations = 32767; });
  }
  mainFunction().computations = 32767;
  drawPicture();
  EXPECT_EQ(callAllowanceLeft(), -1);
  EXPECT_GT(countInk(1, 18, 638, 437), 0);
}
