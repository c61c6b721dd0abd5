// The pair-join loops whose the pair is a sum or a difference (+ -): half of
// the loops, so that neither file takes long to compile.
#include <utility>

#include "expr/block_pair_join.h"

namespace exprlanes {

constinit decltype(kPairJoinSums) kPairJoinSums = pairJoinRows<0>(std::make_index_sequence<kPairJoinSumRows>{});

}  // namespace exprlanes
