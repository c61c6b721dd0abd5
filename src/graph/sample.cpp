// Sample points and the evaluation of one function at one point.
#include "graph/sample.h"

#include "expr/expr.h"

SampleValue evaluateSample(int function, double v) {
  int16_t fault = 0;
  SampleValue s;
  s.value = evaluateFunctionAt(function, v, &fault);
  s.mathFault = fault != 0;
  return s;
}

void evaluateSamples(int function, const std::vector<double>& points, SampleBlock* out) {
  const int n = static_cast<int>(points.size());  // at most computations + 3 points
  out->values.resize(points.size());
  out->faults.resize(points.size());
  if (n == 0) return;
  evaluateFunctionBlock(function, points.data(), n, out->values.data(), out->faults.data());
  setVariable(kVariableX, points[n - 1]);
  mathFaultFlag = out->faults[n - 1];
}

void samplePoints(double from, double to, double step, int computations, double ownFrom, double ownTo,
                  std::vector<double>* points) {
  points->clear();
  const double last = to + step;
  const long limit = static_cast<long>(computations) + 3;
  double t = from;
  for (long i = 0; i < limit && t <= last; ++i) {
    if (t > ownFrom) {
      if (t >= ownTo) break;
      points->push_back(t);
    }
    const double next = t + step;
    if (next == t) break;  // the step is lost in t's precision: every further point is this one
    t = next;
  }
}
