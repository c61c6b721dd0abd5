// The evaluator: runs a function's compiled form on the one value stack, with the variable table,
// calls of other functions, and detection of every math error of the built-ins and "^". Also
// picks, when a form is compiled, how each node is run. Evaluation never allocates.
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "expr/engine_tables.h"
#include "expr/operations.h"

double variableValues[kFunctionLetters] = {};

namespace exprentry {
double valueStack[kValueStackSize] = {};
}  // namespace exprentry

namespace {

using namespace exprops;
using exprentry::valueStack;
int16_t stackDepth = 0;

// Calls have no conditions to stop them, so any function that reaches itself again recurses
// without end: it is caught at its first re-entry. Chains without recursion are at most 26 deep
// but may fan out (a function calling the next one ten times, 26 levels down); the call budget
// keeps one evaluation from running for ages. Either limit uses up the budget, so every call
// still to come in this evaluation gives 0 at once and the unwinding is quick.
constexpr int kCallBudget = 100000;
uint32_t activeFunctions = 0;  // bit k: function k is being evaluated
int callsLeft = 0;
// Calls left for all the evaluations still to come (setCallAllowance), -1: no such limit. It
// bounds a whole picture of evaluations that each stay within their own budget.
int64_t callAllowance = -1;

// Each runner hands over to the next one by a call in tail position. Optimised builds turn those
// into jumps, but nothing guarantees it, so the forms running at once (the caller, its callee, the
// callee's callee...) may together hold at most this many nodes: a few megabytes of machine stack
// even when every hand-over is a real call. A call beyond it is a failed call, as a recursive one.
constexpr int kActiveNodeBudget = 32768;
int activeNodes = 0;

// ---- running the steps -----------------------------------------------------------------------
//
// A form is run as a program of steps, each covering one or more nodes. Each step's runner does
// its work and hands over to the next step's runner, so every kind of step has its own jump to
// the next one (which the processor predicts far better than a single dispatch for all). The
// last step of a form is a runner of its own that returns: there is no end test. The top of the
// stack travels in `top`; a push stores the previous top (except at the first node, which has
// none), so a form uses fewer than maxStack entries of the stack, which the caller has made sure
// are there.
//
// A runner is made for each operation (+ - * / ^ and the two powers done by multiplication) it
// does, since those cost less than a dispatch; built-ins are called through the step (`builtin`,
// `tail`), since each costs more of its own than a call.
//
// Number and Variable nodes are leaves, read through a step's `left` and `right`. A leaf directly
// followed by its operator is one step (the operator's right operand is then exactly that leaf),
// and so are two leaves followed by their operator («x-1», «1/x», «x^2»), and those with the
// stack operator after them («...*(x+2)»). A built-in right after a leaf or one of these
// operators is done by the same step («LN(x)»): the step's tail. A few longer shapes that the
// plotting texts are made of are one step as well (see the runners below). A NEG whose value is
// squared is left out, since (-a)*(-a) is a*a to the bit.

// A built-in of the step. ABS and SQRT cost less than a call and are done in place (the
// operations stay those of the table).
[[gnu::always_inline]] inline double callBuiltin(BuiltinOperation operation, double v) {
  if (operation == kBuiltins[kBuiltinAbs].checked) return std::fabs(v);
  if (operation == kBuiltins[kBuiltinSqrt].checked) return squareRoot(v);
  return operation(v);
}

// The step's tail built-in, if it has one, applied to its result.
[[gnu::always_inline]] inline double tailed(const CodeNode* s, double r) {
  if (s->tail == nullptr) [[likely]]
    return r;
  return callBuiltin(s->tail, r);
}

// The end of every step: the next step or, at the last one, the value. A step that needs more
// leaves than one slot holds takes the next slot too (Slots 2).
template <bool Last, int Slots = 1>
[[gnu::always_inline]] inline double finish(const CodeNode* s, double* sp, double r) {
  if constexpr (Last) {
    return r;
  } else {
    return s[Slots].run(s + Slots, sp, r);
  }
}

// The rest of the program after a step whose quick check failed: its value with every error
// check, given as the operations that make it, then its tail and the steps after it. Out of line
// and shared by all runners, so that their usual path calls nothing and needs no registers saved.
[[gnu::noinline]] double resume(const CodeNode* s, double* sp, double r, bool last, int slots) {
  r = tailed(s, r);
  return last ? r : s[slots].run(s + slots, sp, r);
}

// The end of a step that may have a tail built-in: as finish, with the tail applied first. The
// last step hands its value to its tail by a jump, ABS and SQRT included: then the usual last
// step, without a tail, has nothing between its check and its return (no jump over the tail's
// in-place cases), and one with a tail goes straight to it.
template <bool Last>
[[gnu::always_inline]] inline double finishTailed(const CodeNode* s, double* sp, double r) {
  if constexpr (Last) {
    if (s->tail == nullptr) [[likely]]
      return r;
    return s->tail(r);
  } else {
    return finish<Last>(s, sp, tailed(s, r));
  }
}

// The same after a failed quick check, with the operations of the step.
[[gnu::noinline]] double continueChecked(const CodeNode* s, double* sp, Arith op, double a, double b, bool last) {
  return resume(s, sp, arith(op, a, b), last, 1);
}
// top OUTER (a INNER b)
[[gnu::noinline]] double continuePair(const CodeNode* s, double* sp, Arith inner, Arith outer, double top, double a,
                                      double b, bool last) {
  return resume(s, sp, arith(outer, top, arith(inner, a, b)), last, 1);
}
// (a P b) JOIN (c Q d)
[[gnu::noinline]] double continuePairs(const CodeNode* s, double* sp, Arith p, Arith q, Arith join, double a, double b,
                                       double c, double d, bool last) {
  const double left = arith(p, a, b);
  return resume(s, sp, arith(join, left, arith(q, c, d)), last, 2);
}
// (top J (a P b)) K (c Q d), always the last step
[[gnu::noinline]] double continueTwoPairs(const CodeNode* s, double* sp, const Arith* ops, double top, double a, double b,
                                          double c, double d) {
  const double left = arith(ops[1], top, arith(ops[0], a, b));
  return resume(s, sp, arith(ops[3], left, arith(ops[2], c, d)), true, 2);
}
// (a P b) Q c, always the last step
[[gnu::noinline]] double continueChain(const CodeNode* s, double* sp, Arith p, Arith q, double a, double b, double c) {
  return resume(s, sp, arith(q, arith(p, a, b), c), true, 2);
}

// Where a step's first leaf comes from: a later step pushes the top and reads the leaf; the first
// step of a form has no top to push, and when its leaf is x it has x already, as the top it was
// started with.
enum Start { Later = 0, First = 1, FirstX = 2 };
constexpr int kStarts = 3;

template <int From>
[[gnu::always_inline]] inline double firstLeaf(const CodeNode* s, double*& sp, double top) {
  if constexpr (From == Later) *sp++ = top;
  if constexpr (From == FirstX) return top;
  return *s->left;
}

// The right operand of a leaf operation; the 2 or 3 of a power done by multiplication is known.
template <Arith A>
[[gnu::always_inline]] inline double rightLeaf(const CodeNode* s) {
  return kTraits<A>.knownRight ? 0 : *s->right;
}

// A leaf, «x», «LN(x)».
template <int From, bool Last>
double pushLeaf(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  return finishTailed<Last>(s, sp, a);
}

// A leaf and its built-in as a whole form, «LN(x)»: a jump to the built-in.
template <int From>
double leafBuiltinForm(const CodeNode* s, double* sp, double top) {
  return s->tail(firstLeaf<From>(s, sp, top));
}

// A built-in of the top. As the last step without a tail, it is a jump to the built-in.
template <bool Last>
double builtinStep(const CodeNode* s, double* sp, double top) {
  if constexpr (Last) {
    if (s->tail == nullptr) [[likely]]
      return s->builtin(top);
  }
  return finishTailed<Last>(s, sp, callBuiltin(s->builtin, top));
}

// An operator of the two top values.
template <Arith A, bool Last>
double stackOperator(const CodeNode* s, double* sp, double top) {
  const double a = *--sp;
  double r = 0;
  if (quickArith<A>(a, top, r)) [[likely]]
    return finishTailed<Last>(s, sp, r);
  return continueChecked(s, sp, A, a, top, Last);
}

// A leaf and the operator after it: the top OP the leaf.
template <Arith A, bool Last>
double leafOperator(const CodeNode* s, double* sp, double top) {
  const double b = rightLeaf<A>(s);
  double r = 0;
  if (quickArith<A>(top, b, r)) [[likely]]
    return finishTailed<Last>(s, sp, r);
  return continueChecked(s, sp, A, top, b, Last);
}

// Two leaves and their operator, «x-1», «1/x», «x^2».
template <Arith A, int From, bool Last>
double leafPair(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  const double b = rightLeaf<A>(s);
  double r = 0;
  if (quickArith<A>(a, b, r)) [[likely]]
    return finishTailed<Last>(s, sp, r);
  return continueChecked(s, sp, A, a, b, Last);
}

// Two leaves, their operator, and the stack operator that takes the pair's value as its right
// operand and the previous top as its left one: «...*(x+2)», with no push. Measured at -O3: 0.8 ns
// of 12.5 on «2*SIN(x)+x^3».
template <Arith Inner, Arith Outer, bool Last>
double pairOperator(const CodeNode* s, double* sp, double top) {
  const double a = *s->left;
  const double b = rightLeaf<Inner>(s);
  double inner = 0;
  double r = 0;
  const bool innerOk = quickArith<Inner>(a, b, inner);
  // A pair that is not finite leaves the outer result not finite, so one check covers both.
  constexpr bool oneCheck = kOuterCheckCovers<Inner, Outer>;
  if ((oneCheck || innerOk) && quickArith<Outer>(top, inner, r)) [[likely]]
    return finish<Last>(s, sp, r);
  return continuePair(s, sp, Inner, Outer, top, a, b, Last);
}

// Two leaf pairs and the operator that joins them, «(x-1)*(x+2)», all three of + - * and the
// first at the start of a form: a value that is not finite stays so through each of them, so one
// check of the result covers all three. The second pair's leaves are in the next slot. Measured at
// -O3: 0.7 ns of 3.6 on «(x-1)*(x+2)*(x-3)/(x+4)».
template <Arith P, Arith Q, Arith Join, int From, bool Last>
double pairPair(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  const double b = *s->right;
  const double c = *s[1].left;
  const double d = *s[1].right;
  double left = 0;
  double right = 0;
  double r = 0;
  quickArith<P>(a, b, left);
  quickArith<Q>(c, d, right);
  if (quickArith<Join>(left, right, r)) [[likely]]
    return finish<Last, 2>(s, sp, r);
  return continuePairs(s, sp, P, Q, Join, a, b, c, d, Last);
}

// Two stack operators, each after its leaf pair, ending a form: «...*(x-3)/(x+4)», where the
// pairs and the first stack operator are + - * and the second one may be a division too. One
// check of the result covers all four, with one more for a divisor that is not finite (which a
// quotient would hide). Measured at -O3: 0.4 ns of 3.4 on «(x-1)*(x+2)*(x-3)/(x+4)».
template <Arith P, Arith J, Arith Q, Arith K>
double twoPairOperators(const CodeNode* s, double* sp, double top) {
  const double a = *s->left;
  const double b = *s->right;
  const double c = *s[1].left;
  const double d = *s[1].right;
  double pair = 0;
  double left = 0;
  double right = 0;
  double r = 0;
  quickArith<P>(a, b, pair);
  quickArith<J>(top, pair, left);
  const bool divisorFinite = quickArith<Q>(c, d, right);
  const bool resultFinite = quickArith<K>(left, right, r);
  if (resultFinite && (kTraits<K>.keepsNonFinite || divisorFinite)) [[likely]]
    return r;
  static constexpr Arith kOps[] = {P, J, Q, K};
  return continueTwoPairs(s, sp, kOps, top, a, b, c, d);
}

// A whole form of three leaves, two operators and perhaps a built-in, «LN(x^2+1)», «EXP(-x^2/2)»:
// one step. The third leaf is in the next slot. Measured at -O3: 0.5 ns of 4.9 on «EXP(-x^2/2)»,
// 0.4 ns of 4.2 on «LN(x^2+1)».
constexpr Arith kChainFirst[] = {Arith::Add, Arith::Sub, Arith::Mul, Arith::Div, Arith::Square};
constexpr int kChainFirsts = static_cast<int>(std::size(kChainFirst));
constexpr int kChainSeconds = kFiniteAriths;  // Add, Sub, Mul, Div

template <Arith P, Arith Q, int From>
double leafChain(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  const double b = rightLeaf<P>(s);
  const double c = *s[1].left;
  double t = 0;
  double r = 0;
  if (quickArith<P>(a, b, t) && quickArith<Q>(t, c, r)) [[likely]]
    return finishTailed<true>(s, sp, r);
  return continueChain(s, sp, P, Q, a, b, c);
}

// A built-in whose value is the right operand of the stack operator after it, «2*SIN(x)»,
// «...*COS(3*x)»: the leaf pair, the built-in and the operator as one step, with no push. Measured
// at -O3: 0.2 to 0.5 ns of 22 on «TANH(x)*COS(3*x)».
template <Arith J, bool Last>
[[gnu::always_inline]] inline double joinTop(const CodeNode* s, double* sp, double top, double v) {
  double r = 0;
  if (quickArith<J>(top, v, r)) [[likely]]
    return finish<Last>(s, sp, r);
  return continueChecked(s, sp, J, top, v, Last);
}

template <Arith A, Arith J, bool Last>
double pairBuiltinJoin(const CodeNode* s, double* sp, double top) {
  const double a = *s->left;
  const double b = rightLeaf<A>(s);
  double inner = 0;
  if (!quickArith<A>(a, b, inner)) [[unlikely]]
    inner = arith(A, a, b);
  return joinTop<J, Last>(s, sp, top, callBuiltin(s->builtin, inner));
}

// Two leaves, a built-in of the second and the operator that joins them, «2*SIN(x)», as one step.
// Measured at -O3: 0.45 ns of 11.7 on «2*SIN(x)+x^3».
// The first leaf is read after the built-in's call, from where it lies, so that no value has to
// be kept on the machine stack across the call.
template <int From, Arith J, bool Last>
double leafLeafBuiltin(const CodeNode* s, double* sp, double top) {
  if constexpr (From == Later) *sp++ = top;
  const double v = callBuiltin(s->builtin, *s->right);
  return joinTop<J, Last>(s, sp, *s->left, v);
}

// A leaf, its built-in and the operator with the leaf after them, «SIN(x)/x», as one step. Measured
// at -O3: 0.03 to 0.6 ns of 11 on «SIN(x)/x».
template <int From, Arith A, bool Last>
double leafBuiltinLeafOp(const CodeNode* s, double* sp, double top) {
  const double v = callBuiltin(s->builtin, firstLeaf<From>(s, sp, top));
  const double b = rightLeaf<A>(s);
  double r = 0;
  if (quickArith<A>(v, b, r)) [[likely]]
    return finish<Last>(s, sp, r);
  return continueChecked(s, sp, A, v, b, Last);
}
// Every form is started with x as the top (see Start).
double runForm(const CompiledExpr& form, int base) {
  return form.first->run(form.first, valueStack + base, variableValues[kVariableX]);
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
template <bool Last>
double callStep(const CodeNode* s, double* sp, double top) {
  const int function = s->callee;
  const int parameter = parameterVariables[function];
  const double saved = variableValues[parameter];
  const int16_t depth = stackDepth;
  variableValues[parameter] = top;
  stackDepth = static_cast<int16_t>(sp - valueStack);
  const double r = runCalled(function, stackDepth);
  stackDepth = depth;
  variableValues[parameter] = saved;
  return finish<Last>(s, sp, r);
}

// Where evaluateFunction starts each function: the first step of its form; for a form with
// calls a step that sets the limits of one evaluation first; for no form one that fails.
double noFormStep(const CodeNode* s, double*, double) { return callFault(s->callee); }

CodeNode callEntries[kFunctionLetters] = {};
const CodeNode noForm = {.run = noFormStep};

constexpr std::array<const CodeNode*, kFunctionLetters> noForms() {
  std::array<const CodeNode*, kFunctionLetters> all = {};
  for (const CodeNode*& entry : all) entry = &noForm;
  return all;
}
}  // namespace

std::array<const CodeNode*, kFunctionLetters> exprentry::formEntries = noForms();

namespace {
using exprentry::formEntries;

double enterWithCalls(const CodeNode* s, double* sp, double x) {
  const int function = s->callee;
  const CompiledExpr& form = compiledForms[function];
  activeFunctions = uint32_t{1} << function;
  activeNodes = form.count;
  if (callAllowance < 0) [[likely]] {
    callsLeft = kCallBudget;
    return form.first->run(form.first, sp, x);
  }
  const int budget = callAllowance < kCallBudget ? static_cast<int>(callAllowance) : kCallBudget;
  callsLeft = budget;
  const double r = form.first->run(form.first, sp, x);
  callAllowance -= callsLeft < 0 ? budget : budget - callsLeft;
  return r;
}

// ---- runner tables ---------------------------------------------------------------------------
//
// table<N>(make) is the array of make.operator()<I>() for I = 0 .. N-1; nested, it indexes the
// runners of a family by their template parameters in order: Last first, then as each says.

template <std::size_t N, class Make>
constexpr auto table(Make make) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array{make.template operator()<I>()...};
  }(std::make_index_sequence<N>{});
}

constexpr int kAriths = kArithCount;           // Add, Sub, Mul, Div, Pow, Square, Cube
constexpr int kStackAriths = kOperatorAriths;  // the ones a stack operator can be: + - * / ^
constexpr int kJoinables = kKeepingAriths;     // + - *, which keep a value that is not finite so
constexpr int kSecondJoins = kFiniteAriths;    // + - * /


// [Last][From]
constexpr auto kPush = table<2>([]<std::size_t L>() {
  return table<kStarts>([]<std::size_t F>() -> StepRunner { return pushLeaf<F, L>; });
});
// [From - First]
constexpr StepRunner kLeafBuiltinForm[2] = {leafBuiltinForm<First>, leafBuiltinForm<FirstX>};
constexpr StepRunner kBuiltinStep[2] = {builtinStep<false>, builtinStep<true>};
constexpr StepRunner kCall[2] = {callStep<false>, callStep<true>};
// [Last][operator]
constexpr auto kStack = table<2>([]<std::size_t L>() {
  return table<kStackAriths>([]<std::size_t A>() -> StepRunner { return stackOperator<Arith(A), L>; });
});
constexpr auto kLeafOp = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t A>() -> StepRunner { return leafOperator<Arith(A), L>; });
});
// [Last][operator][From]
constexpr auto kLeafPair = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t A>() {
    return table<kStarts>([]<std::size_t F>() -> StepRunner { return leafPair<Arith(A), F, L>; });
  });
});
// [Last][pair][stack operator]
constexpr auto kPairOperator = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t I>() {
    return table<kStackAriths>([]<std::size_t O>() -> StepRunner { return pairOperator<Arith(I), Arith(O), L>; });
  });
});
// [Last][From - First][first pair][second pair][join]
constexpr auto kPairPair = table<2>([]<std::size_t L>() {
  return table<2>([]<std::size_t F>() {
    return table<kJoinables>([]<std::size_t P>() {
      return table<kJoinables>([]<std::size_t Q>() {
        return table<kJoinables>(
            []<std::size_t J>() -> StepRunner { return pairPair<Arith(P), Arith(Q), Arith(J), F + First, L>; });
      });
    });
  });
});
// [first pair][first stack operator][second pair][second stack operator]
constexpr auto kTwoPairs = table<kJoinables>([]<std::size_t P>() {
  return table<kJoinables>([]<std::size_t J>() {
    return table<kJoinables>([]<std::size_t Q>() {
      return table<kSecondJoins>(
          []<std::size_t K>() -> StepRunner { return twoPairOperators<Arith(P), Arith(J), Arith(Q), Arith(K)>; });
    });
  });
});
// [From - First][first operator, kChainFirst][second operator]
constexpr auto kLeafChain = table<2>([]<std::size_t F>() {
  return table<kChainFirsts>([]<std::size_t P>() {
    return table<kChainSeconds>([]<std::size_t Q>() -> StepRunner { return leafChain<kChainFirst[P], Arith(Q), F + First>; });
  });
});
// [Last][pair][join]
constexpr auto kPairBuiltinJoin = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t A>() {
    return table<kSecondJoins>([]<std::size_t J>() -> StepRunner { return pairBuiltinJoin<Arith(A), Arith(J), L>; });
  });
});
// [Last][From][join]
constexpr auto kLeafLeafBuiltin = table<2>([]<std::size_t L>() {
  return table<kStarts>([]<std::size_t F>() {
    return table<kSecondJoins>([]<std::size_t J>() -> StepRunner { return leafLeafBuiltin<F, Arith(J), L>; });
  });
});
// [Last][From][operator]
constexpr auto kLeafBuiltinLeafOp = table<2>([]<std::size_t L>() {
  return table<kStarts>([]<std::size_t F>() {
    return table<kAriths>([]<std::size_t A>() -> StepRunner { return leafBuiltinLeafOp<F, Arith(A), L>; });
  });
});

// The row of an operation in kChainFirst, -1 for none.
int chainFirstRow(Arith a) {
  for (int p = 0; p < kChainFirsts; ++p)
    if (kChainFirst[p] == a) return p;
  return -1;
}
bool validIndex(int index) { return index >= 0 && index < kFunctionLetters; }

// Where a step reads a leaf; `divisor`: the leaf is the right operand of a division, read as
// its reciprocal when that is a multiplication.
const double* leafValue(CodeNode& leaf, bool divisor) {
  if (leaf.kind == NodeKind::Variable) return &variableValues[leaf.index];
  if (divisor && powerOfTwo(leaf.number)) {
    leaf.reciprocal = 1 / leaf.number;
    return &leaf.reciprocal;
  }
  return &leaf.number;
}

}  // namespace

int valueStackDepth() { return stackDepth; }

void resetEvaluatorState() {
  for (double& value : variableValues) value = 0;
  for (double& entry : valueStack) entry = 0;
  stackDepth = 0;
  activeFunctions = 0;
  callsLeft = 0;
  activeNodes = 0;
  callAllowance = -1;
  mathFaultFlag = 0;
}

// Nothing else is running when this is called (the engine calls nothing that could call it), so
// the stack is empty and every compiled form fits on it.
void setCallAllowance(int64_t calls) { callAllowance = calls < 0 ? -1 : calls; }
int64_t callAllowanceLeft() { return callAllowance; }

double evaluateFunction(int function) {
  if (static_cast<unsigned>(function) < kFunctionLetters) [[likely]] {
    const CodeNode* const entry = formEntries[function];
    return entry->run(entry, valueStack, variableValues[kVariableX]);
  }
  return callFault(function);
}

void updateFormEntry(int function) {
  if (!validIndex(function)) return;
  const CompiledExpr& form = compiledForms[function];
  if (form.first == nullptr) {
    formEntries[function] = &noForm;
  } else if (form.hasCalls) {
    callEntries[function].run = enterWithCalls;
    callEntries[function].callee = static_cast<int16_t>(function);
    formEntries[function] = &callEntries[function];
  } else {
    formEntries[function] = form.first;
  }
}

CompileStatus prepareCompiledForm(CompiledExpr& form) {
  CodeNode* const nodes = form.first;
  const int count = form.count;
  int depth = 0;
  int most = 0;
  for (int i = 0; i < count; ++i) {
    CodeNode& node = nodes[i];
    node.next = i + 1 < count ? &nodes[i + 1] : nullptr;
    switch (node.kind) {
      case NodeKind::Number:
        ++depth;
        break;
      case NodeKind::Variable:
        if (!validIndex(node.index)) return ExpressionError;
        ++depth;
        break;
      case NodeKind::Builtin:
        if (node.index < 0 || node.index >= kBuiltinCount || depth < 1) return ExpressionError;
        break;
      case NodeKind::Call:
        if (!validIndex(node.index) || depth < 1) return ExpressionError;
        form.hasCalls = true;
        break;
      case NodeKind::Operator:
        if (!isOperatorChar(node.index) || depth < 2) return ExpressionError;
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

  // The steps, in node order. They go into the step fields of nodes 0, 1, ..., which the
  // choice reads nothing from; every step covers at least one node, and a step of two slots
  // at least three.
  const auto after = [&](int i) {  // the node that follows node i, NEGs left out skipped
    int j = i + 1;
    if (j < count && squaredNeg(nodes, count, j)) ++j;
    return j;
  };
  const auto is = [&](int i, NodeKind kind) { return i < count && nodes[i].kind == kind; };
  const auto leafAt = [&](int i) { return i < count && isLeaf(nodes[i]); };
  // The operation of operator node `op`, whose right operand is leaf node `rightLeaf` (-1: none).
  const auto op = [&](int at, int rightLeaf) {
    return static_cast<int>(arithOf(nodes[at], rightLeaf >= 0 ? &nodes[rightLeaf] : nullptr));
  };
  const auto operatorBelow = [&](int at, int rightLeaf, int limit) { return is(at, NodeKind::Operator) && op(at, rightLeaf) < limit; };
  // Where leaf node `at` is read from; `forOperator`: the operator node it is the right operand of.
  const auto leaf = [&](int at, int forOperator) {
    return leafValue(nodes[at], forOperator >= 0 && writtenAs(nodes[forOperator], Arith::Div));
  };
  int k = 0;
  for (int i = 0; i < count; ++k) {
    CodeNode& step = nodes[k];
    step.left = nullptr;
    step.right = nullptr;
    step.callee = 0;
    step.builtin = nullptr;
    step.tail = nullptr;
    const bool first = i == 0;
    const bool isX = nodes[i].kind == NodeKind::Variable && nodes[i].index == kVariableX;
    const int from = !first ? Later : isX ? FirstX : First;
    const int i1 = after(i);
    const int i2 = i1 < count ? after(i1) : count;
    const int i3 = i2 < count ? after(i2) : count;
    const int i4 = i3 < count ? after(i3) : count;
    const int i5 = i4 < count ? after(i4) : count;
    const int i6 = i5 < count ? after(i5) : count;
    const int i7 = i6 < count ? after(i6) : count;
    // A built-in after node `end - 1` becomes the step's tail.
    const auto takeTail = [&](int& end) {
      if (!is(end, NodeKind::Builtin)) return;
      step.tail = kBuiltins[nodes[end].index].checked;
      end = after(end);
    };
    int end = count;
    if (first && leafAt(i) && leafAt(i1) && operatorBelow(i2, i1, kJoinables) && leafAt(i3) && leafAt(i4) &&
        operatorBelow(i5, i4, kJoinables) && operatorBelow(i6, -1, kJoinables)) {
      // «(x-1)*(x+2)»
      end = after(i6);
      step.run = kPairPair[end >= count][from - First][op(i2, i1)][op(i5, i4)][op(i6, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      nodes[k + 1].left = leaf(i3, -1);
      nodes[k + 1].right = leaf(i4, i5);
      ++k;  // the second slot
    } else if (!first && leafAt(i) && leafAt(i1) && operatorBelow(i2, i1, kJoinables) && operatorBelow(i3, -1, kJoinables) &&
               leafAt(i4) && leafAt(i5) && operatorBelow(i6, i5, kJoinables) && operatorBelow(i7, -1, kSecondJoins) &&
               after(i7) >= count) {
      // «...*(x-3)/(x+4)» at the end
      end = after(i7);
      step.run = kTwoPairs[op(i2, i1)][op(i3, -1)][op(i6, i5)][op(i7, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      nodes[k + 1].left = leaf(i4, -1);
      nodes[k + 1].right = leaf(i5, i6);
      ++k;  // the second slot
    } else if (leafAt(i) && leafAt(i1) && is(i2, NodeKind::Builtin) && operatorBelow(i3, -1, kSecondJoins)) {
      // «2*SIN(x)»
      end = after(i3);
      step.run = kLeafLeafBuiltin[end >= count][from][op(i3, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, -1);
      step.builtin = kBuiltins[nodes[i2].index].checked;
    } else if (!first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && is(i3, NodeKind::Builtin) &&
               operatorBelow(i4, -1, kSecondJoins)) {
      // «...*COS(3*x)»
      end = after(i4);
      step.run = kPairBuiltinJoin[end >= count][op(i2, i1)][op(i4, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      step.builtin = kBuiltins[nodes[i3].index].checked;
    } else if (leafAt(i) && is(i1, NodeKind::Builtin) && leafAt(i2) && is(i3, NodeKind::Operator)) {
      // «SIN(x)/x»
      end = after(i3);
      step.run = kLeafBuiltinLeafOp[end >= count][from][op(i3, i2)];
      step.left = leaf(i, -1);
      step.right = leaf(i2, i3);
      step.builtin = kBuiltins[nodes[i1].index].checked;
    } else if (first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && chainFirstRow(Arith(op(i2, i1))) >= 0 &&
               leafAt(i3) && operatorBelow(i4, i3, kChainSeconds) &&
               (after(i4) >= count || (is(after(i4), NodeKind::Builtin) && after(after(i4)) >= count))) {
      // «LN(x^2+1)» as a whole form
      end = after(i4);
      takeTail(end);
      step.run = kLeafChain[from - First][chainFirstRow(Arith(op(i2, i1)))][op(i4, i3)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      nodes[k + 1].left = leaf(i3, i4);
      ++k;  // the second slot
    } else if (leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator)) {
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      if (!first && operatorBelow(i3, -1, kStackAriths)) {
        end = after(i3);
        step.run = kPairOperator[end >= count][op(i2, i1)][op(i3, -1)];
      } else {
        end = i3;
        takeTail(end);
        step.run = kLeafPair[end >= count][op(i2, i1)][from];
      }
    } else if (leafAt(i) && is(i1, NodeKind::Operator)) {
      step.right = leaf(i, i1);
      end = i2;
      takeTail(end);
      step.run = kLeafOp[end >= count][op(i1, i)];
    } else if (leafAt(i)) {
      step.left = leaf(i, -1);
      end = i1;
      takeTail(end);
      step.run = end >= count && step.tail != nullptr ? kLeafBuiltinForm[from - First] : kPush[end >= count][from];
    } else if (is(i, NodeKind::Builtin)) {
      step.builtin = kBuiltins[nodes[i].index].checked;
      end = i1;
      takeTail(end);
      step.run = kBuiltinStep[end >= count];
    } else if (is(i, NodeKind::Operator)) {
      end = i1;
      takeTail(end);
      step.run = kStack[end >= count][op(i, -1)];
    } else {  // a call
      step.callee = nodes[i].index;
      end = i1;
      step.run = kCall[end >= count];
    }
    i = end;
  }
  return CompileOk;
}
