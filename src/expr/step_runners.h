// The pieces the step runners share: the hand-over to the next step, the tail built-in, where a
// step's leaves come from, the cold paths after a failed quick check, and the runner tables that
// prepareCompiledForm indexes. The runners themselves live in plain_steps.cpp, pair_steps.cpp and
// join_steps.cpp. Internal to the expression engine.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "expr/expr.h"
#include "expr/operations.h"

namespace exprsteps {

using namespace exprops;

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
// plotting texts are made of are one step as well (see the runners). A NEG whose value is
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
[[gnu::noinline]] double resume(const CodeNode* s, double* sp, double r, bool last, int slots);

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
[[gnu::noinline]] double continueChecked(const CodeNode* s, double* sp, Arith op, double a, double b, bool last);
// top OUTER (a INNER b)
[[gnu::noinline]] double continuePair(const CodeNode* s, double* sp, Arith inner, Arith outer, double top, double a,
                                      double b, bool last);
// (a P b) JOIN (c Q d)
[[gnu::noinline]] double continuePairs(const CodeNode* s, double* sp, Arith p, Arith q, Arith join, double a, double b,
                                       double c, double d, bool last);
// (top J (a P b)) K (c Q d), always the last step
[[gnu::noinline]] double continueTwoPairs(const CodeNode* s, double* sp, const Arith* ops, double top, double a, double b,
                                          double c, double d);
// (a P b) Q c, always the last step
[[gnu::noinline]] double continueChain(const CodeNode* s, double* sp, Arith p, Arith q, double a, double b, double c);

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

// The operations a leaf chain («LN(x^2+1)») may start with, and the ones its second one may be.
inline constexpr Arith kChainFirst[] = {Arith::Add, Arith::Sub, Arith::Mul, Arith::Div, Arith::Square};
constexpr int kChainFirsts = static_cast<int>(std::size(kChainFirst));
constexpr int kChainSeconds = kFiniteAriths;  // Add, Sub, Mul, Div

// The runner tables, indexed as each says; each is defined next to its runners.
template <class Runner, std::size_t N, std::size_t... M>
struct Rows {
  using type = std::array<typename Rows<Runner, M...>::type, N>;
};
template <class Runner, std::size_t N>
struct Rows<Runner, N> {
  using type = std::array<Runner, N>;
};
template <std::size_t... N>
using Table = typename Rows<StepRunner, N...>::type;

// plain_steps.cpp
extern const Table<2, kStarts> kPush;               // [Last][From]
extern const Table<2> kLeafBuiltinForm;             // [From - First]
extern const Table<2> kBuiltinStep;                 // [Last]
extern const Table<2, kStackAriths> kStack;         // [Last][operator]
extern const Table<2, kAriths> kLeafOp;             // [Last][operator]
extern const Table<2, kAriths, kStarts> kLeafPair;  // [Last][operator][From]
// pair_steps.cpp
extern const Table<2, kAriths, kStackAriths> kPairOperator;  // [Last][pair][stack operator]
// [Last][From - First][first pair][second pair][join]
extern const Table<2, 2, kJoinables, kJoinables, kJoinables> kPairPair;
// [first pair][first stack operator][second pair][second stack operator]
extern const Table<kJoinables, kJoinables, kJoinables, kSecondJoins> kTwoPairs;
// join_steps.cpp
// [From - First][first operator, kChainFirst][second operator]
extern const Table<2, kChainFirsts, kChainSeconds> kLeafChain;
extern const Table<2, kAriths, kSecondJoins> kPairBuiltinJoin;   // [Last][pair][join]
extern const Table<2, kStarts, kSecondJoins> kLeafLeafBuiltin;   // [Last][From][join]
extern const Table<2, kStarts, kAriths> kLeafBuiltinLeafOp;      // [Last][From][operator]
}  // namespace exprsteps
