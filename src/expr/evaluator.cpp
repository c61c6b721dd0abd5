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
// Number and Variable nodes are leaves, read through a step's `left` and `right`. A leaf directly
// followed by its operator is one step (the operator's right operand is then exactly that leaf),
// and so are two leaves followed by their operator («x-1», «1/x», «x^2»); two leaves, their
// operator and the stack operator after them («(x-1)*(x+2)») are one step too. A built-in right
// after a leaf or one of these operators is done by the same step («LN(x)», «EXP(x^2/2)»): the
// step's tail, kNoTail when there is none. A NEG whose value is squared is left out, since
// (-a)*(-a) is a*a to the bit.

constexpr int kNoTail = -1;
constexpr int kTails = kBuiltinCount + 1;  // tail index: 0 for none, 1 + the built-in's index

// The end of every step: the tail built-in, then the next step or, at the last one, the value.
// A step that needs more leaves than one slot holds takes the next slot too (Slots 2).
template <int Tail, bool Last, int Slots = 1>
[[gnu::always_inline]] inline double finish(const CodeNode* s, double* sp, double r) {
  if constexpr (Tail != kNoTail) r = builtin<Tail>(r);
  if constexpr (Last) {
    return r;
  } else {
    return s[Slots].run(s + Slots, sp, r);
  }
}

// The rest of the program after an operation that needs its error checks. Out of line, so that
// the runners' usual path calls nothing and needs no registers saved.
template <Arith A, int Tail, bool Last>
[[gnu::noinline]] double continueChecked(const CodeNode* s, double* sp, double a, double b) {
  return finish<Tail, Last>(s, sp, arith<A>(a, b));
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

template <int From, int Tail, bool Last>
double pushLeaf(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  return finish<Tail, Last>(s, sp, a);
}

template <Arith A, int Tail, bool Last>
double stackOperator(const CodeNode* s, double* sp, double top) {
  const double a = *--sp;
  double r = 0;
  if (quickArith<A>(a, top, r)) [[likely]]
    return finish<Tail, Last>(s, sp, r);
  return continueChecked<A, Tail, Last>(s, sp, a, top);
}

template <Arith A, int Tail, bool Last>
double leafOperator(const CodeNode* s, double* sp, double top) {
  const double b = A == Arith::Square || A == Arith::Cube ? 0 : *s->right;  // the 2 or 3 is known
  double r = 0;
  if (quickArith<A>(top, b, r)) [[likely]]
    return finish<Tail, Last>(s, sp, r);
  return continueChecked<A, Tail, Last>(s, sp, top, b);
}

template <Arith A, int From, int Tail, bool Last>
double leafPair(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  const double b = A == Arith::Square || A == Arith::Cube ? 0 : *s->right;
  double r = 0;
  if (quickArith<A>(a, b, r)) [[likely]]
    return finish<Tail, Last>(s, sp, r);
  return continueChecked<A, Tail, Last>(s, sp, a, b);
}

// Two leaves, their operator, and the stack operator that takes the pair's value as its right
// operand and the previous top as its left one: «(x-1)*(x+2)» as two steps, with no push.
template <Arith A>
constexpr bool kFiniteCheck = A == Arith::Add || A == Arith::Sub || A == Arith::Mul || A == Arith::Div;
template <Arith A>
constexpr bool kKeepsNonFinite = A == Arith::Add || A == Arith::Sub || A == Arith::Mul;  // inf or NaN in, inf or NaN out

// The pair checked on its own, then the stack operator.
template <Arith Inner, Arith Outer, bool Last>
[[gnu::noinline]] double continuePair(const CodeNode* s, double* sp, double top, double a, double b) {
  return finish<kNoTail, Last>(s, sp, arith<Outer>(top, arith<Inner>(a, b)));
}

template <Arith Inner, Arith Outer, bool Last>
double pairOperator(const CodeNode* s, double* sp, double top) {
  const double a = *s->left;
  const double b = Inner == Arith::Square || Inner == Arith::Cube ? 0 : *s->right;
  if constexpr (kFiniteCheck<Inner> && kKeepsNonFinite<Outer>) {
    // A pair that is not finite leaves the outer result not finite, so one check covers both.
    double inner = 0;
    double r = 0;
    quickArith<Inner>(a, b, inner);
    if (quickArith<Outer>(top, inner, r)) [[likely]]
      return finish<kNoTail, Last>(s, sp, r);
    return continuePair<Inner, Outer, Last>(s, sp, top, a, b);
  } else {
    double inner = 0;
    if (!quickArith<Inner>(a, b, inner)) [[unlikely]]
      inner = arith<Inner>(a, b);
    double r = 0;
    if (quickArith<Outer>(top, inner, r)) [[likely]]
      return finish<kNoTail, Last>(s, sp, r);
    return continueChecked<Outer, kNoTail, Last>(s, sp, top, inner);
  }
}

// Two leaf pairs and the operator that joins them, «(x-1)*(x+2)», all three of + - *: a value that
// is not finite stays so through each of them, so one check of the result covers all three. The
// second pair's leaves are in the next slot.
template <Arith P, Arith Q, Arith Join, bool Last>
[[gnu::noinline]] double continuePairs(const CodeNode* s, double* sp, double a, double b, double c, double d) {
  const double left = arith<P>(a, b);
  return finish<kNoTail, Last, 2>(s, sp, arith<Join>(left, arith<Q>(c, d)));
}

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
    return finish<kNoTail, Last, 2>(s, sp, r);
  return continuePairs<P, Q, Join, Last>(s, sp, a, b, c, d);
}

// Two stack operators, each after its leaf pair: «...*(x-3)/(x+4)», where the pairs and the first
// stack operator are + - * and the second one may be a division too. One check of the result
// covers all four, with one more for a divisor that is not finite (which a quotient would hide).
template <Arith P, Arith J, Arith Q, Arith K, bool Last>
[[gnu::noinline]] double continueTwoPairs(const CodeNode* s, double* sp, double top, double a, double b, double c,
                                          double d) {
  const double left = arith<J>(top, arith<P>(a, b));
  return finish<kNoTail, Last, 2>(s, sp, arith<K>(left, arith<Q>(c, d)));
}

template <Arith P, Arith J, Arith Q, Arith K, bool Last>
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
  if (resultFinite && (K != Arith::Div || divisorFinite)) [[likely]]
    return finish<kNoTail, Last, 2>(s, sp, r);
  return continueTwoPairs<P, J, Q, K, Last>(s, sp, top, a, b, c, d);
}

// A whole form of three leaves, two operators and perhaps a built-in, «LN(x^2+1)», «EXP(-x^2/2)»:
// one step. The third leaf is in the next slot.
constexpr Arith kChainFirst[] = {Arith::Add, Arith::Sub, Arith::Mul, Arith::Div, Arith::Square};
constexpr int kChainFirsts = 5;
constexpr int kChainSeconds = 4;  // Add, Sub, Mul, Div

template <Arith P, Arith Q, int Tail>
[[gnu::noinline]] double continueChain(const CodeNode* s, double* sp, double a, double b, double c) {
  return finish<Tail, true>(s, sp, arith<Q>(arith<P>(a, b), c));
}

template <Arith P, Arith Q, int From, int Tail>
double leafChain(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  const double b = P == Arith::Square ? 0 : *s->right;
  const double c = *s[1].left;
  double t = 0;
  double r = 0;
  if (quickArith<P>(a, b, t) && quickArith<Q>(t, c, r)) [[likely]]
    return finish<Tail, true>(s, sp, r);
  return continueChain<P, Q, Tail>(s, sp, a, b, c);
}

// A built-in whose value is the right operand of the stack operator after it, «2*SIN(x)»,
// «...*COS(3*x)»: the leaf or leaf pair, the built-in and the operator as one step, with no push.
template <Arith J, bool Last>
[[gnu::always_inline]] inline double joinTop(const CodeNode* s, double* sp, double top, double v) {
  double r = 0;
  if (quickArith<J>(top, v, r)) [[likely]]
    return finish<kNoTail, Last>(s, sp, r);
  return continueChecked<J, kNoTail, Last>(s, sp, top, v);
}

template <int B, Arith J, bool Last>
double leafBuiltinJoin(const CodeNode* s, double* sp, double top) {
  return joinTop<J, Last>(s, sp, top, builtin<B>(*s->left));
}

template <Arith A, int B, Arith J, bool Last>
double pairBuiltinJoin(const CodeNode* s, double* sp, double top) {
  const double a = *s->left;
  const double b = A == Arith::Square || A == Arith::Cube ? 0 : *s->right;
  double inner = 0;
  if (!quickArith<A>(a, b, inner)) [[unlikely]]
    inner = arith<A>(a, b);
  return joinTop<J, Last>(s, sp, top, builtin<B>(inner));
}

// Two leaves, a built-in of the second and the operator that joins them, «2*SIN(x)», as one step.
template <int From, int B, Arith J, bool Last>
double leafLeafBuiltin(const CodeNode* s, double* sp, double top) {
  const double a = firstLeaf<From>(s, sp, top);
  return joinTop<J, Last>(s, sp, a, builtin<B>(*s->right));
}

// A leaf, its built-in and the operator with the leaf after them, «SIN(x)/x», as one step.
template <int From, int B, Arith A, bool Last>
double leafBuiltinLeafOp(const CodeNode* s, double* sp, double top) {
  const double v = builtin<B>(firstLeaf<From>(s, sp, top));
  const double b = A == Arith::Square || A == Arith::Cube ? 0 : *s->right;
  double r = 0;
  if (quickArith<A>(v, b, r)) [[likely]]
    return finish<kNoTail, Last>(s, sp, r);
  return continueChecked<A, kNoTail, Last>(s, sp, v, b);
}

template <int B, int Tail, bool Last>
double builtinStep(const CodeNode* s, double* sp, double top) {
  return finish<Tail, Last>(s, sp, builtin<B>(top));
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
  return finish<kNoTail, Last>(s, sp, r);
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
// Indexed [Last] first, then by Arith (7), Start (3), tail (kTails) or built-in index as the
// runner takes them.

constexpr int kAriths = 7;  // Add, Sub, Mul, Div, Pow, Square, Cube
constexpr int kStackAriths = 5;  // the ones a stack operator can be: + - * / ^
using Tails = std::make_index_sequence<kTails>;
using TailRow = std::array<StepRunner, kTails>;

constexpr int tailOf(std::size_t t) { return static_cast<int>(t) - 1; }

template <int From, bool Last, std::size_t... T>
constexpr TailRow pushRow(std::index_sequence<T...>) { return {pushLeaf<From, tailOf(T), Last>...}; }
template <Arith A, bool Last, std::size_t... T>
constexpr TailRow stackRow(std::index_sequence<T...>) { return {stackOperator<A, tailOf(T), Last>...}; }
template <Arith A, bool Last, std::size_t... T>
constexpr TailRow leafOpRow(std::index_sequence<T...>) { return {leafOperator<A, tailOf(T), Last>...}; }
template <Arith A, int From, bool Last, std::size_t... T>
constexpr TailRow pairRow(std::index_sequence<T...>) { return {leafPair<A, From, tailOf(T), Last>...}; }
template <int B, bool Last, std::size_t... T>
constexpr TailRow builtinRow(std::index_sequence<T...>) { return {builtinStep<B, tailOf(T), Last>...}; }

template <bool Last, std::size_t... I>
constexpr auto stackTable(std::index_sequence<I...>) { return std::array{stackRow<static_cast<Arith>(I), Last>(Tails{})...}; }
template <bool Last, std::size_t... I>
constexpr auto leafOpTable(std::index_sequence<I...>) { return std::array{leafOpRow<static_cast<Arith>(I), Last>(Tails{})...}; }
template <bool Last, std::size_t... I>
constexpr auto pairTable(std::index_sequence<I...>) {
  return std::array{std::array{pairRow<static_cast<Arith>(I), Later, Last>(Tails{}),
                               pairRow<static_cast<Arith>(I), First, Last>(Tails{}),
                               pairRow<static_cast<Arith>(I), FirstX, Last>(Tails{})}...};
}
template <bool Last, std::size_t... I>
constexpr auto builtinTable(std::index_sequence<I...>) { return std::array{builtinRow<static_cast<int>(I), Last>(Tails{})...}; }
template <Arith Inner, bool Last, std::size_t... O>
constexpr auto pairOperatorRow(std::index_sequence<O...>) { return std::array<StepRunner, kStackAriths>{pairOperator<Inner, static_cast<Arith>(O), Last>...}; }
template <bool Last, std::size_t... I>
constexpr auto pairOperatorTable(std::index_sequence<I...>) {
  return std::array{pairOperatorRow<static_cast<Arith>(I), Last>(std::make_index_sequence<kStackAriths>{})...};
}

constexpr std::array<TailRow, kStarts> kPush[2] = {
    {pushRow<Later, false>(Tails{}), pushRow<First, false>(Tails{}), pushRow<FirstX, false>(Tails{})},
    {pushRow<Later, true>(Tails{}), pushRow<First, true>(Tails{}), pushRow<FirstX, true>(Tails{})}};
constexpr auto kStack = std::array{stackTable<false>(std::make_index_sequence<kAriths>{}),
                                   stackTable<true>(std::make_index_sequence<kAriths>{})};
constexpr auto kLeafOp = std::array{leafOpTable<false>(std::make_index_sequence<kAriths>{}),
                                    leafOpTable<true>(std::make_index_sequence<kAriths>{})};
constexpr auto kLeafPair = std::array{pairTable<false>(std::make_index_sequence<kAriths>{}),
                                      pairTable<true>(std::make_index_sequence<kAriths>{})};
constexpr auto kPairOperator = std::array{pairOperatorTable<false>(std::make_index_sequence<kAriths>{}),
                                          pairOperatorTable<true>(std::make_index_sequence<kAriths>{})};
// ORDER BUILTINS
constexpr auto kBuiltin = std::array{builtinTable<false>(std::make_index_sequence<kBuiltinCount>{}),
                                     builtinTable<true>(std::make_index_sequence<kBuiltinCount>{})};
constexpr StepRunner kCall[2] = {callStep<false>, callStep<true>};

// [Last][From][first pair][second pair][join], each of + - * (Arith 0 to 2).
constexpr int kJoinables = 3;
using PairPairRow = std::array<StepRunner, kJoinables>;
template <Arith F, Arith S, int From, bool Last, std::size_t... J>
constexpr PairPairRow pairPairRow(std::index_sequence<J...>) { return {pairPair<F, S, static_cast<Arith>(J), From, Last>...}; }
template <Arith F, int From, bool Last, std::size_t... S>
constexpr auto pairPairSecond(std::index_sequence<S...>) {
  return std::array{pairPairRow<F, static_cast<Arith>(S), From, Last>(std::make_index_sequence<kJoinables>{})...};
}
template <int From, bool Last, std::size_t... F>
constexpr auto pairPairFirst(std::index_sequence<F...>) {
  return std::array{pairPairSecond<static_cast<Arith>(F), From, Last>(std::make_index_sequence<kJoinables>{})...};
}
template <bool Last>
constexpr auto pairPairTable() {
  constexpr auto three = std::make_index_sequence<kJoinables>{};
  return std::array{pairPairFirst<Later, Last>(three), pairPairFirst<First, Last>(three), pairPairFirst<FirstX, Last>(three)};
}
constexpr auto kPairPair = std::array{pairPairTable<false>(), pairPairTable<true>()};

// [Last][first pair][first stack operator][second pair][second stack operator]
constexpr int kSecondJoins = 4;  // + - * /
template <Arith P, Arith J, Arith Q, bool Last, std::size_t... K>
constexpr auto twoPairsK(std::index_sequence<K...>) {
  return std::array<StepRunner, kSecondJoins>{twoPairOperators<P, J, Q, static_cast<Arith>(K), Last>...};
}
template <Arith P, Arith J, bool Last, std::size_t... Q>
constexpr auto twoPairsQ(std::index_sequence<Q...>) {
  return std::array{twoPairsK<P, J, static_cast<Arith>(Q), Last>(std::make_index_sequence<kSecondJoins>{})...};
}
template <Arith P, bool Last, std::size_t... J>
constexpr auto twoPairsJ(std::index_sequence<J...>) {
  return std::array{twoPairsQ<P, static_cast<Arith>(J), Last>(std::make_index_sequence<kJoinables>{})...};
}
template <bool Last, std::size_t... P>
constexpr auto twoPairsP(std::index_sequence<P...>) {
  return std::array{twoPairsJ<static_cast<Arith>(P), Last>(std::make_index_sequence<kJoinables>{})...};
}
constexpr auto kTwoPairs = std::array{twoPairsP<false>(std::make_index_sequence<kJoinables>{}),
                                      twoPairsP<true>(std::make_index_sequence<kJoinables>{})};

// [Last][built-in][join] and [Last][pair][built-in][join], the join one of + - * /;
// [Last][From][built-in][operator].
template <int B, bool Last, std::size_t... J>
constexpr auto leafBuiltinJoinRow(std::index_sequence<J...>) {
  return std::array<StepRunner, kSecondJoins>{leafBuiltinJoin<B, static_cast<Arith>(J), Last>...};
}
template <bool Last, std::size_t... B>
constexpr auto leafBuiltinJoinTable(std::index_sequence<B...>) {
  return std::array{leafBuiltinJoinRow<static_cast<int>(B), Last>(std::make_index_sequence<kSecondJoins>{})...};
}
constexpr auto kLeafBuiltinJoin = std::array{leafBuiltinJoinTable<false>(std::make_index_sequence<kBuiltinCount>{}),
                                             leafBuiltinJoinTable<true>(std::make_index_sequence<kBuiltinCount>{})};
template <int From, int B, bool Last, std::size_t... J>
constexpr auto leafLeafBuiltinRow(std::index_sequence<J...>) {
  return std::array<StepRunner, kSecondJoins>{leafLeafBuiltin<From, B, static_cast<Arith>(J), Last>...};
}
template <int From, bool Last, std::size_t... B>
constexpr auto leafLeafBuiltinBuiltins(std::index_sequence<B...>) {
  return std::array{leafLeafBuiltinRow<From, static_cast<int>(B), Last>(std::make_index_sequence<kSecondJoins>{})...};
}
template <bool Last>
constexpr auto leafLeafBuiltinTable() {
  constexpr auto builtins = std::make_index_sequence<kBuiltinCount>{};
  return std::array{leafLeafBuiltinBuiltins<Later, Last>(builtins), leafLeafBuiltinBuiltins<First, Last>(builtins),
                    leafLeafBuiltinBuiltins<FirstX, Last>(builtins)};
}
constexpr auto kLeafLeafBuiltin = std::array{leafLeafBuiltinTable<false>(), leafLeafBuiltinTable<true>()};
template <Arith A, int B, bool Last, std::size_t... J>
constexpr auto pairBuiltinJoinRow(std::index_sequence<J...>) {
  return std::array<StepRunner, kSecondJoins>{pairBuiltinJoin<A, B, static_cast<Arith>(J), Last>...};
}
template <Arith A, bool Last, std::size_t... B>
constexpr auto pairBuiltinJoinBuiltins(std::index_sequence<B...>) {
  return std::array{pairBuiltinJoinRow<A, static_cast<int>(B), Last>(std::make_index_sequence<kSecondJoins>{})...};
}
template <bool Last, std::size_t... A>
constexpr auto pairBuiltinJoinTable(std::index_sequence<A...>) {
  return std::array{pairBuiltinJoinBuiltins<static_cast<Arith>(A), Last>(std::make_index_sequence<kBuiltinCount>{})...};
}
constexpr auto kPairBuiltinJoin = std::array{pairBuiltinJoinTable<false>(std::make_index_sequence<kAriths>{}),
                                             pairBuiltinJoinTable<true>(std::make_index_sequence<kAriths>{})};
template <int From, int B, bool Last, std::size_t... A>
constexpr auto leafBuiltinLeafOpRow(std::index_sequence<A...>) {
  return std::array<StepRunner, kAriths>{leafBuiltinLeafOp<From, B, static_cast<Arith>(A), Last>...};
}
template <int From, bool Last, std::size_t... B>
constexpr auto leafBuiltinLeafOpBuiltins(std::index_sequence<B...>) {
  return std::array{leafBuiltinLeafOpRow<From, static_cast<int>(B), Last>(std::make_index_sequence<kAriths>{})...};
}
template <bool Last>
constexpr auto leafBuiltinLeafOpTable() {
  constexpr auto builtins = std::make_index_sequence<kBuiltinCount>{};
  return std::array{leafBuiltinLeafOpBuiltins<Later, Last>(builtins), leafBuiltinLeafOpBuiltins<First, Last>(builtins),
                    leafBuiltinLeafOpBuiltins<FirstX, Last>(builtins)};
}
constexpr auto kLeafBuiltinLeafOp = std::array{leafBuiltinLeafOpTable<false>(), leafBuiltinLeafOpTable<true>()};

// [From - First][first operator, kChainFirst][second operator][tail]
template <int P, int Q, int From, std::size_t... T>
constexpr TailRow chainRow(std::index_sequence<T...>) {
  return {leafChain<kChainFirst[P], static_cast<Arith>(Q), From, tailOf(T)>...};
}
template <int P, int From, std::size_t... Q>
constexpr auto chainSeconds(std::index_sequence<Q...>) { return std::array{chainRow<P, static_cast<int>(Q), From>(Tails{})...}; }
template <int From, std::size_t... P>
constexpr auto chainFirsts(std::index_sequence<P...>) {
  return std::array{chainSeconds<static_cast<int>(P), From>(std::make_index_sequence<kChainSeconds>{})...};
}
constexpr auto kLeafChain = std::array{chainFirsts<First>(std::make_index_sequence<kChainFirsts>{}),
                                       chainFirsts<FirstX>(std::make_index_sequence<kChainFirsts>{})};

// The row of an operation in kChainFirst, -1 for none.
int chainFirstRow(Arith a) {
  for (int p = 0; p < kChainFirsts; ++p)
    if (kChainFirst[p] == a) return p;
  return -1;
}

bool validIndex(int index) { return index >= 0 && index < kFunctionLetters; }

bool isOperatorChar(int c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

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
  // choice reads nothing from; every step covers at least one node.
  const auto after = [&](int i) {  // the node that follows node i, NEGs left out skipped
    int j = i + 1;
    if (j < count && squaredNeg(nodes, count, j)) ++j;
    return j;
  };
  const auto is = [&](int i, NodeKind kind) { return i < count && nodes[i].kind == kind; };
  const auto leafAt = [&](int i) { return i < count && isLeaf(nodes[i]); };
  // A built-in after node `end - 1` becomes the step's tail.
  const auto tailAt = [&](int& end) {
    if (!is(end, NodeKind::Builtin)) return 0;
    const int tail = 1 + nodes[end].index;
    end = after(end);
    return tail;
  };
  int k = 0;
  for (int i = 0; i < count; ++k) {
    StepRunner run = nullptr;
    const double* left = nullptr;
    const double* right = nullptr;
    int16_t callee = 0;
    const bool first = i == 0;
    const bool isX = nodes[i].kind == NodeKind::Variable && nodes[i].index == kVariableX;
    const int from = !first ? Later : isX ? FirstX : First;
    const int i1 = after(i);
    const int i2 = i1 < count ? after(i1) : count;
    const int i3 = i2 < count ? after(i2) : count;
    int end = count;
    const int i4 = i3 < count ? after(i3) : count;
    const int i5 = i4 < count ? after(i4) : count;
    const int i6 = i5 < count ? after(i5) : count;
    const auto joinable = [&](int op, const CodeNode* rightLeaf) {
      return is(op, NodeKind::Operator) && static_cast<int>(arithOf(nodes[op], rightLeaf)) < kJoinables;
    };
    if (leafAt(i) && leafAt(i1) && joinable(i2, &nodes[i1]) && leafAt(i3) && leafAt(i4) && joinable(i5, &nodes[i4]) &&
        joinable(i6, nullptr)) {
      left = leafValue(nodes[i], false);
      right = leafValue(nodes[i1], nodes[i2].index == '/');
      end = after(i6);
      run = kPairPair[end >= count][from][static_cast<int>(arithOf(nodes[i2], &nodes[i1]))]
                     [static_cast<int>(arithOf(nodes[i5], &nodes[i4]))][static_cast<int>(arithOf(nodes[i6], nullptr))];
      nodes[k + 1].left = leafValue(nodes[i3], false);
      nodes[k + 1].right = leafValue(nodes[i4], nodes[i5].index == '/');
      nodes[k].run = run;
      nodes[k].left = left;
      nodes[k].right = right;
      nodes[k].callee = 0;
      ++k;  // the second slot
      i = end;
      continue;
    }
    const int i7 = i6 < count ? after(i6) : count;
    if (!first && leafAt(i) && leafAt(i1) && joinable(i2, &nodes[i1]) && joinable(i3, nullptr) && leafAt(i4) &&
        i5 < count && leafAt(i5) && joinable(i6, &nodes[i5]) && is(i7, NodeKind::Operator) &&
        static_cast<int>(arithOf(nodes[i7], nullptr)) < kSecondJoins) {
      end = after(i7);
      nodes[k].run = kTwoPairs[end >= count][static_cast<int>(arithOf(nodes[i2], &nodes[i1]))]
                              [static_cast<int>(arithOf(nodes[i3], nullptr))][static_cast<int>(arithOf(nodes[i6], &nodes[i5]))]
                              [static_cast<int>(arithOf(nodes[i7], nullptr))];
      nodes[k].left = leafValue(nodes[i], false);
      nodes[k].right = leafValue(nodes[i1], nodes[i2].index == '/');
      nodes[k].callee = 0;
      nodes[k + 1].left = leafValue(nodes[i4], false);
      nodes[k + 1].right = leafValue(nodes[i5], nodes[i6].index == '/');
      ++k;  // the second slot
      i = end;
      continue;
    }
    const auto stackJoin = [&](int op) {
      return is(op, NodeKind::Operator) && static_cast<int>(arithOf(nodes[op], nullptr)) < kSecondJoins;
    };
    if (!first && leafAt(i) && is(i1, NodeKind::Builtin) && stackJoin(i2)) {
      end = after(i2);
      nodes[k].run = kLeafBuiltinJoin[end >= count][nodes[i1].index][static_cast<int>(arithOf(nodes[i2], nullptr))];
      nodes[k].left = leafValue(nodes[i], false);
      nodes[k].right = nullptr;
      nodes[k].callee = 0;
      i = end;
      continue;
    }
    if (leafAt(i) && leafAt(i1) && is(i2, NodeKind::Builtin) && stackJoin(i3)) {
      end = after(i3);
      nodes[k].run = kLeafLeafBuiltin[end >= count][from][nodes[i2].index][static_cast<int>(arithOf(nodes[i3], nullptr))];
      nodes[k].left = leafValue(nodes[i], false);
      nodes[k].right = leafValue(nodes[i1], false);
      nodes[k].callee = 0;
      i = end;
      continue;
    }
    if (!first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && is(i3, NodeKind::Builtin) && stackJoin(i4)) {
      end = after(i4);
      nodes[k].run = kPairBuiltinJoin[end >= count][static_cast<int>(arithOf(nodes[i2], &nodes[i1]))][nodes[i3].index]
                                     [static_cast<int>(arithOf(nodes[i4], nullptr))];
      nodes[k].left = leafValue(nodes[i], false);
      nodes[k].right = leafValue(nodes[i1], nodes[i2].index == '/');
      nodes[k].callee = 0;
      i = end;
      continue;
    }
    if (leafAt(i) && is(i1, NodeKind::Builtin) && leafAt(i2) && is(i3, NodeKind::Operator)) {
      end = after(i3);
      nodes[k].run = kLeafBuiltinLeafOp[end >= count][from][nodes[i1].index][static_cast<int>(arithOf(nodes[i3], &nodes[i2]))];
      nodes[k].left = leafValue(nodes[i], false);
      nodes[k].right = leafValue(nodes[i2], nodes[i3].index == '/');
      nodes[k].callee = 0;
      i = end;
      continue;
    }
    int chainEnd = i4 < count ? after(i4) : count;
    const int chainTail = first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && leafAt(i3) &&
                                  is(i4, NodeKind::Operator)
                              ? tailAt(chainEnd)
                              : 0;
    const int chainP = first && i3 < count ? chainFirstRow(arithOf(nodes[i2], &nodes[i1])) : -1;
    const int chainQ = first && i4 < count && is(i4, NodeKind::Operator) ? static_cast<int>(arithOf(nodes[i4], &nodes[i3])) : -1;
    if (first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && leafAt(i3) && is(i4, NodeKind::Operator) &&
        chainEnd >= count && chainP >= 0 && chainQ >= 0 && chainQ < kChainSeconds) {
      left = leafValue(nodes[i], false);
      right = leafValue(nodes[i1], nodes[i2].index == '/');
      nodes[k + 1].left = leafValue(nodes[i3], nodes[i4].index == '/');
      run = kLeafChain[from - First][chainP][chainQ][chainTail];
      end = chainEnd;
    } else if (leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator)) {
      const Arith pair = arithOf(nodes[i2], &nodes[i1]);
      left = leafValue(nodes[i], false);
      right = leafValue(nodes[i1], nodes[i2].index == '/');
      if (!first && is(i3, NodeKind::Operator)) {
        end = after(i3);
        run = kPairOperator[end >= count][static_cast<int>(pair)][static_cast<int>(arithOf(nodes[i3], nullptr))];
      } else {
        end = i3;
        const int tail = tailAt(end);
        run = kLeafPair[end >= count][static_cast<int>(pair)][from][tail];
      }
    } else if (leafAt(i) && is(i1, NodeKind::Operator)) {
      const Arith op = arithOf(nodes[i1], &nodes[i]);
      right = leafValue(nodes[i], nodes[i1].index == '/');
      end = i2;
      const int tail = tailAt(end);
      run = kLeafOp[end >= count][static_cast<int>(op)][tail];
    } else if (leafAt(i)) {
      left = leafValue(nodes[i], false);
      end = i1;
      const int tail = tailAt(end);
      run = kPush[end >= count][from][tail];
    } else if (is(i, NodeKind::Builtin)) {
      const int index = nodes[i].index;
      end = i1;
      const int tail = tailAt(end);
      run = kBuiltin[end >= count][index][tail];
    } else if (is(i, NodeKind::Operator)) {
      end = i1;
      const int tail = tailAt(end);
      run = kStack[end >= count][static_cast<int>(arithOf(nodes[i], nullptr))][tail];
    } else {  // a call
      callee = nodes[i].index;
      end = i1;
      run = kCall[end >= count];
    }
    nodes[k].run = run;
    nodes[k].left = left;
    nodes[k].right = right;
    nodes[k].callee = callee;
    i = end;
  }
  return CompileOk;
}
