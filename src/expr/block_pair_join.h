// The block evaluator's pair-join loops: a leaf pair and the stack operator after it over a pass
// of lanes, one loop for each pair of operations and each way the three operands may be shared.
// Made, row by row of the pair's operation, in block_pair_sums.cpp and block_pair_products.cpp.
#pragma once

#include <array>
#include <utility>

#include "expr/block_lanes.h"

namespace exprlanes {

// A leaf pair and the stack operator after it, «...*(x+2)», as one loop: `top` OUT (l IN r),
// ST, SL, SR: 1 for lanes, 0 for a shared value. When the pair's check is that its value is finite
// and OUT keeps a value that is not finite so, the check of the result covers both.
template <Arith In, Arith Out, int ST, int SL, int SR>
void pairJoinLanes(const double* t, const double* l, const double* r, double* out, const Pass& pass) {
#if defined(__SSE2__)
  if constexpr (kPairwise<In>) {
    const Pair sharedT = _mm_set1_pd(t[0]);
    const Pair sharedL = _mm_set1_pd(l[0]);
    const Pair sharedR = _mm_set1_pd(r[0]);
    const bool good = allPairs(pass, [&](int i) {
      Pair inner;
      Pair v;
      const Pair innerOk = ArithOp<In>::pair(SL ? _mm_loadu_pd(l + i) : sharedL, SR ? _mm_loadu_pd(r + i) : sharedR, inner);
      const Pair ok = ArithOp<Out>::pair(ST ? _mm_loadu_pd(t + i) : sharedT, inner, v);
      _mm_storeu_pd(out + i, v);
      if constexpr (kOuterCheckCovers<In, Out>) return ok;
      return _mm_and_pd(ok, innerOk);
    });
    if (good) [[likely]]
      return;
  }
#endif
  for (int i = 0; i < pass.count; ++i) {
    const double a = l[i * SL];
    const double b = r[i * SR];
    double inner = 0;
    if (!quickArith<In>(a, b, inner)) inner = captureFault(pass.faults[i], [&] { return arith<In>(a, b); });
    double v = 0;
    if (!quickArith<Out>(t[i * ST], inner, v)) v = captureFault(pass.faults[i], [&] { return arith<Out>(t[i * ST], inner); });
    out[i] = v;
  }
}

// A row of the table: [Out][ST][SL, SR as 1 0, 0 1, 1 1]; none for an operation without a form over two lanes
// (In Pow), and only 1 0 for the powers done by multiplication, whose right leaf is their number.
template <Arith In, Arith Out, int ST>
constexpr std::array<PairJoinRunner, 3> pairJoinLeaves() {
  if constexpr (!kTraits<In>.twoLanes) {
    return {};
  } else if constexpr (kTraits<In>.knownRight) {  // the leaf is x, the 2 or 3 shared
    return {pairJoinLanes<In, Out, ST, 1, 0>, nullptr, nullptr};
  } else {
    return {pairJoinLanes<In, Out, ST, 1, 0>, pairJoinLanes<In, Out, ST, 0, 1>, pairJoinLanes<In, Out, ST, 1, 1>};
  }
}
template <Arith In, std::size_t... O>
constexpr auto pairJoinRow(std::index_sequence<O...>) {
  return std::array{std::array{pairJoinLeaves<In, static_cast<Arith>(O), 0>(), pairJoinLeaves<In, static_cast<Arith>(O), 1>()}...};
}
// The rows of In = From, From + 1, ...
template <int From, std::size_t... I>
constexpr auto pairJoinRows(std::index_sequence<I...>) {
  return std::array{pairJoinRow<static_cast<Arith>(From + I)>(std::make_index_sequence<kJoins>{})...};
}

}  // namespace exprlanes
