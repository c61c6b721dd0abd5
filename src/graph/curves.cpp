// Curves and inverses: the sample points first, then each point evaluated and placed by the pen
// rules. The evaluation is one call per point (evaluateSample) so it can later run as a block.
#include "graph/curves.h"

#include <vector>

#include "functions/function_table.h"
#include "graph/graph_state.h"
#include "graph/sample.h"
#include "platform/graphics/graphics.h"

namespace {

std::vector<double> g_points;  // reused from curve to curve
CurveSampleObserver g_observer = nullptr;
void* g_observer_context = nullptr;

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

void report(int function, bool inverse, double at, const SampleValue& result, PointPlacement placed) {
  if (g_observer == nullptr) return;
  CurveSample s;
  s.function = function;
  s.inverse = inverse;
  s.at = at;
  s.result = result;
  s.placement = placed;
  g_observer(s, g_observer_context);
}

}  // namespace

void drawCurve(int function) {
  GraphState& g = graphState;
  const FunctionDef& f = functionTable.functions[function];
  g.penDown = 0;
  samplePoints(g.winXMin, g.winXMax, g.xSampleStep, g.computations, f.xFrom, f.xTo, &g_points);
  for (const double x : g_points) {
    g.outOfWindow = 0;
    const SampleValue y = evaluateSample(function, x);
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
  for (const double t : g_points) {
    g.outOfWindow = 0;
    const SampleValue r = evaluateSample(function, t);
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
}
