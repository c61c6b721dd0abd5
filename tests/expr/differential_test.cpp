// The engine against the plain reference evaluator on random sets of texts that call each other:
// single evaluations bit for bit with the same flag, and block evaluation against single ones.
#include <gtest/gtest.h>

// GCC 12 at -O3 warns falsely about overlapping copies when std::string concatenation is inlined
// into the recursive generator below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cfloat>
#include <random>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "reference_evaluator.h"

namespace {

struct TextGenerator {
  std::mt19937 rng;
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // Leaves lean towards x and the numbers the engine treats apart (2, 3, 0, powers of two).
  std::string leaf() {
    static const char* const numbers[] = {"2", "3", "0", "0.5", "4", "1", "10", "709.9", "1.5", "1000", ".25", "7"};
    switch (below(4)) {
      case 0: return numbers[below(static_cast<int>(std::size(numbers)))];
      case 1: return std::string(1, static_cast<char>('a' + below(26)));  // a variable other than x, mostly
      default: return "x";
    }
  }

  std::string expression(int depth) {
    switch (depth > 3 ? below(2) : below(8)) {
      case 0:
      case 1: return leaf();
      case 2: return "-" + expression(depth + 1);
      case 3: return "(" + expression(depth + 1) + ")";
      case 4: return std::string(builtinNames[below(kBuiltinCount)]) + "(" + expression(depth + 1) + ")";
      case 5: return std::string(1, static_cast<char>('a' + below(6))) + "(" + expression(depth + 1) + ")";
      default: return expression(depth + 1) + "+-*/^"[below(5)] + expression(depth + 1);
    }
  }
};

}  // namespace

TEST(Differential, EngineMatchesReferenceAndBlockMatchesSingle) {
  const unsigned seed = 20250614;
  SCOPED_TRACE("seed " + std::to_string(seed));
  TextGenerator gen{std::mt19937(seed)};
  // 603 values of x: a block of them takes more than one pass, the last one short and not a
  // whole number of loop turns; edge values first.
  std::vector<double> xs = {0, -0.0, 1, -1, 2, -2, 0.5, -8, 709.9, -709.9, 1e-160, 1e160, 1e300, -1e300,
                            DBL_MAX, DBL_MIN, 5e-324, 9007199254740992.0};
  std::uniform_real_distribution<double> spread(-20, 20);
  while (xs.size() < 603) xs.push_back(spread(gen.rng));

  for (int round = 0; round < 300; ++round) {
    for (int f = 0; f < kFunctionLetters; ++f) freeCompiledExpr(f);
    std::string texts;
    for (int f = 0; f < 6; ++f) {  // a to f, calling each other
      const std::string text = gen.expression(0);
      texts += std::string(1, static_cast<char>('a' + f)) + " = «" + text + "» ";
      compileFunction(f, text.c_str(), kVariableX);
    }
    setVariable(1, gen.below(3) - 1.0);  // b: a variable that is not always 0
    const std::string difference = reference::compareEngine(xs);
    setVariable(1, 0);
    ASSERT_EQ(difference, "") << "round " << round << ": " << texts;
  }
}

// The shapes the evaluator runs as one fused step, at values where an intermediate result
// overflows, a divisor is 0 or not finite, or 0 meets infinity: each must take its checked path
// and give the reference's value and flag.
TEST(Differential, FusedShapesMatchReferenceAtEdges) {
  const char* const texts[] = {
      "(x-1)*(x+2)*(x-3)/(x+4)",  // two leaf pairs joined, then two pairs with their operators
      "2*(x-x)/(x*x)",             // a divisor that overflows: the quotient alone would be 0
      "(x*x)*(x-x)",               // infinity times 0
      "(x*x+1)-(x*x)*(x+x)-(2*x)", // two pairs after a value, ending in a subtraction
      "1-(x*x)*(x+1)/(x-x)",       // a divisor that is 0
      "EXP(-x^2/2)",               // three leaves, two operators, a built-in
      "LN(x^2+1)",
      "SQRT(x*x-4)",
      "LN(x/0+1)",                 // a division by 0 inside
      "EXP(x*x*x)",
      "x^2*x-y",                   // no built-in after
      "1/x/4",                     // a divisor that is a power of two
      "(x-1)*(x+2)*(x+3)*(x-4)",   // four pairs ending in a product
      "(x-x)*(x+2)*(x-3)/(x-x)",   // 0 / 0 as the last quotient
      "(x-x)*(x-x)*(x-x)/(x+x)",   // a divisor that overflows under a quotient of 0
      "(x+1)*(x-2)*(x+x)/(x*x)",   // not four pairs of + and -: two steps as before
      "2*SIN(x)+x^3",              // two leaves, a built-in of the second, their operator
      "x/LN(x)-1/COS(x)",          // the same after a value, and one after another
      "(x-1)*LN(x)",               // a built-in of a leaf as a stack operator's right operand
      "1-EXP(x)/y",
      "TANH(x)*COS(3*x)",          // a built-in of a pair as one
      "x-LN(x/0)",
      "2/SQRT(x-1)",
      "SIN(x)/x",                  // a leaf, its built-in and an operator with a leaf
      "EXP(x)^2-1",
      "SQRT(x)/0",
      "1/(x-x)",                   // a leaf pair joined to the value below it: a divisor of 0
      "x*(x*x)-1",                 // the pair overflows, its join keeps infinity
      "(x-1)/(x^2)",               // a square that underflows, then divides
      "y-(x/4)+2*(3/x)",           // a power-of-two divisor in the pair; a shared leaf first
      "0*(x/0)",                   // 0 times the stand-in for infinity
      "1+(x^2)",                   // a square that underflows under a sum that hides it
      "LN(x)",                     // a built-in of a leaf as the whole form: x, a number, a variable
      "LOG(0)",
      "ACOS(y)",
      "SQRT(ABS(x))",              // a last built-in of the top, then one with a built-in after it
      "LN(ABS(SIN(x)))",
      "EXP(SINH(x))",
      "ABS(x-3)",                  // the built-ins done in place, after a last operator
      "SQRT(x*(x-4))",
  };
  const std::vector<double> xs = {0, -0.0, 1, -1, 2, -2, 3, -4, 0.5, 1e10, -1e10, 1e160, -1e160, 1e300, -1e300,
                                  DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 40, -40};
  const int count = static_cast<int>(std::size(texts));
  for (int start = 0; start < count; start += kFunctionLetters) {  // as many at a time as there are letters
    for (int f = 0; f < kFunctionLetters; ++f) freeCompiledExpr(f);
    for (int f = 0; f < kFunctionLetters && start + f < count; ++f)
      ASSERT_EQ(compileFunction(f, texts[start + f], kVariableX), CompileOk) << texts[start + f];
    EXPECT_EQ(reference::compareEngine(xs), "");
    // Each value alone too: in a block of several, another value's failed check would send the
    // whole pass to the checked path and hide a check that was left out.
    for (double x : xs) EXPECT_EQ(reference::compareEngine({x}), "") << "x = " << x;
  }
}
