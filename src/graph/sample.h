// Sampling the functions for the graph screen: where a curve is computed, and the one place that
// evaluates a function at a value. The drawing rules (clamps, pen, notice) are the callers'.
#pragma once

#include <vector>

// The value of a function at one point, and whether a math error occurred on the way.
struct SampleValue {
  double value = 0;
  bool mathFault = false;
};

// Evaluates function `function` (0 to 25) at x = v: clears mathFaultFlag, sets the variable x,
// evaluates, and reports the value with the flag.
SampleValue evaluateSample(int function, double v);

// The points of one curve in order: t = from, from + step, ... while t <= from-window end + step,
// keeping the points strictly inside (ownFrom, ownTo) and ending at the first t >= ownTo. The
// points accumulate by repeated addition. At most `computations` + 3 are looked at, and the
// sequence ends where t + step no longer changes t, so any window ends in bounded time; within
// the double range this drops no point that the addition would have produced on screen.
void samplePoints(double from, double to, double step, int computations, double ownFrom, double ownTo,
                  std::vector<double>* points);
