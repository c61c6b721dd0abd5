// The picture of the graph screen: the legend and the functions it lists, the curves drawn, and
// the notice for a curve that leaves the window (but not for an inverse).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graph_test_support.h"
#include "plot_fixture.h"

namespace {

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
  // f = 2 lies on plot row trunc(209.5) - 2 * 26 = 157, from the first sample at column
  // trunc(318 - 9.9375 * 31.05) = 9 to the last at trunc(318 + 9.9375 * 31.05) = 626.
  EXPECT_EQ(countColour(10, 175, 627, 175, 14), 618);
  EXPECT_EQ(countColour(10, 201, 627, 201, 14), 618);  // b = 1, one mark higher, in the same colour
  EXPECT_EQ(countColour(1, 18, 638, 437, 14), 2 * 618);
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
  EXPECT_TRUE(textStandsAt(notice_left, 447, "Graf utenfor koordinatsystem", 14));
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
