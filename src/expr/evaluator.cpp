// The evaluator: runs a function's compiled form on the one value stack, with the variable table,
// calls of other functions, and detection of every math error of the built-ins and "^". Also
// picks, when a form is compiled, how each node is run. Evaluation never allocates.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "expr/engine_tables.h"
#include "expr/operations.h"

double variableValues[kFunctionLetters] = {};

namespace {

using namespace exprops;

double valueStack[kValueStackSize] = {};
int16_t stackDepth = 0;

// Calls have no conditions to stop them, so any function that reaches itself again recurses
// without end: it is caught at its first re-entry. Chains without recursion are at most 26 deep
// but may fan out (a function calling the next one ten times, 26 levels down); the call budget
// keeps one evaluation from running for ages. Either limit uses up the budget, so every call
// still to come in this evaluation gives 0 at once and the unwinding is quick.
constexpr int kCallBudget = 100000;
uint32_t activeFunctions = 0;  // bit k: function k is being evaluated
int callsLeft = 0;

// Each runner hands over to the next one by a call in tail position. Optimised builds turn those
// into jumps, but nothing guarantees it, so the forms running at once (the caller, its callee, the
// callee's callee...) may together hold at most this many nodes: a few megabytes of machine stack
// even when every hand-over is a real call. A call beyond it is a failed call, as a recursive one.
constexpr int kActiveNodeBudget = 32768;
int activeNodes = 0;

// ---- running the nodes -----------------------------------------------------------------------
//
// Each node's runner does its node's work and hands over to the next node's runner, so every
// kind of node has its own jump to the next one (which the processor predicts far better than a
// single dispatch for all). The top of the stack travels in `top`; a push stores the previous top
// (except at the first node, which has none), so a form uses fewer than maxStack entries of the
// stack, which the caller has made sure are there.
//
// Number and Variable nodes are leaves, both read through `operand`. A leaf directly followed by
// its operator is fused with it (the operator's right operand is then exactly that leaf), and so
// are two leaves followed by their operator («x-1», «1/x», «x^2»): one runner instead of two or
// three, and «(x-1)*(x+2)» computes both factors independently. Fused runners skip the nodes
// they cover.

inline double runFrom(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  if (n == end) return top;
  return n->run(n, end, sp, top);
}

// The first node of a form has no previous top to store.
template <bool First>
double pushLeaf(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  if constexpr (!First) *sp++ = top;
  return runFrom(n + 1, end, sp, *n->operand);
}

// The rest of the list after an operation that needs its error checks. Out of line, so that the
// runners' usual path calls nothing and needs no registers saved.
template <Arith A>
[[gnu::noinline]] double continueChecked(const CodeNode* n, const CodeNode* end, double* sp, double a, double b) {
  return runFrom(n, end, sp, arith<A>(a, b));
}

template <Arith A>
double stackOperator(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  const double a = *--sp;
  double r = 0;
  if (quickArith<A>(a, top, r)) [[likely]]
    return runFrom(n + 1, end, sp, r);
  return continueChecked<A>(n + 1, end, sp, a, top);
}

template <Arith A>
double leafOperator(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  const double b = *n->operand;
  double r = 0;
  if (quickArith<A>(top, b, r)) [[likely]]
    return runFrom(n + 2, end, sp, r);
  return continueChecked<A>(n + 2, end, sp, top, b);
}

template <Arith A, bool First>
double leafPair(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  if constexpr (!First) *sp++ = top;
  const double a = *n->operand;
  const double b = A == Arith::Square || A == Arith::Cube ? 0 : *n[1].operand;  // the 2 or 3 is known
  double r = 0;
  if (quickArith<A>(a, b, r)) [[likely]]
    return runFrom(n + 3, end, sp, r);
  return continueChecked<A>(n + 3, end, sp, a, b);
}

// Two leaves, their operator, and the stack operator that takes the pair's value as its right
// operand and the previous top as its left one: «(x-1)*(x+2)» as two runners, with no push.
template <Arith Inner, Arith Outer>
double pairOperator(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  const double a = *n->operand;
  const double b = Inner == Arith::Square || Inner == Arith::Cube ? 0 : *n[1].operand;
  double inner = 0;
  if (!quickArith<Inner>(a, b, inner)) [[unlikely]]
    inner = arith<Inner>(a, b);
  double r = 0;
  if (quickArith<Outer>(top, inner, r)) [[likely]]
    return runFrom(n + 4, end, sp, r);
  return continueChecked<Outer>(n + 4, end, sp, top, inner);
}

template <int B>
double builtinNode(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  return runFrom(n + 1, end, sp, builtin<B>(top));
}

double runForm(const CompiledExpr& form, int base) {
  return form.first->run(form.first, form.first + form.count, valueStack + base, 0);
}

// A call of `function` from a running form whose values end at `base`.
double runCalled(int function, int base) {
  const CompiledExpr& form = compiledForms[function];
  const uint32_t bit = uint32_t{1} << function;
  if (form.first == nullptr) [[unlikely]]
    return callFault(function);
  if ((activeFunctions & bit) != 0 || base + form.maxStack > kValueStackSize || callsLeft <= 0 ||
      activeNodes + form.count > kActiveNodeBudget) [[unlikely]] {
    const bool stoppedBefore = callsLeft < 0;  // then the flag is set already
    callsLeft = -1;                            // no further calls in this evaluation
    return stoppedBefore ? 0 : callFault(function);
  }
  --callsLeft;
  activeFunctions |= bit;
  activeNodes += form.count;
  const double r = runForm(form, base);
  activeNodes -= form.count;
  activeFunctions &= ~bit;
  return r;
}

// Pops the argument into the callee's parameter variable, runs the callee above our values and
// gives the parameter its value back.
double callNode(const CodeNode* n, const CodeNode* end, double* sp, double top) {
  const int function = n->index;
  const int parameter = parameterVariables[function];
  const double saved = variableValues[parameter];
  const int16_t depth = stackDepth;
  variableValues[parameter] = top;
  stackDepth = static_cast<int16_t>(sp - valueStack);
  const double r = runCalled(function, stackDepth);
  stackDepth = depth;
  variableValues[parameter] = saved;
  return runFrom(n + 1, end, sp, r);
}

// Runner tables, indexed by Arith and by builtin index.
constexpr NodeRunner kStackOperators[] = {
    stackOperator<Arith::Add>, stackOperator<Arith::Sub>, stackOperator<Arith::Mul>, stackOperator<Arith::Div>,
    stackOperator<Arith::Pow>, stackOperator<Arith::Square>, stackOperator<Arith::Cube>};
constexpr NodeRunner kLeafOperators[] = {
    leafOperator<Arith::Add>, leafOperator<Arith::Sub>, leafOperator<Arith::Mul>, leafOperator<Arith::Div>,
    leafOperator<Arith::Pow>, leafOperator<Arith::Square>, leafOperator<Arith::Cube>};
template <bool First>
constexpr NodeRunner kLeafPairs[] = {
    leafPair<Arith::Add, First>, leafPair<Arith::Sub, First>,    leafPair<Arith::Mul, First>,
    leafPair<Arith::Div, First>, leafPair<Arith::Pow, First>,    leafPair<Arith::Square, First>,
    leafPair<Arith::Cube, First>};
template <Arith Inner>
constexpr NodeRunner kPairOperators[] = {  // by the outer operator: + - * / ^
    pairOperator<Inner, Arith::Add>, pairOperator<Inner, Arith::Sub>, pairOperator<Inner, Arith::Mul>,
    pairOperator<Inner, Arith::Div>, pairOperator<Inner, Arith::Pow>};
constexpr const NodeRunner* kPairsThenOperator[] = {  // by the pair's operator, as Arith
    kPairOperators<Arith::Add>, kPairOperators<Arith::Sub>,    kPairOperators<Arith::Mul>,
    kPairOperators<Arith::Div>, kPairOperators<Arith::Pow>,    kPairOperators<Arith::Square>,
    kPairOperators<Arith::Cube>};
constexpr NodeRunner kBuiltins[kBuiltinCount] = {  // ORDER BUILTINS
    builtinNode<0>,  builtinNode<1>,  builtinNode<2>,  builtinNode<3>, builtinNode<4>,
    builtinNode<5>,  builtinNode<6>,  builtinNode<7>,  builtinNode<8>, builtinNode<9>,
    builtinNode<10>, builtinNode<11>, builtinNode<12>, builtinNode<13>, builtinNode<14>};

bool validIndex(int index) { return index >= 0 && index < kFunctionLetters; }

bool isLeaf(const CodeNode& node) { return node.kind == NodeKind::Number || node.kind == NodeKind::Variable; }

bool isOperatorChar(int c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

// A divisor that is a power of two (with its reciprocal in a double's range): dividing by it
// gives the same bits as multiplying by its reciprocal, which is exact.
bool powerOfTwo(double d) {
  int exponent = 0;
  return d > 0 && d <= DBL_MAX && std::frexp(d, &exponent) == 0.5 && exponent >= -1020 && exponent <= 1022;
}

// The operation of an operator node; a power by a right operand that is the number 2 or 3 is
// done by multiplication.
Arith arithOf(char operatorChar, const CodeNode* rightLeaf) {
  switch (operatorChar) {
    case '+': return Arith::Add;
    case '-': return Arith::Sub;
    case '*': return Arith::Mul;
    case '/': return Arith::Div;
    default:
      if (rightLeaf != nullptr && rightLeaf->kind == NodeKind::Number && rightLeaf->number == 2) return Arith::Square;
      if (rightLeaf != nullptr && rightLeaf->kind == NodeKind::Number && rightLeaf->number == 3) return Arith::Cube;
      return Arith::Pow;
  }
}

}  // namespace

int valueStackDepth() { return stackDepth; }

// Nothing else is running when this is called (the engine calls nothing that could call it), so
// the stack is empty and every compiled form fits on it.
double evaluateFunction(int function) {
  if (validIndex(function)) [[likely]] {
    const CompiledExpr& form = compiledForms[function];
    if (form.first != nullptr) [[likely]] {
      if (form.hasCalls) {
        callsLeft = kCallBudget;
        activeFunctions = uint32_t{1} << function;
        activeNodes = form.count;
      }
      return runForm(form, 0);
    }
  }
  return callFault(function);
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
        node.run = i == 0 ? pushLeaf<true> : pushLeaf<false>;
        node.operand = &node.number;
        ++depth;
        break;
      case NodeKind::Variable:
        if (!validIndex(node.index)) return ExpressionError;
        node.run = i == 0 ? pushLeaf<true> : pushLeaf<false>;
        node.operand = &variableValues[node.index];
        ++depth;
        break;
      case NodeKind::Builtin:
        if (node.index < 0 || node.index >= kBuiltinCount || depth < 1) return ExpressionError;
        node.run = kBuiltins[node.index];
        break;
      case NodeKind::Call:
        if (!validIndex(node.index) || depth < 1) return ExpressionError;
        node.run = callNode;
        form.hasCalls = true;
        break;
      case NodeKind::Operator:
        if (!isOperatorChar(node.index) || depth < 2) return ExpressionError;
        node.run = kStackOperators[static_cast<int>(arithOf(static_cast<char>(node.index), nullptr))];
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

  // Fusing, in the order the runners skip nodes. A number divisor that is a power of two is
  // read as its reciprocal by a multiplication; the number before "/" is always fused.
  for (int i = 0; i < form.count; ++i) {
    CodeNode& node = nodes[i];
    if (node.kind == NodeKind::Operator && node.index == '/' && i > 0 && nodes[i - 1].kind == NodeKind::Number &&
        powerOfTwo(nodes[i - 1].number)) {
      nodes[i - 1].reciprocal = 1 / nodes[i - 1].number;
      nodes[i - 1].operand = &nodes[i - 1].reciprocal;
    }
  }
  const auto arithAt = [&](int op, const CodeNode* rightLeaf) {
    if (nodes[op].index == '/' && rightLeaf != nullptr && rightLeaf->operand == &rightLeaf->reciprocal) return Arith::Mul;
    return arithOf(static_cast<char>(nodes[op].index), rightLeaf);
  };
  for (int i = 0; i < form.count;) {
    CodeNode& node = nodes[i];
    const bool leaf = isLeaf(node);
    if (leaf && i + 2 < form.count && isLeaf(nodes[i + 1]) && nodes[i + 2].kind == NodeKind::Operator) {
      const int pair = static_cast<int>(arithAt(i + 2, &nodes[i + 1]));
      if (i > 0 && i + 3 < form.count && nodes[i + 3].kind == NodeKind::Operator) {
        const int outer = static_cast<int>(arithAt(i + 3, nullptr));
        node.run = kPairsThenOperator[pair][outer];
        i += 4;
        continue;
      }
      node.run = i == 0 ? kLeafPairs<true>[pair] : kLeafPairs<false>[pair];
      i += 3;
    } else if (leaf && i + 1 < form.count && nodes[i + 1].kind == NodeKind::Operator) {
      node.run = kLeafOperators[static_cast<int>(arithAt(i + 1, &node))];
      i += 2;
    } else {
      i += 1;
    }
  }
  return CompileOk;
}
