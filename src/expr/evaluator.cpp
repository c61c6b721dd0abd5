// The evaluator: runs a function's compiled form on the one value stack, with the variable table,
// calls of other functions, and detection of every math error of the built-ins and "^". Also
// picks, when a form is compiled, how each node is dispatched. Evaluation never allocates.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "expr/engine_tables.h"

double variableValues[kFunctionLetters] = {};

namespace {

double valueStack[kValueStackSize] = {};
int16_t stackDepth = 0;

// Calls have no conditions to stop them, so any function that reaches itself again recurses
// without end: it is caught at its first re-entry. Chains without recursion are at most 26 deep
// but may fan out (a function calling the next one ten times, 26 levels down); the call budget
// keeps one evaluation from running for ages. Either limit ends the evaluation's calls: every
// call still to come gives 0, so the unwinding is quick.
constexpr int kCallBudget = 100000;
uint32_t activeFunctions = 0;  // bit k: function k is being evaluated
int callsLeft = 0;
bool callsStopped = false;

constexpr double kDivisionByZero = 1.797693e308;  // stands in for ±infinity, not a math error
constexpr double kTwoTo53 = 9007199254740992.0;   // from here on sin, cos, tan have lost every digit

// How the evaluator runs a node. Leaf nodes directly followed by their operator are fused with it
// (the operator's right operand is then exactly that leaf), which halves the dispatches of «x+1»
// or «1/x»; the operator node is skipped.
enum Op : int16_t {
  OpNumber,
  OpVariable,
  OpAdd,
  OpSub,
  OpMul,
  OpDiv,
  OpPow,
  OpCall,
  OpBuiltinFirst,  // ORDER BUILTINS: OpBuiltinFirst + the index in builtinNames
  OpAbs = OpBuiltinFirst,
  OpAcos,
  OpAsin,
  OpAtan,
  OpCos,
  OpCosh,
  OpExp,
  OpLn,
  OpLog,
  OpSin,
  OpSinh,
  OpSqrt,
  OpTan,
  OpTanh,
  OpNeg,
  OpNumberAdd,  // fused: Number, then its operator
  OpNumberSub,
  OpNumberMul,
  OpNumberDiv,
  OpNumberPow,
  OpNumberSquare,  // «^2» and «^3» by multiplication, with the same errors as the power
  OpNumberCube,
  OpVariableAdd,  // fused: Variable, then its operator
  OpVariableSub,
  OpVariableMul,
  OpVariableDiv,
  OpVariablePow,
};

// ---- math errors: the cold paths -----------------------------------------------------------

[[gnu::noinline, gnu::cold]] double fault(MathFaultKind kind, const char* name, double a, double b,
                                          double proposed) {
  MathFaultRecord record{kind, name, a, b, proposed};
  handleMathFault(record);
  return record.result;
}

// A result of + - * / beyond the double range counts as an overflow, like one of "^".
[[gnu::noinline, gnu::cold]] double arithmeticOverflow(const char* name, double a, double b, double r) {
  return fault(MathFaultKind::Overflow, name, a, b, r);
}

// An empty form, a recursive call or a call that does not fit on the value stack: the value is
// of no use, so it is 0 and the point is marked as failed, like a domain error.
[[gnu::noinline, gnu::cold]] double callFault(int function) {
  return fault(MathFaultKind::Domain, "call", function, 0, 0);
}

inline bool finite(double r) { return std::fabs(r) <= DBL_MAX; }  // false for NaN too

inline double checked(double r, const char* name, double a, double b) {
  if (finite(r)) [[likely]]
    return r;
  return arithmeticOverflow(name, a, b, r);
}

inline double divide(double a, double b) {
  if (b != 0) [[likely]]
    return checked(a / b, "/", a, b);
  return a > 0 ? kDivisionByZero : a < 0 ? -kDivisionByZero : 1;
}

// The range checks after a power whose true value is not 0 (the base is not 0).
inline double powerRange(double r, double a, double b) {
  const double magnitude = std::fabs(r);
  if (magnitude >= DBL_MIN && magnitude <= DBL_MAX) [[likely]]
    return r;
  if (magnitude > DBL_MIN) return fault(MathFaultKind::Overflow, "pow", a, b, r);
  return fault(MathFaultKind::Underflow, "pow", a, b, r);
}

double power(double a, double b) {
  if (a == 0) {
    if (b <= 0) return fault(MathFaultKind::Domain, "pow", a, b, NAN);  // 0^0 and 0^-b
    return std::pow(a, b);                                               // 0
  }
  if (a < 0 && b != std::trunc(b)) return fault(MathFaultKind::Domain, "pow", a, b, NAN);
  return powerRange(std::pow(a, b), a, b);
}

inline double square(double a) {
  if (a == 0) return 0;
  return powerRange(a * a, a, 2);
}

inline double cube(double a) {
  if (a == 0) return a;
  return powerRange(a * a * a, a, 3);
}

inline double logarithm(double v, bool base10) {
  const char* name = base10 ? "log10" : "log";
  if (v > 0) [[likely]]
    return base10 ? std::log10(v) : std::log(v);
  if (v == 0) return fault(MathFaultKind::Singularity, name, v, 0, -DBL_MAX);
  return fault(MathFaultKind::Domain, name, v, 0, NAN);  // negative (or not a number)
}

inline double exponential(double v) {
  const double r = std::exp(v);
  if (r >= DBL_MIN && r <= DBL_MAX) [[likely]]
    return r;
  if (r > DBL_MAX) return fault(MathFaultKind::Overflow, "exp", v, 0, r);
  return fault(MathFaultKind::Underflow, "exp", v, 0, r);
}

inline double hyperbolic(double r, const char* name, double v) {
  if (finite(r)) [[likely]]
    return r;
  return fault(MathFaultKind::Overflow, name, v, 0, r);
}

inline double arc(double v, bool cosine) {
  if (std::fabs(v) <= 1) [[likely]]
    return cosine ? std::acos(v) : std::asin(v);
  return fault(MathFaultKind::Domain, cosine ? "acos" : "asin", v, 0, NAN);
}

inline bool trigonometricArgument(double v) { return std::fabs(v) < kTwoTo53; }

double totalLoss(const char* name, double v) { return fault(MathFaultKind::TotalLoss, name, v, 0, 0); }

double runGuarded(int function, int base);

double call(int function, double argument) {
  const int parameter = parameterVariables[function];
  const double saved = variableValues[parameter];
  variableValues[parameter] = argument;
  const double r = runGuarded(function, stackDepth);
  variableValues[parameter] = saved;
  return r;
}

// One pass over the nodes. The top of the stack is kept in `top`; a push stores the previous top
// (at the first push a value of no meaning) in the stack, so a form uses at most maxStack entries
// from `base` on, which runGuarded has made sure are there.
double runForm(const CompiledExpr& form, int base) {
  double* sp = valueStack + base;
  double top = 0;
  const CodeNode* n = form.first;
  const CodeNode* const end = n + form.count;
  for (; n != end; ++n) {
    double a = 0;
    switch (static_cast<Op>(n->op)) {
      case OpNumber: *sp++ = top; top = n->number; break;
      case OpVariable: *sp++ = top; top = variableValues[n->index]; break;
      case OpAdd: a = *--sp; top = checked(a + top, "+", a, top); break;
      case OpSub: a = *--sp; top = checked(a - top, "-", a, top); break;
      case OpMul: a = *--sp; top = checked(a * top, "*", a, top); break;
      case OpDiv: a = *--sp; top = divide(a, top); break;
      case OpPow: a = *--sp; top = power(a, top); break;
      case OpCall:
        stackDepth = static_cast<int16_t>(sp - valueStack);
        top = call(n->index, top);
        break;
      case OpAbs: top = std::fabs(top); break;
      case OpAcos: top = arc(top, true); break;
      case OpAsin: top = arc(top, false); break;
      case OpAtan: top = std::atan(top); break;
      case OpCos: top = trigonometricArgument(top) ? std::cos(top) : totalLoss("cos", top); break;
      case OpCosh: top = hyperbolic(std::cosh(top), "cosh", top); break;
      case OpExp: top = exponential(top); break;
      case OpLn: top = logarithm(top, false); break;
      case OpLog: top = logarithm(top, true); break;
      case OpSin: top = trigonometricArgument(top) ? std::sin(top) : totalLoss("sin", top); break;
      case OpSinh: top = hyperbolic(std::sinh(top), "sinh", top); break;
      case OpSqrt: top = top >= 0 ? std::sqrt(top) : fault(MathFaultKind::Domain, "sqrt", top, 0, NAN); break;
      case OpTan: top = trigonometricArgument(top) ? std::tan(top) : totalLoss("tan", top); break;
      case OpTanh: top = std::tanh(top); break;
      case OpNeg: top = -top; break;
      case OpNumberAdd: top = checked(top + n->number, "+", top, n->number); ++n; break;
      case OpNumberSub: top = checked(top - n->number, "-", top, n->number); ++n; break;
      case OpNumberMul: top = checked(top * n->number, "*", top, n->number); ++n; break;
      case OpNumberDiv: top = divide(top, n->number); ++n; break;
      case OpNumberPow: top = power(top, n->number); ++n; break;
      case OpNumberSquare: top = square(top); ++n; break;
      case OpNumberCube: top = cube(top); ++n; break;
      case OpVariableAdd: a = variableValues[n->index]; top = checked(top + a, "+", top, a); ++n; break;
      case OpVariableSub: a = variableValues[n->index]; top = checked(top - a, "-", top, a); ++n; break;
      case OpVariableMul: a = variableValues[n->index]; top = checked(top * a, "*", top, a); ++n; break;
      case OpVariableDiv: top = divide(top, variableValues[n->index]); ++n; break;
      case OpVariablePow: top = power(top, variableValues[n->index]); ++n; break;
    }
  }
  stackDepth = static_cast<int16_t>(base);
  return top;
}

double runGuarded(int function, int base) {
  const CompiledExpr& form = compiledForms[function];
  const uint32_t bit = uint32_t{1} << function;
  if (form.first == nullptr) [[unlikely]]
    return callFault(function);
  if (callsStopped) [[unlikely]]
    return 0;  // the flag is already set
  if ((activeFunctions & bit) != 0 || base + form.maxStack > kValueStackSize || --callsLeft < 0) [[unlikely]] {
    callsStopped = true;
    return callFault(function);
  }
  activeFunctions |= bit;
  const double r = runForm(form, base);
  activeFunctions &= ~bit;
  return r;
}

bool validIndex(int index) { return index >= 0 && index < kFunctionLetters; }

Op fusedOp(const CodeNode& leaf, char operatorChar) {
  const bool number = leaf.kind == NodeKind::Number;
  switch (operatorChar) {
    case '+': return number ? OpNumberAdd : OpVariableAdd;
    case '-': return number ? OpNumberSub : OpVariableSub;
    case '*': return number ? OpNumberMul : OpVariableMul;
    case '/': return number ? OpNumberDiv : OpVariableDiv;
    default:
      if (!number) return OpVariablePow;
      if (leaf.number == 2) return OpNumberSquare;
      if (leaf.number == 3) return OpNumberCube;
      return OpNumberPow;
  }
}

Op operatorOp(char c) {
  switch (c) {
    case '+': return OpAdd;
    case '-': return OpSub;
    case '*': return OpMul;
    case '/': return OpDiv;
    default: return OpPow;
  }
}

bool isOperatorChar(int c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

}  // namespace

void setVariable(int index, double value) {
  if (validIndex(index)) variableValues[index] = value;
}

double getVariable(int index) { return validIndex(index) ? variableValues[index] : 0; }

int valueStackDepth() { return stackDepth; }

double evaluateFunction(int function) {
  if (!validIndex(function)) return callFault(function);
  activeFunctions = 0;
  callsLeft = kCallBudget;
  callsStopped = false;
  return runGuarded(function, stackDepth);
}

CompileStatus prepareCompiledForm(CompiledExpr& form) {
  CodeNode* const nodes = form.first;
  int depth = 0;
  int most = 0;
  for (int i = 0; i < form.count; ++i) {
    CodeNode& node = nodes[i];
    node.next = i + 1 < form.count ? &nodes[i + 1] : nullptr;
    switch (node.kind) {
      case NodeKind::Number:
        node.op = OpNumber;
        ++depth;
        break;
      case NodeKind::Variable:
        if (!validIndex(node.index)) return ExpressionError;
        node.op = OpVariable;
        ++depth;
        break;
      case NodeKind::Builtin:
        if (node.index < 0 || node.index >= kBuiltinCount || depth < 1) return ExpressionError;
        node.op = static_cast<int16_t>(OpBuiltinFirst + node.index);
        break;
      case NodeKind::Call:
        if (!validIndex(node.index) || depth < 1) return ExpressionError;
        node.op = OpCall;
        break;
      case NodeKind::Operator:
        if (!isOperatorChar(node.index) || depth < 2) return ExpressionError;
        node.op = operatorOp(static_cast<char>(node.index));
        --depth;
        break;
      default:
        return ExpressionError;
    }
    if (depth > most) most = depth;
  }
  if (depth != 1) return ExpressionError;  // nothing, or values left behind
  if (most > kValueStackSize) return OutOfMemory;
  form.maxStack = static_cast<int16_t>(most);
  for (int i = 0; i + 1 < form.count; ++i) {
    CodeNode& leaf = nodes[i];
    const CodeNode& next = nodes[i + 1];
    if ((leaf.kind == NodeKind::Number || leaf.kind == NodeKind::Variable) && next.kind == NodeKind::Operator)
      leaf.op = fusedOp(leaf, static_cast<char>(next.index));
  }
  return CompileOk;
}
