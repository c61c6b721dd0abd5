// The plain steps: a leaf, a built-in, an operator of the stack, a leaf with its operator and two
// leaves with theirs, each made for every operation and start it can have; and the cold paths
// that every runner takes after a failed quick check.
#include "expr/step_runners.h"

namespace exprsteps {
namespace {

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

}  // namespace

// The rest of the program after a step whose quick check failed: its value with every error
// check, given as the operations that make it, then its tail and the steps after it. Out of line
// and shared by all runners, so that their usual path calls nothing and needs no registers saved.
[[gnu::noinline]] double resume(const CodeNode* s, double* sp, double r, bool last, int slots) {
  r = tailed(s, r);
  return last ? r : s[slots].run(s + slots, sp, r);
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

// [Last][From]
constinit decltype(kPush) kPush = table<2>([]<std::size_t L>() {
  return table<kStarts>([]<std::size_t F>() -> StepRunner { return pushLeaf<F, L>; });
});
constinit decltype(kLeafBuiltinForm) kLeafBuiltinForm = {leafBuiltinForm<First>, leafBuiltinForm<FirstX>};
constinit decltype(kBuiltinStep) kBuiltinStep = {builtinStep<false>, builtinStep<true>};
// [Last][operator]
constinit decltype(kStack) kStack = table<2>([]<std::size_t L>() {
  return table<kStackAriths>([]<std::size_t A>() -> StepRunner { return stackOperator<Arith(A), L>; });
});
constinit decltype(kLeafOp) kLeafOp = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t A>() -> StepRunner { return leafOperator<Arith(A), L>; });
});
// [Last][operator][From]
constinit decltype(kLeafPair) kLeafPair = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t A>() {
    return table<kStarts>([]<std::size_t F>() -> StepRunner { return leafPair<Arith(A), F, L>; });
  });
});

}  // namespace exprsteps
