// Random texts compiled into random letters and evaluated: no crash, a status from the table, a
// finite value, x and the stack back where they were. Half the texts are well formed (so calls,
// recursion and the math errors are reached), half are damaged by random edits.
#include <gtest/gtest.h>

// GCC 12 at -O3 warns falsely about overlapping copies when std::string concatenation is inlined
// into the recursive generator below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "expr_test_support.h"

namespace {

struct Generator {
  std::mt19937 rng;
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  std::string blank() { return below(6) == 0 ? std::string(1, " \t"[below(2)]) : ""; }

  std::string expression(int depth) {
    const int choice = depth > 3 ? below(3) : below(9);
    switch (choice) {
      case 0: return "x";
      case 1: return std::to_string(below(1000)) + (below(3) == 0 ? "." + std::to_string(below(100)) : "");
      case 2: return std::string(1, static_cast<char>((below(2) ? 'a' : 'A') + below(26)));  // any variable
      case 3: return "-" + expression(depth + 1);
      case 4: return "(" + blank() + expression(depth + 1) + blank() + ")";
      case 5: return builtin() + "(" + expression(depth + 1) + ")";
      case 6: return std::string(1, static_cast<char>('a' + below(26))) + blank() + "(" + expression(depth + 1) + ")";
      default: return expression(depth + 1) + blank() + "+-*/^"[below(5)] + blank() + expression(depth + 1);
    }
  }

  std::string builtin() {
    std::string name = builtinNames[below(kBuiltinCount)];
    for (char& c : name)
      if (below(2)) c = static_cast<char>(c - 'A' + 'a');
    return name;
  }

  // Random insertions, deletions and replacements from the accepted characters and a few others.
  std::string damage(std::string text) {
    const std::string alphabet = "x+-*/^().0123456789 sinLNf%,\x91";
    for (int edits = 1 + below(3); edits > 0; --edits) {
      const std::size_t at = text.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(text.size())));
      const char c = alphabet[below(static_cast<int>(alphabet.size()))];
      switch (below(3)) {
        case 0: text.insert(text.begin() + at, c); break;
        case 1: if (!text.empty()) text.erase(at, 1); break;
        default: if (!text.empty()) text[at] = c; break;
      }
    }
    return text;
  }
};

}  // namespace

TEST(RandomTexts, CompileAndEvaluateSafely) {
  const unsigned seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(seed));
  Generator gen{std::mt19937(seed)};
  const double xs[] = {0, 1, -1, 0.5, -2.75, 3, 1e-300, 1e300, -1e300, 709.9, 1e16};

  int compiled = 0, faulted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = gen.expression(0);
    if (round % 2) text = gen.damage(text);
    const int target = gen.below(kFunctionLetters);
    const int status = compileFunction(target, text.c_str(), kVariableX);
    ASSERT_TRUE(status >= 0 && status <= 7) << "«" << text << "»";
    if (status == CompileOk) ++compiled;

    const double x = xs[round % std::size(xs)];
    const int depth = valueStackDepth();
    const Outcome out = evaluateAt(static_cast<char>('a' + gen.below(kFunctionLetters)), x);
    ASSERT_TRUE(std::isfinite(out.value)) << "«" << text << "» round " << round;
    ASSERT_EQ(valueStackDepth(), depth) << "«" << text << "» round " << round;
    ASSERT_EQ(getVariable(kVariableX), x) << "«" << text << "» round " << round;
    faulted += out.flag;
  }
  // The generator must reach the evaluator often, with and without math errors.
  EXPECT_GT(compiled, 8000);
  EXPECT_GT(faulted, 1000);
  EXPECT_LT(faulted, 19000);
}
