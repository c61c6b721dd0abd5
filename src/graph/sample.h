// Sampling the functions for the graph screen: where a curve is computed, and the one place that
// evaluates a function at a value. The drawing rules (clamps, pen, notice) are the callers'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The value of a function at one point, and whether a math error occurred on the way.
struct SampleValue {
  double value = 0;
  bool mathFault = false;
};

// Evaluates function `function` (0 to 25) at x = v: clears mathFaultFlag, sets the variable x,
// evaluates, and reports the value with the flag.
SampleValue evaluateSample(int function, double v);

// The calls of user functions that one whole run of evaluations (all curves of a picture, one
// cursor search) may make: far more than any set of 26 functions calling each other a few times
// per point needs at 32767 computations, and at most a second or two of work. A crafted set that
// fans out through itself (every function calling the next ten times) stays within each
// evaluation's own budget yet would otherwise take minutes; past the allowance its remaining
// points are math errors (gaps in the curves, points the cursor skips).
inline constexpr int64_t kGraphCallAllowance = 100'000'000;

// The values and math-error flags of one function at a whole curve's points.
struct SampleBlock {
  std::vector<double> values;
  std::vector<int16_t> faults;  // 1: a math error occurred at that point
};

// Evaluates `function` at every point in one block evaluation: the same values and flags as
// evaluateSample at each point in order, and x and mathFaultFlag are left as the last of those
// calls leaves them.
void evaluateSamples(int function, const std::vector<double>& points, SampleBlock* out);

// Point i of a block evaluation.
inline SampleValue sampleAt(const SampleBlock& block, std::size_t i) {
  return SampleValue{block.values[i], block.faults[i] != 0};
}

// The points of one curve in order: t = from, from + step, ... while t <= from-window end + step,
// keeping the points strictly inside (ownFrom, ownTo) and ending at the first t >= ownTo. The
// points accumulate by repeated addition. At most `computations` + 3 are looked at, and the
// sequence ends where t + step no longer changes t, so any window ends in bounded time; within
// the double range this drops no point that the addition would have produced on screen.
void samplePoints(double from, double to, double step, int computations, double ownFrom, double ownTo,
                  std::vector<double>* points);
