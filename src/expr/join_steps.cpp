// The fused steps with a built-in or a chain: a whole form of three leaves and two operators, and
// a built-in joined to the stack or followed by a leaf operation, each made for every operation
// and start it can have.
#include "expr/step_runners.h"

namespace exprsteps {
namespace {

// A whole form of three leaves, two operators and perhaps a built-in, «LN(x^2+1)», «EXP(-x^2/2)»:
// one step. The third leaf is in the next slot. Measured at -O3: 0.5 ns of 4.9 on «EXP(-x^2/2)»,
// 0.4 ns of 4.2 on «LN(x^2+1)».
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

}  // namespace

// [From - First][first operator, kChainFirst][second operator]
constinit decltype(kLeafChain) kLeafChain = table<2>([]<std::size_t F>() {
  return table<kChainFirsts>([]<std::size_t P>() {
    return table<kChainSeconds>([]<std::size_t Q>() -> StepRunner { return leafChain<kChainFirst[P], Arith(Q), F + First>; });
  });
});
// [Last][pair][join]
constinit decltype(kPairBuiltinJoin) kPairBuiltinJoin = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t A>() {
    return table<kSecondJoins>([]<std::size_t J>() -> StepRunner { return pairBuiltinJoin<Arith(A), Arith(J), L>; });
  });
});
// [Last][From][join]
constinit decltype(kLeafLeafBuiltin) kLeafLeafBuiltin = table<2>([]<std::size_t L>() {
  return table<kStarts>([]<std::size_t F>() {
    return table<kSecondJoins>([]<std::size_t J>() -> StepRunner { return leafLeafBuiltin<F, Arith(J), L>; });
  });
});
// [Last][From][operator]
constinit decltype(kLeafBuiltinLeafOp) kLeafBuiltinLeafOp = table<2>([]<std::size_t L>() {
  return table<kStarts>([]<std::size_t F>() {
    return table<kAriths>([]<std::size_t A>() -> StepRunner { return leafBuiltinLeafOp<F, Arith(A), L>; });
  });
});

}  // namespace exprsteps
