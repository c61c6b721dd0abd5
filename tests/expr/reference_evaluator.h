// A plain reference evaluator for differential tests of the engine: one switch over the postfix
// nodes of a compiled form, a growing stack, and the math error rules written out once more in
// the simplest way. It reads the compiled forms but shares no code with the evaluator, so the
// engine's fast paths and block evaluation can be compared with it bit for bit, flag included.
// Also the comparison itself, shared by the differential test and the fuzz target.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "expr/expr.h"

namespace reference {

struct State {
  int callsLeft = 0;          // calls an evaluation may still make; below 0 once one failed
  uint32_t active = 0;        // bit k: function k is running
  int activeNodes = 0;        // nodes of the forms running at once
  std::vector<double> stack;  // the value stack of all forms running
  int16_t flag = 0;           // the math error flag of this evaluation
};

constexpr int kCallBudget = 100000;
constexpr int kActiveNodeBudget = 32768;

inline double mathError(State& s, double substitute) {
  s.flag = 1;
  return substitute;
}

inline double arithmeticResult(State& s, double r) {
  return std::fabs(r) <= DBL_MAX ? r : mathError(s, 1e20);  // beyond the range: overflow
}

// Powers whose true value is not 0: the result must be a normal double.
inline double powerResult(State& s, double r) {
  const double m = std::fabs(r);
  if (m >= DBL_MIN && m <= DBL_MAX) return r;
  return mathError(s, m > DBL_MIN ? 1e20 : 1e-20);
}

inline double power(State& s, double a, double b, const CodeNode* exponentNode) {
  // A power by the number 2 or 3 written right before "^" is done by multiplication.
  const bool numberExponent = exponentNode != nullptr && exponentNode->kind == NodeKind::Number;
  if (numberExponent && exponentNode->number == 2) return a == 0 ? 0 : powerResult(s, a * a);
  if (numberExponent && exponentNode->number == 3) return a == 0 ? a : powerResult(s, a * a * a);
  if (a == 0) return b <= 0 ? mathError(s, 0) : std::pow(a, b);
  if (a < 0 && b != std::trunc(b)) return mathError(s, 0);
  return powerResult(s, std::pow(a, b));
}

inline double builtin(State& s, int index, double v) {
  switch (index) {
    case 0: return std::fabs(v);
    case 1: return std::fabs(v) <= 1 ? std::acos(v) : mathError(s, 0);
    case 2: return std::fabs(v) <= 1 ? std::asin(v) : mathError(s, 0);
    case 3: return std::atan(v);
    case 4: return std::fabs(v) < 9007199254740992.0 ? std::cos(v) : mathError(s, 1e-20);
    case 5: {
      const double r = std::cosh(v);
      return std::fabs(r) <= DBL_MAX ? r : mathError(s, 1e20);
    }
    case 6: {
      const double r = std::exp(v);
      if (r > DBL_MAX) return mathError(s, 1e20);
      return r >= DBL_MIN ? r : mathError(s, 1e-20);
    }
    case 7:
    case 8:
      if (v > 0) return index == 7 ? std::log(v) : std::log10(v);
      return v == 0 ? mathError(s, -DBL_MAX) : mathError(s, 0);
    case 9: return std::fabs(v) < 9007199254740992.0 ? std::sin(v) : mathError(s, 1e-20);
    case 10: {
      const double r = std::sinh(v);
      return std::fabs(r) <= DBL_MAX ? r : mathError(s, 1e20);
    }
    case 11: return v >= 0 ? std::sqrt(v) : mathError(s, 0);
    case 12: return std::fabs(v) < 9007199254740992.0 ? std::tan(v) : mathError(s, 1e-20);
    case 13: return std::tanh(v);
    default: return -v;  // NEG
  }
}

inline double run(State& s, int function, double x);

// A call: empty forms, recursion, a value stack that cannot hold the callee, too many calls or
// too many nodes at once give 0 with the flag set; after any but the first, no call runs again.
inline double call(State& s, int function, double argument) {
  const CompiledExpr& form = compiledForm(function);
  if (form.first == nullptr) return mathError(s, 0);
  const bool recursive = (s.active >> function) & 1;
  if (recursive || static_cast<int>(s.stack.size()) + form.maxStack > kValueStackSize || s.callsLeft <= 0 ||
      s.activeNodes + form.count > kActiveNodeBudget) {
    const bool stoppedBefore = s.callsLeft < 0;
    s.callsLeft = -1;
    return stoppedBefore ? 0 : mathError(s, 0);
  }
  --s.callsLeft;
  s.active |= uint32_t{1} << function;
  s.activeNodes += form.count;
  const double r = run(s, function, argument);
  s.activeNodes -= form.count;
  s.active &= ~(uint32_t{1} << function);
  return r;
}

// Runs the nodes of `function` with its x bound to `x`; every other variable is read from the
// engine's table.
inline double run(State& s, int function, double x) {
  const CompiledExpr& form = compiledForm(function);
  const std::size_t base = s.stack.size();
  for (int i = 0; i < form.count; ++i) {
    const CodeNode& node = form.first[i];
    switch (node.kind) {
      case NodeKind::Number:
        s.stack.push_back(node.number);
        break;
      case NodeKind::Variable:
        s.stack.push_back(node.index == kVariableX ? x : getVariable(node.index));
        break;
      case NodeKind::Builtin:
        s.stack.back() = builtin(s, node.index, s.stack.back());
        break;
      case NodeKind::Call: {
        const double argument = s.stack.back();
        s.stack.pop_back();
        s.stack.push_back(call(s, node.index, argument));
        break;
      }
      case NodeKind::Operator: {
        const double b = s.stack.back();
        s.stack.pop_back();
        const double a = s.stack.back();
        double r = 0;
        switch (node.index) {
          case '+': r = arithmeticResult(s, a + b); break;
          case '-': r = arithmeticResult(s, a - b); break;
          case '*': r = arithmeticResult(s, a * b); break;
          case '/':
            if (b != 0) r = arithmeticResult(s, a / b);
            else r = a > 0 ? 1.797693e308 : a < 0 ? -1.797693e308 : 1;  // not a math error
            break;
          default: r = power(s, a, b, i > 0 ? &form.first[i - 1] : nullptr); break;
        }
        s.stack.back() = r;
        break;
      }
    }
  }
  const double r = s.stack.back();
  s.stack.resize(base);
  return r;
}

struct Result {
  double value = 0;
  int16_t flag = 0;
};

// One evaluation of `function` at x, as the graph screen runs it.
inline Result evaluate(int function, double x) {
  State s;
  s.callsLeft = kCallBudget;
  if (function < 0 || function >= kFunctionLetters || compiledForm(function).first == nullptr) return {0, 1};
  s.active = uint32_t{1} << function;
  s.activeNodes = compiledForm(function).count;
  const double value = run(s, function, x);
  return {value, s.flag};
}

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares the engine with the reference for every letter at every x: single evaluations bit for
// bit and flag for flag, then one block evaluation against the single ones, with x, the flag and
// the value stack as the contracts say. Returns "" or what differed.
inline std::string compareEngine(const std::vector<double>& xs) {
  const int n = static_cast<int>(xs.size());
  std::vector<double> single(xs.size()), block(xs.size());
  std::vector<int16_t> singleFlags(xs.size()), blockFlags(xs.size());
  char line[200];
  for (int f = 0; f < kFunctionLetters; ++f) {
    for (int i = 0; i < n; ++i) {
      mathFaultFlag = 0;
      setVariable(kVariableX, xs[i]);
      single[i] = evaluateFunction(f);
      singleFlags[i] = mathFaultFlag;
      const Result want = evaluate(f, xs[i]);
      if (!sameBits(single[i], want.value) || singleFlags[i] != want.flag || valueStackDepth() != 0) {
        std::snprintf(line, sizeof line, "%c(x) at x = %.17g: engine %.17g flag %d, reference %.17g flag %d",
                      'a' + f, xs[i], single[i], singleFlags[i], want.value, want.flag);
        return line;
      }
      // The one-call entry, from a set flag and another x: the same value and flag, and it leaves
      // x and mathFaultFlag as the three steps do.
      mathFaultFlag = 1;
      setVariable(kVariableX, 0.625);
      int16_t fault = -1;
      const double at = evaluateFunctionAt(f, xs[i], &fault);
      if (!sameBits(at, single[i]) || fault != singleFlags[i] || mathFaultFlag != fault ||
          !sameBits(getVariable(kVariableX), xs[i]) || valueStackDepth() != 0) {
        std::snprintf(line, sizeof line, "%c(x) at x = %.17g: evaluateFunctionAt %.17g fault %d flag %d, single %.17g flag %d",
                      'a' + f, xs[i], at, fault, mathFaultFlag, single[i], singleFlags[i]);
        return line;
      }
    }
    const double before = 0.375;
    setVariable(kVariableX, before);
    mathFaultFlag = 0;
    evaluateFunctionBlock(f, xs.data(), n, block.data(), blockFlags.data());
    int16_t any = 0;
    for (int i = 0; i < n; ++i) {
      any |= singleFlags[i];
      if (!sameBits(block[i], single[i]) || blockFlags[i] != singleFlags[i]) {
        std::snprintf(line, sizeof line, "%c(x) block at x = %.17g: %.17g flag %d, single %.17g flag %d", 'a' + f,
                      xs[i], block[i], blockFlags[i], single[i], singleFlags[i]);
        return line;
      }
    }
    if (getVariable(kVariableX) != before || mathFaultFlag != any || valueStackDepth() != 0) {
      std::snprintf(line, sizeof line, "%c(x) block: x %.17g, flag %d of %d, stack %d afterwards", 'a' + f,
                    getVariable(kVariableX), mathFaultFlag, any, valueStackDepth());
      return line;
    }
  }
  return "";
}

}  // namespace reference
