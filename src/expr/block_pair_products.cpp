// The pair-join loops of every other operation as the pair (* / ^ and the powers done by
// multiplication): the other half of the loops, in a file of their own for its compile time.
#include <utility>

#include "expr/block_pair_join.h"

namespace exprlanes {

constinit decltype(kPairJoinProducts) kPairJoinProducts = pairJoinRows<kPairJoinSumRows>(std::make_index_sequence<kArithCount - kPairJoinSumRows>{});

}  // namespace exprlanes
