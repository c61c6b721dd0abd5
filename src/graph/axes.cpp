// Axes, unit marks and unit numbers. Marks start one step from 0 on each side and accumulate by
// repeated addition; 0 itself has no mark. Three limits keep any setting drawable in bounded time:
// marks closer than one pixel are not drawn on that axis (they would merge into a bar of
// overprinted numbers); marks whose value lies between 0 and a window that does not reach 0 are
// skipped in one jump (they would all be clamped onto the window's edge with false numbers); and
// a side ends when the step is lost in the value's precision.
#include "graph/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "functions/function_table.h"
#include "graph/graph_state.h"
#include "platform/graphics/graphics.h"

namespace {

constexpr int kMaxDecimals = 99;
// "%0.*f" of the largest double with kMaxDecimals: sign, 309 digits, point, decimals, NUL.
constexpr int kUnitTextSize = 512;

enum class Side { XNegative, XPositive, YNegative, YPositive };

AxisLineObserver g_axis_observer = nullptr;
void* g_axis_context = nullptr;

// The line just drawn, told with its exact ends: `on_x` places values across, else down; a
// value's place is the origin's pixel plus value times scale, as mapX and mapY compute it.
void reportLine(bool across, double from, double to, double at) {
  if (g_axis_observer == nullptr) return;
  const GraphState& g = graphState;
  const auto place = [&](bool x, double v) {
    return x ? g.plotLeft + std::trunc(g.xOrigin) + v * g.xScale : g.plotTop + std::trunc(g.yOrigin) - v * g.yScale;
  };
  if (across)
    g_axis_observer(place(true, from), g.plotTop + at, place(true, to), g.plotTop + at, g_axis_context);
  else
    g_axis_observer(g.plotLeft + at, place(false, from), g.plotLeft + at, place(false, to), g_axis_context);
}

void markAt(Side side, double v, const FunctionDef& main) {
  const GraphState& g = graphState;
  const bool on_x = side == Side::XNegative || side == Side::XPositive;
  const int pos = on_x ? mapX(v) : mapY(v);
  const int ox = toPixel(g.xOrigin);
  const int oy = toPixel(g.yOrigin);
  if (on_x) {
    line(pos, oy - 2, pos, toPixel(g.yOrigin + 2));
    if (g_axis_observer != nullptr) {
      const double x = g.plotLeft + std::trunc(g.xOrigin) + v * g.xScale;
      g_axis_observer(x, g.plotTop + oy - 2, x, g.plotTop + toPixel(g.yOrigin + 2), g_axis_context);
    }
  } else {
    line(ox - 2, pos, ox + 2, pos);
    if (g_axis_observer != nullptr) {
      const double y = g.plotTop + std::trunc(g.yOrigin) - v * g.yScale;
      g_axis_observer(g.plotLeft + ox - 2, y, g.plotLeft + ox + 2, y, g_axis_context);
    }
  }
  if (!main.showUnitNumbers) return;
  char text[kUnitTextSize] = {};
  std::snprintf(text, sizeof text, "%0.*f", std::clamp<int>(main.unitDecimals, 0, kMaxDecimals), v);
  const int w = textwidth(text);
  const int h = textheight(text);
  switch (side) {
    case Side::XNegative: outtextxy(pos - w / 2, oy + 5, text); break;
    case Side::XPositive: outtextxy(pos - w / 2, oy - 5 - h, text); break;
    case Side::YNegative: outtextxy(ox - 4 - w, pos - h / 2, text); break;
    case Side::YPositive: outtextxy(ox + 5, pos - h / 2, text); break;
  }
}

// One side of one axis over the window [lo, hi] with `step` > 0; `scale` pixels per unit.
void markSide(Side side, double lo, double hi, double step, const FunctionDef& main) {
  const bool positive = side == Side::XPositive || side == Side::YPositive;
  double v = positive ? step : -step;
  if (positive && v < lo) v = std::ceil(lo / step) * step;   // window right of 0
  if (!positive && v > hi) v = -std::ceil(-hi / step) * step;  // window left of 0
  // One mark per pixel at most (the spacing is at least a pixel), and a few for rounding.
  const GraphState& g = graphState;
  const bool on_x = side == Side::XNegative || side == Side::XPositive;
  const long limit = static_cast<long>(on_x ? g.plotRight - g.plotLeft : g.plotBottom - g.plotTop) + 3;
  for (long i = 0; i < limit && (positive ? v <= hi : v >= lo); ++i) {
    markAt(side, v, main);
    const double next = positive ? v + step : v - step;
    if (next == v) break;
    v = next;
  }
}

void marksOnAxis(bool on_x, double step, const FunctionDef& main) {
  const GraphState& g = graphState;
  if (!(step > 0) || !std::isfinite(step)) return;
  if (step * (on_x ? g.xScale : g.yScale) < 1) return;  // closer than a pixel
  if (on_x) {
    markSide(Side::XNegative, g.winXMin, g.winXMax, step, main);
    markSide(Side::XPositive, g.winXMin, g.winXMax, step, main);
  } else {
    markSide(Side::YNegative, g.winYMin, g.winYMax, step, main);
    markSide(Side::YPositive, g.winYMin, g.winYMax, step, main);
  }
}

}  // namespace

void drawCoordinateSystem(const FunctionDef& main) {
  const GraphState& g = graphState;
  if (main.showAxes) {
    const int oy = toPixel(g.yOrigin);
    const int ox = toPixel(g.xOrigin);
    line(mapX(g.winXMin), oy, mapX(g.winXMax), oy);
    reportLine(true, g.winXMin, g.winXMax, oy);
    line(ox, mapY(g.winYMin), ox, mapY(g.winYMax));
    reportLine(false, g.winYMin, g.winYMax, ox);
  }
  if (main.showUnitMarks) {
    marksOnAxis(true, main.xStep, main);
    marksOnAxis(false, main.yStep, main);
  }
}

void setAxisLineObserver(AxisLineObserver observer, void* context) {
  g_axis_observer = observer;
  g_axis_context = context;
}
