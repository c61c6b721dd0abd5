// Lines, rectangles, bars, pixels and the viewport with its clipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics_test_support.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels inkPixels() {
  const GraphicsScreen& s = graphicsScreen();
  Pixels out;
  for (int y = 0; y < s.height_px; ++y)
    for (int x = 0; x < s.width_px; ++x)
      if (s.pixels[static_cast<size_t>(y * s.width_px + x)] != 0) out.insert({x, y});
  return out;
}

Pixels drawnLine(int x1, int y1, int x2, int y2) {
  clearScreen();
  setcolor(15);
  line(x1, y1, x2, y2);
  return inkPixels();
}

}  // namespace

// A few lines drawn pixel by pixel as the classic integer algorithm does: both ends included,
// one pixel per step along the longer axis, halves rounded toward the start.
TEST(GraphicsDrawing, LinePixelsAreBresenhams) {
  startGraphics(Adapter::Vga);
  EXPECT_EQ(drawnLine(0, 0, 4, 2), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
  EXPECT_EQ(drawnLine(10, 10, 10, 10), (Pixels{{10, 10}}));
  EXPECT_EQ(drawnLine(5, 9, 5, 6), (Pixels{{5, 6}, {5, 7}, {5, 8}, {5, 9}}));
  EXPECT_EQ(drawnLine(3, 3, 0, 0), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(drawnLine(0, 5, 2, 0), (Pixels{{0, 5}, {0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}));
}

// Random lines: the ends are drawn, there are max(|dx|, |dy|) + 1 pixels, and a line and its
// reverse give the same pixels. Seed fixed; printed on failure.
TEST(GraphicsDrawing, LinesHaveTheirEndsAndOnePixelPerStep) {
  startGraphics(Adapter::Vga);
  const unsigned seed = 865;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> xs(0, 639), ys(0, 479);
  for (int n = 0; n < 150; ++n) {
    const int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " line " << x1 << "," << y1 << " " << x2 << "," << y2);
    const Pixels forward = drawnLine(x1, y1, x2, y2);
    EXPECT_EQ(forward.size(), static_cast<size_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
    EXPECT_TRUE(forward.count({x1, y1}) == 1 && forward.count({x2, y2}) == 1);
    EXPECT_EQ(drawnLine(x2, y2, x1, y1), forward);
  }
}

// A line drawn in a clipping viewport shows exactly the pixels of the unclipped line that lie
// inside the box. Random boxes and lines, many ends outside the box; seed fixed.
TEST(GraphicsDrawing, ClippedLinesAreTheUnclippedLinesInsideTheBox) {
  startGraphics(Adapter::Vga);
  const unsigned seed = 2011;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> xs(0, 639), ys(0, 479);
  for (int n = 0; n < 150; ++n) {
    int l = xs(rng), r = xs(rng), t = ys(rng), b = ys(rng);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " box " << l << "," << t << "-" << r << "," << b
                                      << " line " << x1 << "," << y1 << " " << x2 << "," << y2);
    Pixels expected;
    for (const auto& p : drawnLine(x1, y1, x2, y2))
      if (p.first >= l && p.first <= r && p.second >= t && p.second <= b) expected.insert(p);
    clearScreen();
    setviewport(l, t, r, b, 1);
    line(x1 - l, y1 - t, x2 - l, y2 - t);
    EXPECT_EQ(inkPixels(), expected);
  }
}

// End points far outside the screen, up to the ends of the int range, cost nothing and still give
// the exact pixels in the box.
TEST(GraphicsDrawing, FarEndPointsAreClippedExactly) {
  startGraphics(Adapter::Vga);
  clearScreen();
  setviewport(10, 20, 300, 200, 1);
  line(-30000, 5, 30000, 5);
  Pixels row;
  for (int x = 10; x <= 300; ++x) row.insert({x, 25});
  EXPECT_EQ(inkPixels(), row);

  clearScreen();
  setviewport(0, 0, 639, 479, 1);
  line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the exact diagonal through (0, 0)
  Pixels diagonal;
  for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
  EXPECT_EQ(inkPixels(), diagonal);

  clearScreen();
  line(-60000, 0, 60000, 2);  // rises to row 1 at x = -29999 and to row 2 at x = 30001
  row.clear();
  for (int x = 0; x <= 639; ++x) row.insert({x, 1});
  EXPECT_EQ(inkPixels(), row);

  clearScreen();
  line(INT_MAX, 479 - INT_MAX, 479 - INT_MAX, INT_MAX);  // through (479, 0) and (0, 479)
  line(320, INT_MIN, 320, INT_MAX);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 480 + 480 - 1);  // the anti-diagonal and a column
}

// Viewport coordinates are relative to its corner; with clipping off, drawing reaches the whole
// screen; a box outside the screen is refused and the viewport kept.
TEST(GraphicsDrawing, ViewportOffsetsClipsAndRefusesBadBoxes) {
  startGraphics(Adapter::Cga);
  clearScreen();
  setviewport(100, 50, 199, 99, 1);
  putpixel(0, 0, 4);
  putpixel(-1, 0, 4);    // left of the box: clipped
  putpixel(100, 49, 4);  // right of it: clipped
  EXPECT_EQ(pixelAt(100, 50), 4);
  EXPECT_EQ(getpixel(0, 0), 4);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 1);

  setviewport(100, 50, 199, 99, 0);
  putpixel(-1, 0, 2);
  line(-100, -50, -90, -50);
  EXPECT_EQ(pixelAt(99, 50), 2);
  EXPECT_EQ(pixelAt(0, 0), 15);
  EXPECT_EQ(pixelAt(10, 0), 15);

  EXPECT_EQ(graphresult(), GraphOk);
  const int bad[][4] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 200}, {20, 0, 10, 10}, {0, 20, 10, 10}};
  for (const auto& box : bad) {
    setviewport(box[0], box[1], box[2], box[3], 1);
    EXPECT_EQ(graphresult(), GraphInvalidArgument);
  }
  putpixel(0, 1, 3);  // the last good viewport still applies
  EXPECT_EQ(pixelAt(100, 51), 3);
}

// rectangle draws only the outline; bar fills its corners in the fill colour with no outline,
// in whatever order the corners come, clipped to the viewport.
TEST(GraphicsDrawing, RectangleOutlinesAndBarFills) {
  startGraphics(Adapter::Vga);
  clearScreen();
  setcolor(1);
  rectangle(10, 10, 20, 15);
  EXPECT_EQ(pixelAt(10, 10), 1);
  EXPECT_EQ(pixelAt(20, 15), 1);
  EXPECT_EQ(pixelAt(15, 12), 0);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 2 * 11 + 2 * 4);

  clearScreen();
  setcolor(1);
  setfillstyle(kSolidFill, 14);
  bar(20, 15, 10, 10);
  const Ink ink = inkOf(graphicsScreen());
  EXPECT_EQ(ink.count, 11 * 6);
  EXPECT_EQ(pixelAt(10, 10), 14);  // fill colour on the edge: no outline
  EXPECT_EQ(pixelAt(20, 15), 14);

  clearScreen();
  setviewport(100, 100, 109, 104, 1);
  setfillstyle(kSolidFill, 2);
  bar(-50, -50, 50, 50);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 10 * 5);
  setfillstyle(kEmptyFill, 9);
  bar(0, 0, 4, 4);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 5 * 5);
  setfillstyle(7, 9);
  EXPECT_EQ(graphresult(), GraphInvalidArgument);
}

// lineto draws from the position and moves it; line leaves it where it was.
TEST(GraphicsDrawing, LinetoMovesThePosition) {
  startGraphics(Adapter::Vga);
  clearScreen();
  setcolor(15);
  moveto(10, 10);
  lineto(20, 10);
  line(0, 0, 5, 0);
  lineto(20, 20);
  EXPECT_EQ(pixelAt(20, 15), 15);
  EXPECT_EQ(pixelAt(15, 10), 15);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 11 + 6 + 10);
}

// Every drawing call tells the hosts that the screen changed.
TEST(GraphicsDrawing, DrawingBumpsTheGeneration) {
  startGraphics(Adapter::Vga);
  uint32_t before = graphicsScreen().generation;
  line(0, 0, 3, 3);
  EXPECT_GT(graphicsScreen().generation, before);
  before = graphicsScreen().generation;
  outtextxy(0, 0, "A");
  EXPECT_GT(graphicsScreen().generation, before);
  before = graphicsScreen().generation;
  bar(0, 0, 3, 3);
  EXPECT_GT(graphicsScreen().generation, before);
}
