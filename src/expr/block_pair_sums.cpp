// The pair-join loops of a sum or a difference (+ -) as the pair: half of the loops, so that
// neither this file nor the other half takes long to compile.
#include <utility>

#include "expr/block_pair_join.h"

namespace exprlanes {

constinit decltype(kPairJoinSums) kPairJoinSums = pairJoinRows<0>(std::make_index_sequence<kPairJoinSumRows>{});

}  // namespace exprlanes
