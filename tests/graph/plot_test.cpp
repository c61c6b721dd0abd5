// The picture of the graph screen: bottom lines, frame, axes, marks and their numbers as the
// mapping formulas give them, in the default window, with other windows and steps, and with a
// crossed range.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "graph/curves.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"
#include "plot_fixture.h"

// With no function defined: frame, bottom lines, axes and marks of the main function's window;
// the legend line is empty and no curve is drawn.
TEST_F(Plot, NoFunctionShowsFrameBottomLinesAndAxes) {
  drawPicture();
  EXPECT_EQ(g.plotTop, 18);
  EXPECT_EQ(g.plotBottom, 437);
  EXPECT_EQ(countInk(0, 0, 639, 7), 0);
  EXPECT_EQ(countColour(0, 17, 639, 17, standardSetup.frameColour), 640);   // frame, top
  EXPECT_EQ(countColour(0, 438, 639, 438, standardSetup.frameColour), 640); // and bottom
  // The bottom lines at plotBottom + 10, + 2 and + 3 line heights + 10; the row between is empty.
  EXPECT_TRUE(textStandsAt(1, 447, "Ant. X-verdier: 320", standardSetup.cursorColour));
  EXPECT_EQ(countInk(1, 455, 300, 462), 0);
  EXPECT_TRUE(textStandsAt(1, 463, "X \xEE [ -10, 10 ]", standardSetup.cursorColour, 0));
  EXPECT_TRUE(textStandsAt(1, 471, "Y \xEE [ -7.75, 7.75 ]", standardSetup.cursorColour, 0));
  EXPECT_EQ(countColour(1, 18, 638, 437, standardSetup.axesColour), countInk(1, 18, 638, 437));
  EXPECT_EQ(graphState.leftWindowNotice, 0);
}

// The default VGA window worked out from the mapping formulas: W = 637, H = 419, xScale = 31.05,
// yScale = 26, xOrigin = 318.5 and yOrigin = 209.5 (plot columns and rows; absolute ones are one
// column and 18 rows further). The X axis spans mapX(-10) = 7 to mapX(10) = 628 on row 209, the
// Y axis mapY(-7.75) = 410 to mapY(7.75) = 7 on column 318.
TEST_F(Plot, DefaultWindowMapsAsWorkedOutByHand) {
  defineFunction('f', "2");
  drawPicture();
  const int axes = standardSetup.axesColour;
  const int background = standardSetup.backgroundColour;
  EXPECT_EQ(countColour(8, 227, 629, 227, axes), 622);  // the X axis
  EXPECT_EQ(pixel(7, 227), background);
  EXPECT_EQ(pixel(630, 227), background);
  EXPECT_EQ(countColour(319, 25, 319, 174, axes) + countColour(319, 176, 319, 428, axes), 403);  // the Y axis,
  EXPECT_EQ(pixel(319, 175), 14);                                                                // under f
  EXPECT_EQ(pixel(319, 24), background);
  EXPECT_EQ(pixel(319, 429), background);
  // The X mark at 1: column trunc(318 + 31.05) = 349, rows 209 - 2 to trunc(209.5 + 2).
  EXPECT_EQ(countColour(350, 225, 350, 229, axes), 5);
  EXPECT_EQ(pixel(350, 224), background);
  EXPECT_EQ(pixel(350, 230), background);
  // The Y mark at -1: row trunc(209 + 26) = 235, columns 318 - 2 to 318 + 2.
  EXPECT_EQ(countColour(317, 253, 321, 253, axes), 5);
  EXPECT_EQ(pixel(316, 253), background);
  EXPECT_EQ(pixel(322, 253), background);
  // The numbers in the small font at size 3: "1.0" centred above the X mark, "-1.0" ending
  // 4 pixels left of the Y axis, centred on its mark.
  settextstyle(FontSmall, kHorizontalDir, 3);
  const int w1 = textwidth("1.0"), h1 = textheight("1.0");
  EXPECT_TRUE(textStandsAt(1 + 349 - w1 / 2, 18 + 209 - 5 - h1, "1.0", axes));
  const int w2 = textwidth("-1.0"), h2 = textheight("-1.0");
  EXPECT_TRUE(textStandsAt(1 + 318 - 4 - w2, 18 + 235 - h2 / 2, "-1.0", axes));
  EXPECT_FALSE(textStandsAt(1 + 318 - 4 - w2 + 1, 18 + 235 - h2 / 2, "-1.0", axes));  // one pixel off
}

// Window X from 0 to 10: the Y axis lies on column 8 of the plot area and no mark stands left of
// it. With xStep 0 or below there are no X marks at all, while the Y marks are drawn.
TEST_F(Plot, MarksFollowWindowAndSteps) {
  mainFunction().xFrom = 0;
  drawPicture();
  // xOrigin = 637 / 2 - (10 / 2 + 0) * 62.1 = 8; the Y axis runs from row 7.5 to 410 of the plot area.
  EXPECT_EQ(ox(), g.plotLeft + 8);
  EXPECT_EQ(countColour(9, 25, 9, 428, standardSetup.axesColour), 404);
  EXPECT_EQ(pixel(9, 24), standardSetup.backgroundColour);
  EXPECT_EQ(pixel(9, 429), standardSetup.backgroundColour);
  EXPECT_EQ(countColour(g.plotLeft, oy() - 2, ox() - 1, oy() + 2, standardSetup.axesColour), 0);
  // The marks at 1 to 10, two pixels each just above the X axis (their numbers stand higher).
  EXPECT_EQ(countColour(ox() + 1, oy() - 2, 638, oy() - 1, standardSetup.axesColour), 20);

  for (const double step : {0.0, -1.0}) {
    powerOnForGraph(Adapter::Vga);
    mainFunction().xStep = step;
    drawPicture();
    const int x_marks = countColour(1, oy() - 2, ox() - 3, oy() - 1, standardSetup.axesColour) +
                        countColour(ox() + 3, oy() - 2, 638, oy() - 1, standardSetup.axesColour);
    EXPECT_EQ(x_marks, 0) << step;
    // The Y marks at +-1 to +-7 and the X axis cross column 318 - 2.
    EXPECT_EQ(countColour(ox() - 2, 18, ox() - 2, 437, standardSetup.axesColour), 15) << step;
  }
}

namespace {

struct CrossedCase {
  const char* id;
  double x_from, x_to, y_from, y_to;
};

void PrintTo(const CrossedCase& c, std::ostream* os) { *os << c.id; }

class CrossedWindow : public ::testing::TestWithParam<CrossedCase> {};

}  // namespace

// A crossed range is drawn as the formulas give it: a negative scale, the origin still at the
// centre (the range's middle is 0), both axes on their default rows and columns, the marks and
// numbers of the other axis only (the mark loops of the crossed one stop at once), and no curve.
// A crossed X range takes no sample at all; with a crossed Y range every sample is clamped, so
// nothing is joined and the notice shows.
TEST_P(CrossedWindow, DrawnAsTheFormulasGiveIt) {
  const CrossedCase& c = GetParam();
  HeadlessHost host;
  powerOnForGraph(Adapter::Vga);
  int samples = 0;
  setCurveSampleObserver([](const CurveSample&, void* count) { ++*static_cast<int*>(count); }, &samples);
  defineFunction('f', "x/2", [&](FunctionDef& f) {
    f.xFrom = c.x_from;
    f.xTo = c.x_to;
    f.yFrom = c.y_from;
    f.yTo = c.y_to;
  });
  drawPicture();
  const bool x_crossed = c.x_to < c.x_from;
  const int axes = standardSetup.axesColour;
  ASSERT_TRUE(graphState.plottable);
  EXPECT_EQ(graphState.xScale, x_crossed ? -31.05 : 31.05);
  EXPECT_EQ(graphState.yScale, x_crossed ? 26 : -26);
  EXPECT_EQ(samples, x_crossed ? 0 : 319);
  EXPECT_EQ(graphState.leftWindowNotice, x_crossed ? 0 : 1);
  EXPECT_EQ(countColour(1, 18, 638, 437, 14), 0);  // no curve
  EXPECT_EQ(countColour(8, 227, 629, 227, axes), 622);
  EXPECT_EQ(countColour(319, 25, 319, 428, axes), 404);
  // Marks at 1: the X one on column 350 across the X axis, the Y one on row 201 across the Y axis;
  // only the uncrossed axis has them (the other axis crosses each column or row once).
  EXPECT_EQ(countColour(350, 224, 350, 230, axes), x_crossed ? 1 : 5);
  EXPECT_EQ(countColour(316, 201, 322, 201, axes), x_crossed ? 5 : 1);
  settextstyle(FontSmall, kHorizontalDir, 3);
  if (x_crossed)
    EXPECT_TRUE(textStandsAt(1 + 318 + 5, 18 + 183 - textheight("1.0") / 2, "1.0", axes));
  else
    EXPECT_TRUE(textStandsAt(1 + 349 - textwidth("1.0") / 2, 18 + 209 - 5 - textheight("1.0"), "1.0", axes));
}

INSTANTIATE_TEST_SUITE_P(Ranges, CrossedWindow,
                         ::testing::Values(CrossedCase{"x_from_10_to_minus_10", 10, -10, -7.75, 7.75},
                                           CrossedCase{"y_from_7_75_to_minus_7_75", -10, 10, 7.75, -7.75}),
                         [](const ::testing::TestParamInfo<CrossedCase>& info) { return std::string(info.param.id); });
