// handleMathFault: the substitute for each kind of math error, and the flag.
#include <gtest/gtest.h>

#include "expr/expr.h"

// Domain gives 0, Overflow 1e20, Underflow and TotalLoss 1e-20; the others keep the proposal.
TEST(HandleMathFault, SubstitutesByKind) {
  const struct {
    MathFaultKind kind;
    double proposed;
    double result;
  } cases[] = {
      {MathFaultKind::Domain, -7, 0},           {MathFaultKind::Overflow, -5, 1e20},
      {MathFaultKind::Underflow, 3, 1e-20},     {MathFaultKind::TotalLoss, 4, 1e-20},
      {MathFaultKind::Singularity, -8, -8},     {MathFaultKind::PartialLoss, 6, 6},
      {static_cast<MathFaultKind>(9), 2.5, 2.5},
  };
  for (const auto& c : cases) {
    mathFaultFlag = 0;
    MathFaultRecord record{c.kind, "test", 1, 2, c.proposed};
    EXPECT_EQ(handleMathFault(record), 1);
    EXPECT_EQ(record.result, c.result) << static_cast<int>(c.kind);
    EXPECT_EQ(mathFaultFlag, 1);
  }
}
