// The pair-join loops whose the pair is any other operation (* / ^ and the powers done by multiplication): half of
// the loops, so that neither file takes long to compile.
#include <utility>

#include "expr/block_pair_join.h"

namespace exprlanes {

constinit decltype(kPairJoinProducts) kPairJoinProducts = pairJoinRows<kPairJoinSumRows>(std::make_index_sequence<kArithCount - kPairJoinSumRows>{});

}  // namespace exprlanes
