// The fused steps of leaf pairs: a pair with the stack operator after it, two pairs joined, and two
// pairs with their stack operators ending a form, each made for every operation they can have.
#include "expr/step_runners.h"

namespace exprsteps {
namespace {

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

}  // namespace

// [Last][pair][stack operator]
constinit decltype(kPairOperator) kPairOperator = table<2>([]<std::size_t L>() {
  return table<kAriths>([]<std::size_t I>() {
    return table<kStackAriths>([]<std::size_t O>() -> StepRunner { return pairOperator<Arith(I), Arith(O), L>; });
  });
});
// [Last][From - First][first pair][second pair][join]
constinit decltype(kPairPair) kPairPair = table<2>([]<std::size_t L>() {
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
constinit decltype(kTwoPairs) kTwoPairs = table<kJoinables>([]<std::size_t P>() {
  return table<kJoinables>([]<std::size_t J>() {
    return table<kJoinables>([]<std::size_t Q>() {
      return table<kSecondJoins>(
          []<std::size_t K>() -> StepRunner { return twoPairOperators<Arith(P), Arith(J), Arith(Q), Arith(K)>; });
    });
  });
});

}  // namespace exprsteps
