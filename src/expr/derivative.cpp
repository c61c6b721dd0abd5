// The slope of a function by forward differentiation: the compiled form is run node by node on a
// small stack of (value, slope) pairs of its own. The values come from the engine's own checked
// operations, chosen as the evaluator chooses them, so they and their math errors are the
// evaluator's to the bit; the slopes follow by the chain rule. Never allocates; the only shared
// state it touches is mathFaultFlag, which it gives back as it found it.
#include "expr/derivative.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "expr/expr.h"
#include "expr/operations.h"

namespace {

using namespace exprops;

// A value and its derivative by x.
struct Dual {
  double value = 0;
  double slope = 0;
};

// The same limits as the evaluator's: calls have no conditions to stop them, so a function that
// reaches itself again is caught at its first re-entry (which also bounds the nesting, and so this
// file's own recursion, to 26 forms), and a budget of calls keeps a form fanning out through
// others from running for ages.
constexpr int kCallBudget = 100000;

struct SlopeRun {
  Dual stack[kValueStackSize];  // the pairs of all the forms running at once, callee above caller
  uint32_t activeFunctions = 0; // bit k: function k is being run
  int callsLeft = kCallBudget;  // -1: a call has failed, every later one gives 0 at once
  bool slopeFault = false;      // a slope that is not finite, or one that does not exist
};

// ORDER BUILTINS: the cases below go by name, so they follow the table whatever its order.
constexpr int builtinIndex(std::string_view name) {
  for (int i = 0; i < kBuiltinCount; ++i)
    if (name == builtinNames[i]) return i;
  return -1;
}

// The slope of built-in `index` at `v`, whose value is `r`, for an argument of slope `d` (not 0).
// Where the value has a math error the slope is of no interest (the point fails anyway); where the
// derivative is infinite the result is not finite, which makes the point fail.
double builtinSlope(int index, double v, double r, double d) {
  switch (index) {
    case builtinIndex("ABS"): return v > 0 ? d : v < 0 ? -d : std::fabs(d);  // at 0: from the right
    case builtinIndex("ACOS"): return -d / std::sqrt((1 - v) * (1 + v));     // ±1: infinite
    case builtinIndex("ASIN"): return d / std::sqrt((1 - v) * (1 + v));
    case builtinIndex("ATAN"): return d / (1 + v * v);
    case builtinIndex("COS"): return -std::sin(v) * d;
    case builtinIndex("COSH"): return std::sinh(v) * d;
    case builtinIndex("EXP"): return r * d;
    case builtinIndex("LN"): return d / v;
    case builtinIndex("LOG"): return d / (v * std::numbers::ln10);
    case builtinIndex("SIN"): return std::cos(v) * d;
    case builtinIndex("SINH"): return std::cosh(v) * d;
    case builtinIndex("SQRT"): return d / (2 * r);  // 0: infinite
    case builtinIndex("TAN"): return (1 + r * r) * d;
    case builtinIndex("TANH"): {
      const double c = std::cosh(v);  // 1 - tanh² loses every digit where tanh is near ±1
      return d / (c * c);
    }
    case builtinIndex("NEG"): return -d;
    default: return NAN;
  }
}

// Dual a combined with dual b by operator node `op`; `rightLeaf`: the node before it when that is a
// number or a variable, which is then b (a power by the number 2 or 3 is done by multiplication in
// the evaluator, whose last bit may differ from the library's power for 3). A division by a power
// of two, which the evaluator does as a multiplication by the reciprocal, has the same bits either
// way.
Dual combine(const CodeNode& op, const CodeNode* rightLeaf, Dual a, Dual b, bool& slopeFault) {
  switch (op.index) {
    case '+': return {arith<Arith::Add>(a.value, b.value), a.slope + b.slope};
    case '-': return {arith<Arith::Sub>(a.value, b.value), a.slope - b.slope};
    case '*': return {arith<Arith::Mul>(a.value, b.value), a.slope * b.value + a.value * b.slope};
    case '/': {
      // (a/b)' = (a' - (a/b)·b') / b; a divisor of 0 gives a slope that is not finite.
      const double quotient = a.value / b.value;
      return {divide(a.value, b.value), (a.slope - quotient * b.slope) / b.value};
    }
    default: break;  // '^'
  }
  switch (arithOf(op, rightLeaf)) {
    case Arith::Square: return {square(a.value), 2 * a.value * a.slope};
    case Arith::Cube: return {cube(a.value), 3 * (a.value * a.value) * a.slope};
    default: break;
  }
  const double r = power(a.value, b.value);
  if (b.slope == 0) {
    // A constant exponent: b·a^(b-1)·a', also for a negative base with a whole exponent.
    return {r, a.slope == 0 ? 0 : b.value * std::pow(a.value, b.value - 1) * a.slope};
  }
  // A varying exponent: a^b·(b'·ln a + b·a'/a), which needs a > 0; a^b has no slope by the
  // exponent otherwise (it is only defined for whole exponents there).
  if (!(a.value > 0)) {
    slopeFault = true;
    return {r, 0};
  }
  return {r, r * (b.slope * std::log(a.value) + b.value * a.slope / a.value)};
}

Dual runForm(SlopeRun& run, const CompiledExpr& form, int base, Dual x);

// A call of `function` with argument `argument` from a form whose pairs end at `base`; the
// failures are the evaluator's: 0 and mathFaultFlag set.
Dual runCalled(SlopeRun& run, int function, Dual argument, int base) {
  const CompiledExpr& form = compiledForm(function);
  const uint32_t bit = uint32_t{1} << function;
  if (form.first == nullptr) return {callFault(function), 0};
  if ((run.activeFunctions & bit) != 0 || base + form.maxStack > kValueStackSize || run.callsLeft <= 0) {
    const bool stoppedBefore = run.callsLeft < 0;  // then the flag is set already
    run.callsLeft = -1;
    return {stoppedBefore ? 0 : callFault(function), 0};
  }
  --run.callsLeft;
  run.activeFunctions |= bit;
  const Dual r = runForm(run, form, base, argument);
  run.activeFunctions &= ~bit;
  return r;
}

// Runs `form` on the pairs from `base` on, with x bound to `x`; only x varies, the other letters
// are constants.
Dual runForm(SlopeRun& run, const CompiledExpr& form, int base, Dual x) {
  Dual* const stack = run.stack + base;
  int depth = 0;
  const CodeNode* previous = nullptr;
  for (const CodeNode* node = form.first; node != nullptr; previous = node, node = node->next) {
    switch (node->kind) {
      case NodeKind::Number:
        stack[depth++] = {node->number, 0};
        break;
      case NodeKind::Variable:
        stack[depth++] = node->index == kVariableX ? x : Dual{variableValues[node->index], 0};
        break;
      case NodeKind::Builtin: {
        Dual& top = stack[depth - 1];
        const double r = builtin(node->index, top.value);
        // A constant argument has a constant result, even where the built-in has no derivative.
        top.slope = top.slope == 0 ? 0 : builtinSlope(node->index, top.value, r, top.slope);
        top.value = r;
        break;
      }
      case NodeKind::Call:
        stack[depth - 1] = runCalled(run, node->index, stack[depth - 1], base + depth - 1);
        break;
      case NodeKind::Operator: {
        const CodeNode* const rightLeaf = previous != nullptr && isLeaf(*previous) ? previous : nullptr;
        --depth;
        stack[depth - 1] = combine(*node, rightLeaf, stack[depth - 1], stack[depth], run.slopeFault);
        break;
      }
    }
    if (!exprops::finite(stack[depth - 1].slope)) run.slopeFault = true;
  }
  return stack[0];
}

}  // namespace

SlopeValue evaluateSlope(int function, double x) {
  // x is never written: its value and slope travel with the pairs, into calls too.
  const int16_t savedFlag = mathFaultFlag;
  mathFaultFlag = 0;
  SlopeValue result;
  if (static_cast<unsigned>(function) >= kFunctionLetters || compiledForm(function).first == nullptr) {
    result.value = callFault(function);
  } else {
    SlopeRun run;
    run.activeFunctions = uint32_t{1} << function;
    // The calls count against the allowance of the evaluations around it (a graph screen's
    // search), as the evaluator's own do.
    const int64_t allowance = callAllowanceLeft();
    if (allowance >= 0 && allowance < kCallBudget) run.callsLeft = static_cast<int>(allowance);
    const int budget = run.callsLeft;
    const Dual r = runForm(run, compiledForm(function), 0, Dual{x, 1});
    if (allowance >= 0) setCallAllowance(allowance - (run.callsLeft < 0 ? budget : budget - run.callsLeft));
    result.value = r.value;
    result.slope = r.slope;
    result.fault = run.slopeFault;
  }
  result.fault = result.fault || mathFaultFlag != 0;
  mathFaultFlag = savedFlag;
  return result;
}
