// The graph screen's window, layout and coordinate mapping.
#include "graph/graph_state.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "functions/function_table.h"
#include "platform/graphics/graphics.h"

GraphState graphState;

void resetGraphState() { graphState = GraphState{}; }

namespace {

constexpr int kGraphTextMax = 81;  // graphPrintf's longest text
constexpr int kMarginPx = 8;       // on every side of the window inside the plot area

bool isFiniteNumber(double v) { return std::isfinite(v); }

}  // namespace

void computeGraphLayout() {
  GraphState& g = graphState;
  const FunctionDef& main = functionTable.functions[mainFunctionIndex()];
  g.winXMin = main.xFrom;
  g.winXMax = main.xTo;
  g.winYMin = main.yFrom;
  g.winYMax = main.yTo;
  g.computations = main.computations;
  g.lineHeight = static_cast<int16_t>(textheight("A"));
  g.charWidth = static_cast<int16_t>(textwidth("A"));
  g.plotLeft = 1;
  g.plotTop = static_cast<int16_t>(g.lineHeight + 10);
  g.plotRight = static_cast<int16_t>(getmaxx() - 1);
  g.plotBottom = static_cast<int16_t>(getmaxy() - 4 * g.lineHeight - 10);

  const double w = g.plotRight - g.plotLeft;
  const double h = g.plotBottom - g.plotTop;
  const double x_range = g.winXMax - g.winXMin;
  const double y_range = g.winYMax - g.winYMin;
  g.plottable = false;
  g.xScale = g.yScale = g.xOrigin = g.yOrigin = g.xSampleStep = g.ySampleStep = 0;
  // Equal ends and no computations would divide by zero; ranges beyond the double range give
  // infinite or zero scales. Such a window is not plotted. A crossed range (from 10 to -10) is a
  // proper one: its scale and sampling step are negative, the curve loops take no sample and the
  // axes and marks stand where the formulas put them.
  if (!(x_range != 0) || !(y_range != 0) || g.computations <= 0 || w <= 2 * kMarginPx || h <= 2 * kMarginPx) return;
  g.xScale = (w - 2 * kMarginPx) / x_range;
  g.yScale = (h - 2 * kMarginPx) / y_range;
  g.xOrigin = w / 2 - (x_range / 2 + g.winXMin) * g.xScale;
  g.yOrigin = h / 2 + (y_range / 2 + g.winYMin) * g.yScale;
  g.xSampleStep = x_range / g.computations;
  g.ySampleStep = y_range / g.computations;
  g.plottable = isFiniteNumber(x_range) && isFiniteNumber(y_range) && isFiniteNumber(g.xScale) && isFiniteNumber(g.yScale) &&
                g.xScale != 0 && g.yScale != 0 && isFiniteNumber(g.xOrigin) && isFiniteNumber(g.yOrigin) &&
                g.xSampleStep != 0 && g.ySampleStep != 0;
}

int16_t toPixel(double value) {
  const double t = std::trunc(value);
  if (!(t > -32768.0)) return -32768;  // NaN included
  if (t > 32767.0) return 32767;
  return static_cast<int16_t>(t);
}

int16_t mapX(double value) {
  GraphState& g = graphState;
  if (value > g.winXMax) {
    g.outOfWindow = 1;
    value = g.winXMax;
  } else if (!(value >= g.winXMin)) {  // below, or NaN
    g.outOfWindow = 1;
    value = g.winXMin;
  }
  return toPixel(std::trunc(g.xOrigin) + value * g.xScale);
}

int16_t mapY(double value) {
  GraphState& g = graphState;
  if (value > g.winYMax) {
    g.outOfWindow = 1;
    value = g.winYMax;
  } else if (!(value >= g.winYMin)) {
    g.outOfWindow = 1;
    value = g.winYMin;
  }
  return toPixel(std::trunc(g.yOrigin) - value * g.yScale);
}

void graphPrintf(const char* format, ...) {
  char text[kGraphTextMax + 1] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);  // cut at 81 characters
  va_end(args);
  outtext(text);
}
