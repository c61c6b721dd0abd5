// The picture of the graph screen: legend, bottom lines, frame, axes and marks, curves, inverses
// and the notice, the sampling of the curves, and windows that cannot be plotted as they stand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graph/sample.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"

namespace {

class Plot : public ::testing::Test {
 protected:
  void SetUp() override { powerOnForGraph(Adapter::Vga); }
  HeadlessHost host;
  const GraphState& g = graphState;
  int ox() const { return g.plotLeft + toPixel(g.xOrigin); }  // absolute column of the Y axis
  int oy() const { return g.plotTop + toPixel(g.yOrigin); }   // absolute row of the X axis
};

// Rows 0 to 7 as they are, then redrawn with `expected` in the cursor colour: equal when the
// legend reads exactly `expected`.
void expectLegend(const char* expected) {
  const GraphicsScreen& s = graphicsScreen();
  const std::vector<uint8_t> legend(s.pixels.begin(), s.pixels.begin() + 8 * s.width_px);
  setfillstyle(kSolidFill, standardSetup.backgroundColour);
  bar(0, 0, getmaxx(), 7);
  setcolor(standardSetup.cursorColour);
  outtextxy(1, 0, expected);
  const std::vector<uint8_t> reference(s.pixels.begin(), s.pixels.begin() + 8 * s.width_px);
  EXPECT_TRUE(legend == reference) << "legend is not \"" << expected << "\"";
}

}  // namespace

// With no function defined: frame, bottom lines, axes and marks of the main function's window;
// the legend line is empty and no curve is drawn.
TEST_F(Plot, NoFunctionShowsFrameBottomLinesAndAxes) {
  drawPicture();
  EXPECT_EQ(g.plotTop, 18);
  EXPECT_EQ(g.plotBottom, 437);
  EXPECT_EQ(countInk(0, 0, 639, 7), 0);
  EXPECT_EQ(countColour(0, 17, 639, 17, standardSetup.frameColour), 640);   // frame, top
  EXPECT_EQ(countColour(0, 438, 639, 438, standardSetup.frameColour), 640); // and bottom
  EXPECT_GT(countColour(1, 447, 300, 454, standardSetup.cursorColour), 0);  // "Ant. X-verdier: 320"
  EXPECT_EQ(countInk(1, 455, 300, 462), 0);                                  // the empty row
  EXPECT_GT(countColour(1, 463, 300, 478, standardSetup.cursorColour), 0);  // X and Y ranges
  EXPECT_EQ(countColour(1, 18, 638, 437, standardSetup.axesColour), countInk(1, 18, 638, 437));
  EXPECT_GT(countColour(1, oy(), 638, oy(), standardSetup.axesColour), 600);  // the X axis
  EXPECT_EQ(graphState.leftWindowNotice, 0);
}

// The legend lists, in letter order, the functions with a text that are shown or main: not an
// undefined main function, not a shown one with an empty text, not a hidden one.
TEST_F(Plot, LegendListsShownFunctionsWithText) {
  defineFunction('g', "SIN(x)");
  defineFunction('h', "x");
  defineFunction('j', "x^2");
  functionTable.shown['j' - 'a'] = 0;
  functionTable.shown['i' - 'a'] = 1;  // shown, but empty
  drawPicture();
  expectLegend("g(x)=SIN(x), h(x)=x");
}

// A main function that is not shown is still drawn and listed.
TEST_F(Plot, MainFunctionIsListedEvenWhenNotShown) {
  defineFunction('f', "2");
  defineFunction('b', "1");
  functionTable.shown['f' - 'a'] = 0;
  drawPicture();
  expectLegend("b(x)=1, f(x)=2");
  EXPECT_GT(countColour(1, 18, 638, 437, 14), 500);
}

// Window X from 0 to 10: the Y axis lies on column 8 of the plot area and no mark stands left of
// it. With xStep 0 or below there are no X marks at all, while the Y marks are drawn.
TEST_F(Plot, MarksFollowWindowAndSteps) {
  mainFunction().xFrom = 0;
  drawPicture();
  EXPECT_EQ(ox(), g.plotLeft + 8);
  EXPECT_GT(countColour(ox(), 30, ox(), 420, standardSetup.axesColour), 380);
  EXPECT_EQ(countColour(g.plotLeft, oy() - 2, ox() - 1, oy() + 2, standardSetup.axesColour), 0);
  EXPECT_GT(countColour(ox() + 1, oy() - 2, 638, oy() - 1, standardSetup.axesColour), 0);

  for (const double step : {0.0, -1.0}) {
    powerOnForGraph(Adapter::Vga);
    mainFunction().xStep = step;
    drawPicture();
    const int x_marks = countColour(1, oy() - 2, ox() - 3, oy() - 1, standardSetup.axesColour) +
                        countColour(ox() + 3, oy() - 2, 638, oy() - 1, standardSetup.axesColour);
    EXPECT_EQ(x_marks, 0) << step;
    EXPECT_GT(countColour(ox() - 2, 18, ox() - 2, 437, standardSetup.axesColour), 10) << step;  // Y marks
  }
}

// A curve only above the window draws nothing and raises the notice in the main colour at the
// right end of the first row below the plot area; an inverse that leaves the window shows gaps
// but raises no notice.
TEST_F(Plot, NoticeForCurvesNotForInverses) {
  defineFunction('f', "20");
  drawPicture();
  EXPECT_EQ(countColour(1, 18, 638, 437, 14), 0);
  EXPECT_EQ(g.leftWindowNotice, 1);
  const int notice_left = g.plotRight - 28 * 8;
  EXPECT_GT(countColour(notice_left, 447, 638, 454, 14), 100);
  EXPECT_EQ(countColour(1, 447, notice_left - 1, 454, 14), 0);

  powerOnForGraph(Adapter::Vga);
  defineFunction('f', "x^2", [](FunctionDef& f) {
    f.xFrom = -2;
    f.xTo = 2;
    f.yFrom = -10;
    f.yTo = 10;
    f.showInverse = 1;
  });
  drawPicture();
  EXPECT_EQ(g.leftWindowNotice, 0);
  EXPECT_EQ(countColour(g.plotRight - 28 * 8, 447, 638, 454, 14), 0);
  // The inverse x = t^2 runs right from the Y axis on both sides of the X axis while t^2 <= 2.
  EXPECT_GT(countColour(ox() + 1, oy() - 40, 638, oy() - 20, 14), 0);
  EXPECT_GT(countColour(ox() + 1, oy() + 20, 638, oy() + 40, 14), 0);
}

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
// in bounded time; those that cannot be plotted show the frame and bottom lines only.
TEST_P(Windows, DrawInBoundedTime) {
  const WindowCase& c = GetParam();
  HeadlessHost host;
  powerOnForGraph(Adapter::Vga);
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
  EXPECT_GT(countColour(0, 17, 639, 17, standardSetup.frameColour), 600);
}

constexpr double kHuge = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Settings, Windows,
    ::testing::Values(
        WindowCase{"equal_x_ends", 3, 3, -1, 1, 320, 1, 1, 1, false},
        WindowCase{"equal_y_ends", -1, 1, 2, 2, 320, 1, 1, 1, false},
        WindowCase{"crossed_x_ends", 10, -10, -1, 1, 320, 1, 1, 1, false},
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
