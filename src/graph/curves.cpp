// Curves and inverses: the sample points first, then all of them evaluated in one block, then
// each point placed by the pen rules in order.
#include "graph/curves.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "functions/function_table.h"
#include "graph/graph_state.h"
#include "graph/sample.h"
#include "platform/graphics/graphics.h"

namespace {

std::vector<double> g_points;  // reused from curve to curve
CurveSampleObserver g_observer = nullptr;
void* g_observer_context = nullptr;
SampleBlock g_samples;          // the function's values at g_points

// One point of a curve or inverse at pixel (px, py), computed with `fault`; `px` or `py` may
// already have clamped. A clamped point is moved to but never joined to the next.
PointPlacement placePoint(int px, int py, bool fault, bool raiseNotice) {
  GraphState& g = graphState;
  PointPlacement placed = PointPlacement::Skipped;
  if (!fault && g.penDown) {
    lineto(px, py);
    placed = PointPlacement::Joined;
  } else if (!fault) {
    moveto(px, py);
    g.penDown = 1;
    placed = PointPlacement::Drawn;
  } else {
    g.penDown = 0;
  }
  if (g.outOfWindow) {
    g.penDown = 0;
    if (raiseNotice) g.leftWindowNotice = 1;
    if (!fault) placed = PointPlacement::Clamped;
  }
  return placed;
}

// The exact place of a value on each axis, clamped as mapX and mapY clamp it, before truncation;
// absolute, as the plot area's viewport places the pixel.
double exactX(double value) {
  const GraphState& g = graphState;
  if (value > g.winXMax) value = g.winXMax;
  else if (!(value >= g.winXMin)) value = g.winXMin;
  return g.plotLeft + std::trunc(g.xOrigin) + value * g.xScale;
}

double exactY(double value) {
  const GraphState& g = graphState;
  if (value > g.winYMax) value = g.winYMax;
  else if (!(value >= g.winYMin)) value = g.winYMin;
  return g.plotTop + std::trunc(g.yOrigin) - value * g.yScale;
}

void report(int function, bool inverse, double at, const SampleValue& result, PointPlacement placed) {
  if (g_observer == nullptr) return;
  CurveSample s;
  s.function = function;
  s.inverse = inverse;
  s.at = at;
  s.result = result;
  s.placement = placed;
  if (placed != PointPlacement::Skipped) {
    s.screen_x = inverse ? exactX(result.value) : exactX(at);
    s.screen_y = inverse ? exactY(at) : exactY(result.value);
  }
  g_observer(s, g_observer_context);
}

}  // namespace

void drawCurve(int function) {
  GraphState& g = graphState;
  const FunctionDef& f = functionTable.functions[function];
  g.penDown = 0;
  samplePoints(g.winXMin, g.winXMax, g.xSampleStep, g.computations, f.xFrom, f.xTo, &g_points);
  evaluateSamples(function, g_points, &g_samples);
  for (std::size_t i = 0; i < g_points.size(); ++i) {
    const double x = g_points[i];
    g.outOfWindow = 0;
    const SampleValue y = sampleAt(g_samples, i);
    const int py = mapY(y.value);
    if (g.outOfWindow) g.penDown = 0;
    // mapX is called only when the point is drawn, as its clamp belongs to that drawing.
    const int px = y.mathFault ? 0 : mapX(x);
    report(function, false, x, y, placePoint(px, py, y.mathFault, true));
  }
}

void drawInverse(int function) {
  GraphState& g = graphState;
  const FunctionDef& f = functionTable.functions[function];
  g.penDown = 0;
  samplePoints(g.winYMin, g.winYMax, g.ySampleStep, g.computations, f.yFrom, f.yTo, &g_points);
  evaluateSamples(function, g_points, &g_samples);
  for (std::size_t i = 0; i < g_points.size(); ++i) {
    const double t = g_points[i];
    g.outOfWindow = 0;
    const SampleValue r = sampleAt(g_samples, i);
    const int px = mapX(r.value);
    if (g.outOfWindow) g.penDown = 0;
    const int py = r.mathFault ? 0 : mapY(t);
    report(function, true, t, r, placePoint(px, py, r.mathFault, false));
  }
}

void setCurveSampleObserver(CurveSampleObserver observer, void* context) {
  g_observer = observer;
  g_observer_context = context;
}

void resetCurveBuffers() {
  std::vector<double>().swap(g_points);
  setCurveSampleObserver(nullptr, nullptr);
  g_samples = SampleBlock{};
}
