// evaluateSlope: slopes of single texts and through calls against values worked out by hand or
// with `bc -l`, values equal to the evaluator's to the bit, the points where there is no slope, and
// the call failures; every point also checks that x and mathFaultFlag come back as they were.
#include "expr/derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "expr_test_support.h"

namespace {

struct SlopeCase {
  const char* text;
  double x;
  double slope;  // by hand (exact ones) or bc -l to 20 digits
};

constexpr double kOtherX = 123.25;  // what x holds when evaluateSlope is called

// The slope of `name` at `x` with mathFaultFlag 0 and 1 beforehand: both runs give the same, the
// value and its math error are the evaluator's, and x and the flag are left alone.
SlopeValue slopeOf(char name, double x, const std::string& label) {
  int16_t flag = 0;
  const double value = evaluateFunctionAt(letter(name), x, &flag);
  SlopeValue result;
  for (int16_t before : {0, 1}) {
    setVariable(kVariableX, kOtherX);
    mathFaultFlag = before;
    result = evaluateSlope(letter(name), x);
    EXPECT_EQ(getVariable(kVariableX), kOtherX) << label;
    EXPECT_EQ(mathFaultFlag, before) << label;
    EXPECT_EQ(std::signbit(result.value), std::signbit(value)) << label;
    EXPECT_EQ(result.value, value) << label;
    if (flag != 0) {
      EXPECT_TRUE(result.fault) << label << ": a math error in the value";
    }
  }
  return result;
}

struct FaultCase {
  const char* text;
  double x;
};

std::string labelOf(const char* text, double x) { return std::string("«") + text + "» at x = " + std::to_string(x); }

void expectSlopes(const std::vector<SlopeCase>& cases) {
  for (const SlopeCase& c : cases) {
    ASSERT_EQ(compileAs('f', c.text), CompileOk) << c.text;
    const std::string label = labelOf(c.text, c.x);
    const SlopeValue s = slopeOf('f', c.x, label);
    EXPECT_FALSE(s.fault) << label;
    EXPECT_NEAR(s.slope, c.slope, 1e-15 * std::fabs(c.slope)) << label;
  }
}

void expectFaults(const std::vector<FaultCase>& cases) {
  for (const FaultCase& c : cases) {
    ASSERT_EQ(compileAs('f', c.text), CompileOk) << c.text;
    const std::string label = labelOf(c.text, c.x);
    EXPECT_TRUE(slopeOf('f', c.x, label).fault) << label;
  }
}

}  // namespace

// Every built-in and operator gives the slope the chain rule gives, at points inside its domain.
TEST(Slope, SingleTexts) {
  setVariable(letter('y'), 3);  // a letter other than x is a constant
  expectSlopes({
      {"x^2-2", 1.5, 3},
      {"x^2-2", -0.75, -1.5},
      {"x^2-2", 0, 0},
      {"x*y+y", 5, 3},
      {"-x^2", 3, 6},                            // the unary minus binds first: (-x)^2
      {"EXP(-x^2)-0.5", 1, 5.4365636569180904707},  // (e^(x^2))' = 2x·e^(x^2)
      {"x^3/20-x", 2, -0.4},                     // 3x^2/20 - 1
      {"x^3/20-x", -3, 0.35},
      {"x^3", 1.3, 5.07},                        // x·x·x is not pow(x, 3) to the bit here
      {"x/5", 3, 0.2},
      {"x/4", 3, 0.25},                          // done as x·0.25 by the evaluator
      {"1/x", 2, -0.25},
      {"1/x", -4, -0.0625},
      {"SIN(x)", 1, 0.5403023058681397174},      // cos 1
      {"SIN(x)", 2, -0.41614683654714238700},    // cos 2
      {"COS(x)", 1, -0.84147098480789650665},    // -sin 1
      {"TAN(x)", 1, 3.4255188208147597609},      // 1/cos(1)^2
      {"ATAN(x)", 2, 0.2},                       // 1/(1+x^2)
      {"ATAN(x)", 0.5, 0.8},
      {"ASIN(x)", -0.5, 1.1547005383792515290},  // 1/sqrt(1-x^2)
      {"ACOS(x)", 0.5, -1.1547005383792515290},
      {"EXP(x)", 1, 2.7182818284590452354},
      {"SINH(x)", 1, 1.5430806348152437785},     // cosh 1
      {"COSH(x)", 1, 1.1752011936438014569},     // sinh 1
      {"TANH(x)", 1, 0.41997434161402606939},    // 1/cosh(1)^2
      {"SQRT(x)", 4, 0.25},
      {"SQRT(x)", 2, 0.35355339059327376220},    // 1/(2 sqrt 2)
      {"ABS(x-1)", 3, 1},
      {"ABS(x-1)", -2, -1},
      {"ABS(x-1)", 1, 1},                        // at the kink: the slope from the right
      {"ABS(1-x)", 1, 1},
      {"LN(x)", 4, 0.25},
      {"LN(x)", 0.1, 10},
      {"LOG(x)", 2, 0.21714724095162591383},     // 1/(x ln 10)
      {"LOG(x)", 100, 0.0043429448190325182765},
      {"x^x", 2, 6.7725887222397812377},         // x^x (1 + ln x)
      {"x^x", 0.5, 0.21697770945227392854},
      {"2^x", 3, 5.5451774444795624753},         // 8 ln 2
      {"x^3", -2, 12},                           // a negative base, whole exponents
      {"x^5", -2, 80},
      {"(x-4)^5", 2, 80},
      {"x^-2", -2, 0.25},                        // -2 x^-3
      {"x^0.5", 4, 0.25},
      {"SQRT(y-3)+x", 2, 1},                     // no slope for SQRT at 0, but a constant one
  });
}

// Through a call the argument's slope is carried into the callee's x, and back out by the chain
// rule; the callee's other letters stay constants.
TEST(Slope, ThroughCalls) {
  ASSERT_EQ(compileAs('g', "x^2"), CompileOk);
  ASSERT_EQ(compileAs('h', "g(2*x)+x"), CompileOk);
  expectSlopes({
      {"g(SIN(x))", 1, 0.90929742682568169540},    // (sin^2 x)' = sin 2x: sin 2
      {"g(SIN(x))", 0.5, 0.84147098480789650665},  // sin 1
      {"h(x)", 3, 25},                             // (4x^2 + x)' = 8x + 1
      {"h(x)*x", 1, 14},                           // (4x^3 + x^2)' = 12x^2 + 2x
      {"g(3)+x", 5, 1},
  });
}

// Where the value has a math error or the slope does not exist, the point fails; the value is
// still the evaluator's (checked inside), math error or not.
TEST(Slope, PointsWithoutSlope) {
  expectFaults({
      {"LN(x)", -1},    // a domain error
      {"LN(x)", 0},     // a singularity
      {"1/x", 0},       // the near-largest double, no math error, but no slope
      {"SQRT(x)", 0},
      {"ACOS(x)", 1},
      {"ASIN(x)", -1},
      {"x^0.5", 0},
      {"x^x", -1},      // a value (-1), but the exponent cannot vary with a negative base
      {"EXP(x)", 800},  // overflow
      {"x*10^300", 1e10},  // overflow of the product
  });
}

// Empty forms, recursive calls and a fan-out beyond the call budget fail as they do in the
// evaluator, with the same value.
TEST(Slope, CallFailures) {
  ASSERT_EQ(compileAs('e', ""), CompileOk);
  ASSERT_EQ(compileAs('r', "r(x)+1"), CompileOk);
  ASSERT_EQ(compileAs('p', "q(x)*2"), CompileOk);
  ASSERT_EQ(compileAs('q', "p(x)-x"), CompileOk);
  EXPECT_TRUE(slopeOf('e', 1, "empty").fault);
  EXPECT_TRUE(slopeOf('r', 1, "r calls r").fault);
  EXPECT_TRUE(slopeOf('p', 1, "p calls q calls p").fault);
  EXPECT_TRUE(evaluateSlope(kFunctionLetters, 1).fault);
  mathFaultFlag = 0;
  EXPECT_TRUE(evaluateSlope(-1, 1).fault);
  EXPECT_EQ(mathFaultFlag, 0);
  expectFaults({{"e(x)+x", 2}, {"x+q(x)", 2}});

  // a(x) calls b twice, b calls c twice, ... down to r: 2^17 calls, beyond 100000.
  for (char name = 'a'; name < 'r'; ++name) {
    const std::string callee(1, static_cast<char>(name + 1));
    ASSERT_EQ(compileAs(name, callee + "(x)+" + callee + "(x)"), CompileOk);
  }
  ASSERT_EQ(compileAs('r', "x"), CompileOk);
  EXPECT_TRUE(slopeOf('a', 1, "a fan-out of 2^17 calls").fault);
  const SlopeValue fewer = slopeOf('d', 1, "a fan-out of 2^14 calls");  // 2^14 x
  EXPECT_FALSE(fewer.fault);
  EXPECT_EQ(fewer.slope, 16384);

  // Under a call allowance the calls count against it: d calls e twice, each e calls f twice, and
  // so on down to r, 14 levels: 2 + 4 + ... + 2^14 = 2^15 - 2 calls, which leave 2 of 32768; with
  // those 2 left the next fails for want of calls.
  setCallAllowance(32768);
  EXPECT_FALSE(evaluateSlope('d' - 'a', 1).fault);
  EXPECT_EQ(callAllowanceLeft(), 2);
  EXPECT_TRUE(evaluateSlope('d' - 'a', 1).fault);
  EXPECT_EQ(callAllowanceLeft(), 0);
  setCallAllowance(-1);
}
