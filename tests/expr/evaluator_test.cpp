// evaluateFunction: values and the math-error flag for single texts, division by zero, overflow
// of the arithmetic, calls, and the ways an evaluation can go wrong without harm.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "expr_test_support.h"

namespace {

struct ValueCase {
  const char* text;
  double x;
  double value;
  int flag;
};

void expectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    ASSERT_EQ(compileAs('f', c.text), CompileOk) << c.text;
    const int depth = valueStackDepth();
    const Outcome out = evaluateAt('f', c.x);
    EXPECT_EQ(out.value, c.value) << "«" << c.text << "» at x = " << c.x;
    EXPECT_EQ(out.flag, c.flag) << "«" << c.text << "» at x = " << c.x;
    EXPECT_EQ(valueStackDepth(), depth) << c.text;
  }
}

constexpr double kTwoTo53 = 9007199254740992.0;

}  // namespace

// Precedence, associativity, the unary minus, variables other than x, and texts that stop early.
TEST(Evaluate, ArithmeticAndPrecedence) {
  expectValues({
      {"-x^2", 3, 9, 0},        {"2^3^2", 0, 64, 0},     {"8-3-2", 0, 3, 0},      {"-2^2", 0, 4, 0},
      {"8/4/2", 0, 1, 0},       {"2*-x", 3, -6, 0},      {"2--x", 3, 5, 0},       {"x^-2", 2, 0.25, 0},
      {"2^-x", 1, 0.5, 0},      {"3-(x+1)/2", 5, 0, 0},  {"y", 7, 0, 0},          {"x+y", 5, 5, 0},
      {"ABS(-2.5)", 0, 2.5, 0}, {"NEG(x)", 3, -3, 0},    {"-x", 3, -3, 0},        {"2x", 9, 2, 0},
      {"(x)2", 9, 9, 0},        {"2(x+1)", 9, 2, 0},     {"x.5", 4, 4, 0},        {"1.2.3", 0, 1.2, 0},
      {"x*x*x", -2, -8, 0},     {"1-x*2+x/4", 4, -6, 0}, {"(x-1)*(x+2)", 3, 10, 0}, {"x^x", 2, 4, 0},
      {"2^x", 10, 1024, 0},     {"x-x", 1e300, 0, 0},    {"ATAN(x)", 1e300, std::atan(1e300), 0},
      {"TANH(x)", 1000, 1, 0},
  });
}

// Division by zero gives the near-largest double or 1 and is not a math error.
TEST(Evaluate, DivisionByZero) {
  expectValues({
      {"1/x", 0, 1.797693e308, 0},
      {"-1/x", 0, -1.797693e308, 0},
      {"x/x", 0, 1, 0},
      {"0/0", 0, 1, 0},
      {"x/0", -3, -1.797693e308, 0},
      {"1/(x-x)", 5, 1.797693e308, 0},
  });
}

// Results of + - * / beyond the double range count as an overflow: flag set, 1e20.
TEST(Evaluate, ArithmeticOverflow) {
  expectValues({
      {"x*x", 1e200, 1e20, 1},      {"x*10", 1e308, 1e20, 1},  {"1/x+1/x", 0, 1e20, 1},
      {"x+x", 1e308, 1e20, 1},      {"x-(0-x)", 1e308, 1e20, 1}, {"x/0.5", 1e308, 1e20, 1},
      {"x/(1/x)", 1e200, 1e20, 1},  {"-x-x", 1e308, 1e20, 1},    {"(1/x)*2", 0, 1e20, 1},
      {"x*x/x", 1e200, 1e20 / 1e200, 1},
  });
}

// The math error table: substitutes and flag for each condition, and the cases that are not errors.
TEST(Evaluate, MathErrors) {
  expectValues({
      {"SQRT(x)", -1, 0, 1},        {"1+SQRT(x)", -4, 1, 1},       {"SQRT(x)", 0, 0, 0},
      {"SQRT(x)", 4, 2, 0},         {"LN(x)", 0, -DBL_MAX, 1},     {"LN(x)", -1, 0, 1},
      {"LOG(x)", -1, 0, 1},         {"LOG(x)", 0, -DBL_MAX, 1},    {"LOG(x)", 1000, 3, 0},
      {"LN(x)", 1, 0, 0},           {"EXP(x)", 1000, 1e20, 1},     {"EXP(x)", -1000, 1e-20, 1},
      {"EXP(x)", 0, 1, 0},          {"EXP(x)", 710, 1e20, 1},      {"EXP(x)", -709, 1e-20, 1},
      {"ASIN(x)", 2, 0, 1},         {"ACOS(x)", 1, 0, 0},          {"ACOS(x)", -1.5, 0, 1},
      {"ASIN(x)", -1, -std::numbers::pi / 2, 0}, {"SINH(x)", -800, 1e20, 1},   {"COSH(x)", 800, 1e20, 1},
      {"COSH(x)", -711, 1e20, 1},   {"SINH(x)", 711, 1e20, 1},     {"SIN(x)", kTwoTo53, 1e-20, 1},
      {"COS(x)", -kTwoTo53, 1e-20, 1}, {"TAN(x)", 1e300, 1e-20, 1}, {"SIN(x)", 0, 0, 0},
      {"TAN(x)", std::numbers::pi / 2, std::tan(std::numbers::pi / 2), 0},
      {"x^(1/3)", -8, 0, 1},        {"x^3", -2, -8, 0},            {"x^0", 0, 0, 1},
      {"x^2", 0, 0, 0},             {"x^-1", 0, 0, 1},             {"x^0", 5, 1, 0},
      {"0^x", 2, 0, 0},             {"(-2)^x", 3, -8, 0},          {"(-2)^x", 4, 16, 0},
      {"(-2)^x", 0.5, 0, 1},        {"10^x", 400, 1e20, 1},        {"10^x", -400, 1e-20, 1},
      {"x^2", 1e200, 1e20, 1},      {"x^2", 1e-200, 1e-20, 1},     {"x^3", -1e150, 1e20, 1},
      {"x^3", 1e-110, 1e-20, 1},    {"x^4", 1e100, 1e20, 1},       {"x^x", 0, 0, 1},
      {"(-x)^3", 2, -8, 0},         {"x^2", -3, 9, 0},             {"x^0.5", 16, 4, 0},
  });
}

// Near the range limits of EXP, SINH and COSH the result is finite and unflagged, and so it is
// between the limits and the true bounds (ln(DBL_MAX) = 709.7827..., ln(DBL_MIN) = -708.3964...,
// acosh(DBL_MAX) = 710.4758...), where the usual path gives way to the checked one; block
// evaluation agrees.
TEST(Evaluate, RangeLimitsJustInside) {
  for (const auto& [text, x] : std::vector<std::pair<const char*, double>>{
           {"EXP(x)", 709.7}, {"EXP(x)", -708.3}, {"SINH(x)", 710.4}, {"SINH(x)", -710.4}, {"COSH(x)", 710.4},
           {"EXP(x)", 709.782}, {"EXP(x)", -708.396}, {"SINH(x)", 710.4758}, {"COSH(x)", -710.4758}}) {
    ASSERT_EQ(compileAs('f', text), CompileOk);
    const Outcome out = evaluateAt('f', x);
    double blockValue = 0;
    int16_t blockFault = 0;
    evaluateFunctionBlock(letter('f'), &x, 1, &blockValue, &blockFault);
    EXPECT_EQ(blockValue, out.value) << text << " " << x;
    EXPECT_EQ(blockFault, 0) << text << " " << x;
    EXPECT_EQ(out.flag, 0) << text << " " << x;
    EXPECT_TRUE(std::isfinite(out.value) && (std::fabs(out.value) > 1e300 || std::fabs(out.value) < 1e-300))
        << text << " " << x;
  }
}

// The engine only sets the flag; clearing it is the caller's business.
TEST(Evaluate, FlagIsNeverCleared) {
  ASSERT_EQ(compileAs('f', "x+1"), CompileOk);
  mathFaultFlag = 1;
  setVariable(kVariableX, 1);
  EXPECT_EQ(evaluateFunction(letter('f')), 2);
  EXPECT_EQ(mathFaultFlag, 1);
}

// A call evaluates the callee with x bound to the argument and gives x back afterwards.
TEST(Evaluate, CallsBindAndRestoreX) {
  ASSERT_EQ(compileAs('f', "x*2"), CompileOk);
  ASSERT_EQ(compileAs('g', "f(x+1)"), CompileOk);
  ASSERT_EQ(compileAs('h', "g(x)+f(f(x))+x"), CompileOk);
  const Outcome g = evaluateAt('g', 1);
  EXPECT_EQ(g.value, 4);
  EXPECT_EQ(g.flag, 0);
  EXPECT_EQ(getVariable(kVariableX), 1);
  EXPECT_EQ(evaluateAt('h', 1).value, 4 + 4 + 1);
  EXPECT_EQ(getVariable(kVariableX), 1);
  EXPECT_EQ(valueStackDepth(), 0);

  // A call reaches whatever the callee compiled last.
  ASSERT_EQ(compileAs('f', "x*3"), CompileOk);
  EXPECT_EQ(evaluateAt('g', 1).value, 6);
}

// The longest chain without recursion, all 26 letters deep, runs to the end.
TEST(Evaluate, ChainThroughAllLetters) {
  for (char c = 'a'; c < 'z'; ++c) ASSERT_EQ(compileAs(c, std::string(1, char(c + 1)) + "(x)+1"), CompileOk);
  ASSERT_EQ(compileAs('z', "x"), CompileOk);
  const Outcome out = evaluateAt('a', 0.5);
  EXPECT_EQ(out.value, 25.5);
  EXPECT_EQ(out.flag, 0);
  EXPECT_EQ(valueStackDepth(), 0);
}

// Empty forms, recursion of every shape and calls that do not fit on the value stack all give a
// finite value with the flag set, and leave the stack and x as they were.
TEST(Evaluate, RunawayAndEmptyEvaluationsEndCleanly) {
  struct Setup {
    const char* what;
    std::vector<std::pair<char, std::string>> texts;
    char start;
  };
  std::string holding = "1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+";  // eleven values wait on each level
  std::vector<std::pair<char, std::string>> deep;
  for (char c = 'a'; c < 'z'; ++c) deep.push_back({c, holding + char(c + 1) + "(x)" + std::string(10, ')')});
  deep.push_back({'z', "x"});
  std::vector<std::pair<char, std::string>> fan;  // ten calls of the next letter on each of 26 levels
  for (char c = 'a'; c < 'z'; ++c) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(i ? "+" : "") + char(c + 1) + "(x)";
    fan.push_back({c, text});
  }
  fan.push_back({'z', "x"});
  const std::vector<Setup> setups = {
      {"empty top level", {}, 'q'},
      {"call of an empty function", {{'f', "q(x)+1"}}, 'f'},
      {"direct recursion", {{'f', "f(x)"}}, 'f'},
      {"recursion inside an argument", {{'f', "f(f(x)+1)*2"}}, 'f'},
      {"double recursion", {{'f', "f(x)+f(x)"}}, 'f'},
      {"mutual recursion", {{'a', "b(x)"}, {'b', "c(x)+1"}, {'c', "d(x)*2"}, {'d', "a(x-1)"}}, 'a'},
      {"recursion below a chain", {{'a', "b(x)"}, {'b', "c(x)"}, {'c', "c(x)"}}, 'a'},
      {"nesting beyond the value stack", deep, 'a'},
      {"fan-out of 10^25 calls", fan, 'a'},
  };
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.what);
    for (int i = 0; i < kFunctionLetters; ++i) freeCompiledExpr(i);
    for (const auto& [name, text] : s.texts) ASSERT_EQ(compileAs(name, text), CompileOk) << text;
    const Outcome out = evaluateAt(s.start, 0.25);
    EXPECT_TRUE(std::isfinite(out.value));
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(valueStackDepth(), 0);
    EXPECT_EQ(getVariable(kVariableX), 0.25);
  }
  // The next evaluation starts afresh.
  ASSERT_EQ(compileAs('g', "x+1"), CompileOk);
  const Outcome after = evaluateAt('g', 1);
  EXPECT_EQ(after.value, 2);
  EXPECT_EQ(after.flag, 0);
}

// The longest forms the compiler takes, chained through every letter: each form's nodes run one
// after the other, so the evaluation must not need machine stack in proportion to them. The chain
// ends cleanly (flag set) once the forms it runs at once grow too long, in every build.
TEST(Evaluate, LongFormsChainedThroughAllLettersEndCleanly) {
  std::string terms;
  for (int i = 0; i < 8000; ++i) terms += "x+";
  for (char c = 'a'; c < 'z'; ++c) ASSERT_EQ(compileAs(c, terms + char(c + 1) + "(x)"), CompileOk);
  ASSERT_EQ(compileAs('z', terms + "x"), CompileOk);
  const Outcome out = evaluateAt('a', 1);
  EXPECT_TRUE(std::isfinite(out.value));
  EXPECT_EQ(out.flag, 1);
  EXPECT_EQ(valueStackDepth(), 0);
  EXPECT_EQ(getVariable(kVariableX), 1);
  const Outcome alone = evaluateAt('z', 1);  // one long form alone is fine
  EXPECT_EQ(alone.value, 8001);
  EXPECT_EQ(alone.flag, 0);
  for (int i = 0; i < kFunctionLetters; ++i) freeCompiledExpr(i);
}

// An empty function gives 0 and a call of it contributes 0; a function index out of range too.
TEST(Evaluate, EmptyFormsGiveZero) {
  freeCompiledExpr(letter('q'));
  EXPECT_EQ(evaluateAt('q', 3).value, 0);
  ASSERT_EQ(compileAs('f', "q(x)+5"), CompileOk);
  const Outcome out = evaluateAt('f', 3);
  EXPECT_EQ(out.value, 5);
  EXPECT_EQ(out.flag, 1);
  mathFaultFlag = 0;
  EXPECT_EQ(evaluateFunction(26), 0);
  EXPECT_EQ(evaluateFunction(-1), 0);
  EXPECT_EQ(mathFaultFlag, 1);
  int16_t fault = 0;
  EXPECT_EQ(evaluateFunctionAt(26, 3, &fault), 0);
  EXPECT_EQ(fault, 1);
}

// Variables: all 0 at start, only valid indexes are stored.
TEST(Evaluate, VariableTable) {
  for (int i = 0; i < kFunctionLetters; ++i) EXPECT_EQ(getVariable(i), 0);
  setVariable(3, 1.5);
  EXPECT_EQ(getVariable(3), 1.5);
  setVariable(26, 9);
  setVariable(-1, 9);
  EXPECT_EQ(getVariable(26), 0);
  EXPECT_EQ(getVariable(-1), 0);
  ASSERT_EQ(compileAs('f', "d+x"), CompileOk);
  EXPECT_EQ(evaluateAt('f', 1).value, 2.5);
}

// A call allowance spans evaluations: calls succeed until it is used up, then every call fails
// as an over-budget one (0 with the flag set), and lifting it gives the plain results again.
TEST(Evaluate, CallAllowanceSpansEvaluations) {
  ASSERT_EQ(compileAs('g', "x+1"), CompileOk);
  ASSERT_EQ(compileAs('f', "g(x)+g(x)"), CompileOk);
  setCallAllowance(5);
  Outcome o = evaluateAt('f', 1);  // two calls
  EXPECT_EQ(o.value, 4);
  EXPECT_EQ(o.flag, 0);
  o = evaluateAt('f', 1);  // two more
  EXPECT_EQ(o.value, 4);
  EXPECT_EQ(callAllowanceLeft(), 1);
  o = evaluateAt('f', 1);  // the first call still works, the second is refused
  EXPECT_EQ(o.flag, 1);
  EXPECT_EQ(callAllowanceLeft(), 0);
  o = evaluateAt('f', 1);
  EXPECT_EQ(o.value, 0);
  EXPECT_EQ(o.flag, 1);
  setCallAllowance(-1);
  o = evaluateAt('f', 2);
  EXPECT_EQ(o.value, 6);
  EXPECT_EQ(o.flag, 0);
  EXPECT_EQ(callAllowanceLeft(), -1);
}

// resetExpressionEngine restores the power-on state: no forms, every variable 0, no allowance,
// the default compile memory, a clear flag and an empty stack.
void* refuseMemory(std::size_t) { return nullptr; }

TEST(Evaluate, ResetRestoresPowerOnState) {
  ASSERT_EQ(compileAs('g', "x+1"), CompileOk);
  ASSERT_EQ(compileAs('f', "g(x)*2"), CompileOk);
  setVariable(3, 7);
  setCallAllowance(1);
  setCompileMemory({refuseMemory, nullptr});
  mathFaultFlag = 1;
  resetExpressionEngine();
  EXPECT_EQ(mathFaultFlag, 0);
  EXPECT_EQ(callAllowanceLeft(), -1);
  EXPECT_EQ(valueStackDepth(), 0);
  for (int i = 0; i < kFunctionLetters; ++i) {
    EXPECT_EQ(compiledForm(i).first, nullptr) << i;
    EXPECT_EQ(getVariable(i), 0) << i;
  }
  EXPECT_EQ(evaluateAt('f', 1).flag, 1);  // an empty form
  ASSERT_EQ(compileAs('g', "x+1"), CompileOk);  // memory is back
  ASSERT_EQ(compileAs('f', "g(x)*2+g(x)"), CompileOk);
  const Outcome o = evaluateAt('f', 1);  // three calls: no allowance stops them
  EXPECT_EQ(o.value, 6);
  EXPECT_EQ(o.flag, 0);
}
