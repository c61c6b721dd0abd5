// The slope of a function at a point, by forward differentiation of its compiled form: every step
// carries a value and its derivative by x, through the built-ins, the operators and calls of other
// functions. The points of interest on the graph screen use it to find an extreme to the last bit
// (where the slope changes sign), which comparing values alone finds only to half the digits.
#pragma once

// The value of a function and its slope at one x. `fault`: the value has a math error there, or
// the slope is of no use (not finite, a recursive or over-budget call, an empty form, a varying
// exponent of a base that is not positive).
struct SlopeValue {
  double value = 0;
  double slope = 0;
  bool fault = false;
};

// Function `function` (0 to 25) and its derivative at x = `x`. The value is computed with the
// engine's own operations (the same math errors); x and mathFaultFlag are left as they were.
// At a point where an operation has no derivative (ABS at 0, SQRT at 0) the slope is the one from
// the right, or a fault where there is none; an argument that does not vary with x gives slope 0
// there all the same. Calls of other functions count against the call allowance
// (setCallAllowance) when one is set, as the evaluator's do. Never allocates.
SlopeValue evaluateSlope(int function, double x);
