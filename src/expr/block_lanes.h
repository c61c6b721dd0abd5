// What the block evaluator's lane loops share: a pass, the capture of a lane's fault, the loop over
// lane pairs, and the tables of the pair-join loops that the evaluator indexes. Internal to the
// expression engine.
#pragma once

#include <array>
#include <cstdint>

#include "expr/expr.h"
#include "expr/operations.h"

namespace exprlanes {

using namespace exprops;

constexpr int kLanes = 256;  // x values per pass over the form
constexpr int kStride = 4;   // lanes per turn of the loops: a pass covers a multiple of it

struct Pass {
  int count = 0;              // real lanes, 1 to kLanes
  int span = 0;               // lanes the loops cover: count rounded up to kStride; the rest only pad
  int16_t* faults = nullptr;  // count flags, 0 at the start of the pass
};

extern bool faultSeen;  // some lane of this block evaluation faulted

// The operation's own fault flag for one checked evaluation.
template <class Checked>
inline double captureFault(int16_t& fault, Checked checked) {
  mathFaultFlag = 0;
  const double r = checked();
  if (mathFaultFlag != 0) {
    fault = 1;
    faultSeen = true;
  }
  return r;
}

// Two lanes at once with SSE2 (every x86-64 has it, and the operations' `pair` forms use it);
// elsewhere the loops go lane by lane. The checks of two lanes are and-ed into one mask per pass,
// so the loops have no branches.
#if defined(__SSE2__)
constexpr bool kSse2 = true;
#else
constexpr bool kSse2 = false;
#endif

#if defined(__SSE2__)
// Runs `quick` over the pass's lanes, two pairs a turn; true when every check held.
template <class Quick>
inline bool allPairs(const Pass& pass, Quick quick) {
  const Pair all = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  Pair good0 = all;
  Pair good1 = all;
  for (int i = 0; i < pass.span; i += kStride) {
    good0 = _mm_and_pd(good0, quick(i));
    good1 = _mm_and_pd(good1, quick(i + 2));
  }
  return _mm_movemask_pd(_mm_and_pd(good0, good1)) == 3;
}
#endif

template <Arith A>
constexpr bool kPairwise = kSse2 && kTraits<A>.twoLanes;

// The pair-join loops, «...*(x+2)» (see block_pair_join.h), by the pair's operation In: the rows
// of + - in kPairJoinSums, those of the others in kPairJoinProducts; each row [Out][ST][SL, SR as
// 1 0, 0 1, 1 1].
using PairJoinRunner = void (*)(const double*, const double*, const double*, double*, const Pass&);
constexpr int kJoins = kFiniteAriths;  // Out: + - * /
using PairJoinRow = std::array<std::array<std::array<PairJoinRunner, 3>, 2>, kJoins>;
constexpr int kPairJoinSumRows = 2;  // Add, Sub
extern const std::array<PairJoinRow, kPairJoinSumRows> kPairJoinSums;
extern const std::array<PairJoinRow, kArithCount - kPairJoinSumRows> kPairJoinProducts;

}  // namespace exprlanes
