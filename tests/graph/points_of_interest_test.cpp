// The searches for zeros, extremes and intersections: a table of functions, start points and
// directions with the point each search must find, to 4 ulps of the true point; poles, jumps,
// gaps, flat stretches, a zero on a sample, nothing left, reproducibility and the lists.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "graph/points_of_interest.h"
#include "graph/sample.h"
#include "graph_test_support.h"

namespace {

// How many doubles lie between a and b (0: the same double).
int64_t ulpsApart(double a, double b) {
  const auto ordered = [](double v) {
    const auto bits = std::bit_cast<int64_t>(v);
    return bits < 0 ? INT64_MIN - bits : bits;  // -0 and +0 both 0, negatives below
  };
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// The default window: X -10 .. 10 in 320 steps of 0.0625, Y -7.75 .. 7.75.
PointWindow defaultWindow() {
  bool valid = false;
  const PointWindow w = mainFunctionWindow(&valid);
  EXPECT_TRUE(valid);
  return w;
}

PointSearch searchFrom(double x, int direction) {
  PointSearch s;
  s.function = s.mainFunction = mainFunctionIndex();
  s.window = defaultWindow();
  s.fromSample = s.fromX = x;
  s.direction = direction;
  return s;
}

enum class Key { Zero, Extreme, Cross };

struct Case {
  const char* text;
  const char* other;  // g(x), shown, for the crossings
  Key key;
  double from;        // a sample: -10 + k * 0.0625
  int direction;
  bool found;
  double x;           // the true point, from bc -l (scale=40), rounded to the nearest double
  PointKind kind;
};

FoundPoint searchFor(const Case& c) {
  const PointSearch s = searchFrom(c.from, c.direction);
  switch (c.key) {
    case Key::Zero: return findNextZero(s);
    case Key::Extreme: return findNextExtreme(s);
    case Key::Cross: return findNextIntersection(s, {'g' - 'a'});
  }
  return {};
}

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.text << " from " << c.from << " dir " << c.direction; }

class PointTable : public ::testing::TestWithParam<Case> {};

}  // namespace

// sqrt(2), pi, pi/2, sqrt(20), sqrt(20/3), sqrt(ln 2), the root of sin x = x/5 and sqrt(24) are
// bc -l's values; the other points are exact by hand (0 for x^2-2's minimum and for the maximum
// of EXP(-(x^2))-0.5; 0 for x^3/20-x, whose zero there falls on a sample). The bell is written
// with its brackets: a minus binds closer than ^, so -x^2 is (-x)^2.
INSTANTIATE_TEST_SUITE_P(
    Points, PointTable,
    ::testing::Values(
        Case{"x^2-2", nullptr, Key::Zero, -10, 1, true, -1.4142135623730950488, PointKind::Zero},
        Case{"x^2-2", nullptr, Key::Zero, -1, 1, true, 1.4142135623730950488, PointKind::Zero},
        Case{"x^2-2", nullptr, Key::Zero, 10, -1, true, 1.4142135623730950488, PointKind::Zero},
        Case{"x^2-2", nullptr, Key::Extreme, -10, 1, true, 0, PointKind::Minimum},
        Case{"SIN(x)", nullptr, Key::Zero, -10, 1, true, -9.4247779607693797153, PointKind::Zero},
        Case{"SIN(x)", nullptr, Key::Zero, 1, 1, true, 3.1415926535897932385, PointKind::Zero},
        Case{"SIN(x)", nullptr, Key::Extreme, 0, 1, true, 1.5707963267948966192, PointKind::Maximum},
        Case{"SIN(x)", nullptr, Key::Extreme, 0, -1, true, -1.5707963267948966192, PointKind::Minimum},
        Case{"x^3/20-x", nullptr, Key::Zero, -10, 1, true, -4.4721359549995793928, PointKind::Zero},
        Case{"x^3/20-x", nullptr, Key::Zero, -1, 1, true, 0, PointKind::Zero},
        Case{"x^3/20-x", nullptr, Key::Zero, 1, 1, true, 4.4721359549995793928, PointKind::Zero},
        Case{"x^3/20-x", nullptr, Key::Extreme, -10, 1, true, -2.5819888974716112568, PointKind::Maximum},
        Case{"x^3/20-x", nullptr, Key::Extreme, 0, 1, true, 2.5819888974716112568, PointKind::Minimum},
        Case{"EXP(-(x^2))-0.5", nullptr, Key::Zero, -10, 1, true, -0.83255461115769775635, PointKind::Zero},
        Case{"EXP(-(x^2))-0.5", nullptr, Key::Zero, 10, -1, true, 0.83255461115769775635, PointKind::Zero},
        Case{"EXP(-(x^2))-0.5", nullptr, Key::Extreme, -10, 1, true, 0, PointKind::Maximum},
        Case{"SIN(x)", "x/5", Key::Cross, -10, 1, true, -2.5957390796497992818, PointKind::Intersection},
        Case{"SIN(x)", "x/5", Key::Cross, -1, 1, true, 0, PointKind::Intersection},
        Case{"SIN(x)", "x/5", Key::Cross, 1, 1, true, 2.5957390796497992818, PointKind::Intersection},
        Case{"x^3/20-x", "x/5", Key::Cross, 2.5, 1, true, 4.8989794855663561964, PointKind::Intersection},
        // Nothing further that way.
        Case{"x^2-2", nullptr, Key::Zero, 2, 1, false, 0, PointKind::Zero},
        Case{"x^2-2", nullptr, Key::Extreme, 1, 1, false, 0, PointKind::Zero},
        Case{"SIN(x)", "x/5", Key::Cross, 3, 1, false, 0, PointKind::Zero},
        // 1/x changes sign across its pole, and its samples fall from -1/0.0625 to the math error at
        // 0: neither is a zero or an extreme.
        Case{"1/x", nullptr, Key::Zero, -10, 1, false, 0, PointKind::Zero},
        Case{"1/x", nullptr, Key::Extreme, -10, 1, false, 0, PointKind::Zero},
        // A pole between samples (1/(x-0.03)) and a jump (ABS(x-0.03)/(x-0.03)-0.5 goes from
        // -1.5 to 0.5) are no zeros either; x-2*ABS(x-0.03)/(x-0.03) falls from x+2 to x-2
        // there, and the samples 1.9375, 2, -1.9375 around it make no maximum.
        Case{"1/(x-0.03)", nullptr, Key::Zero, -10, 1, false, 0, PointKind::Zero},
        Case{"ABS(x-0.03)/(x-0.03)-0.5", nullptr, Key::Zero, -10, 1, false, 0, PointKind::Zero},
        Case{"x-2*ABS(x-0.03)/(x-0.03)", nullptr, Key::Extreme, -10, 1, false, 0, PointKind::Zero},
        // TAN(x)'s poles are no zeros: from 0.5 the next zero is pi, past the pole at pi/2.
        Case{"TAN(x)", nullptr, Key::Zero, 0.5, 1, true, 3.1415926535897932385, PointKind::Zero},
        // A kink is an extreme: ABS(x-1.03) has its minimum at 1.03 (the double nearest).
        Case{"ABS(x-1.03)", nullptr, Key::Extreme, -10, 1, true, 1.03, PointKind::Minimum},
        // Where the curve only touches the axis between samples the valley's extreme is the zero:
        // (x-0.03)^2 has it at the double nearest 0.03, no sample near.
        Case{"(x-0.03)^2", nullptr, Key::Zero, -10, 1, true, 0.03, PointKind::Zero},
        Case{"(x-0.03)^2", nullptr, Key::Zero, 10, -1, true, 0.03, PointKind::Zero},
        // A gap: SQRT(x^2-4) has math errors between -2 and 2; SQRT(x^2-4)-0.5 has its zeros at
        // -+sqrt(4.25) (bc -l), one on each side, and the search from -2 passes the gap.
        Case{"SQRT(x^2-4)-0.5", nullptr, Key::Zero, -10, 1, true, -2.0615528128088302749, PointKind::Zero},
        Case{"SQRT(x^2-4)-0.5", nullptr, Key::Zero, -2, 1, true, 2.0615528128088302749, PointKind::Zero}));

TEST_P(PointTable, FindsThePointToFourUlps) {
  const Case& c = GetParam();
  powerOnForGraph();
  defineFunction('f', c.text);
  if (c.other != nullptr) defineFunction('g', c.other);
  const FoundPoint p = searchFor(c);
  ASSERT_EQ(p.found, c.found) << "x " << p.x;
  if (!c.found) return;
  EXPECT_EQ(p.kind, c.kind);
  EXPECT_LE(ulpsApart(p.x, c.x), 4) << std::hexfloat << p.x << " against " << c.x;
  EXPECT_EQ(p.y, evaluateSample(mainFunctionIndex(), p.x).value);
  if (c.key == Key::Cross) {
    EXPECT_EQ(p.other, 'g' - 'a');
  }
  // The same start finds the same point, to the bit.
  const FoundPoint again = searchFor(c);
  EXPECT_EQ(std::bit_cast<uint64_t>(again.x), std::bit_cast<uint64_t>(p.x));
}

// The sample the arrows go on from: the nearer of the two around the point. sqrt(2) lies between
// the samples 1.375 and 1.4375, nearer 1.4375; sqrt(20) between 4.4375 and 4.5, nearer 4.5.
TEST(Points, NearestSampleIsTheNearerNeighbour) {
  powerOnForGraph();
  defineFunction('f', "x^2-2");
  EXPECT_EQ(findNextZero(searchFrom(0, 1)).nearestSample, 1.4375);
  defineFunction('f', "x^3/20-x");
  EXPECT_EQ(findNextZero(searchFrom(1, 1)).nearestSample, 4.5);
}

// From a point found, the next search passes it: the three zeros of x^3/20-x in turn, and back.
TEST(Points, SearchesGoOnFromAPoint) {
  powerOnForGraph();
  defineFunction('f', "x^3/20-x");
  PointSearch s = searchFrom(-10, 1);
  std::vector<double> found;
  for (FoundPoint p = findNextZero(s); p.found; p = findNextZero(s)) {
    found.push_back(p.x);
    s.fromSample = p.nearestSample;
    s.fromX = p.x;
  }
  ASSERT_EQ(found.size(), 3u);
  EXPECT_LT(found[0], -4.47);
  EXPECT_EQ(found[1], 0);
  EXPECT_GT(found[2], 4.47);
  s.direction = -1;
  EXPECT_EQ(findNextZero(s).x, 0);
}

// A constant 0 is one zero stretch: a search from inside it finds nothing more; f(x) = x*x with a
// sample exactly on its zero touches 0 there, which counts, though the sign never changes.
TEST(Points, FlatStretchesAndTouchingZeros) {
  powerOnForGraph();
  defineFunction('f', "0");
  EXPECT_FALSE(findNextZero(searchFrom(-10, 1)).found);
  EXPECT_FALSE(findNextExtreme(searchFrom(-10, 1)).found);
  EXPECT_TRUE(listZeros(mainFunctionIndex(), mainFunctionIndex(), defaultWindow()).size() == 1);
  defineFunction('f', "x*x");
  const FoundPoint p = findNextZero(searchFrom(-10, 1));
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.nearestSample, 0);
}

// Points outside the Y window are skipped: with the window moved up to Y 1 .. 5, the zeros of
// x^2-2 and its minimum at -2 lie below it.
TEST(Points, PointsOutsideTheYWindowAreSkipped) {
  powerOnForGraph();
  defineFunction('f', "x^2-2", [](FunctionDef& f) {
    f.yFrom = 1;
    f.yTo = 5;
  });
  EXPECT_FALSE(findNextZero(searchFrom(-10, 1)).found);
  EXPECT_FALSE(findNextExtreme(searchFrom(-10, 1)).found);
}

// An intersection lies where both curves are drawn: g's own X range ends at 2, so SIN(x) = x/5
// at 2.5957... is not crossed, and of two others the nearer crossing wins.
TEST(Points, IntersectionsOnlyWhereTheOtherIsDrawn) {
  powerOnForGraph();
  defineFunction('f', "SIN(x)");
  defineFunction('g', "x/5", [](FunctionDef& f) { f.xTo = 2; });
  PointSearch s = searchFrom(1, 1);
  EXPECT_FALSE(findNextIntersection(s, {'g' - 'a'}).found);
  defineFunction('h', "0.5");
  const FoundPoint p = findNextIntersection(s, {'g' - 'a', 'h' - 'a'});
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.other, 'h' - 'a');
  EXPECT_LE(ulpsApart(p.x, 2.6179938779914943653), 4);  // 5 pi / 6, bc -l
}

// The lists of a set: everything a search from the window's left end finds, in X order.
TEST(Points, ListsInXOrder) {
  powerOnForGraph();
  defineFunction('f', "SIN(x)");
  const int f = mainFunctionIndex();
  const std::vector<FoundPoint> zeros = listZeros(f, f, defaultWindow());
  ASSERT_EQ(zeros.size(), 7u);  // -3 pi .. 3 pi
  for (size_t i = 0; i < zeros.size(); ++i) EXPECT_NEAR(zeros[i].x, (static_cast<int>(i) - 3) * std::numbers::pi, 1e-15);
  const std::vector<FoundPoint> extremes = listExtremes(f, f, defaultWindow());
  ASSERT_EQ(extremes.size(), 6u);  // odd multiples of pi/2 from -5 pi/2 to 5 pi/2
  for (size_t i = 0; i < extremes.size(); ++i) {
    // sin(-5 pi / 2) = -1: a minimum first, then maxima and minima in turn.
    EXPECT_EQ(extremes[i].kind, i % 2 == 0 ? PointKind::Minimum : PointKind::Maximum);
    EXPECT_NEAR(extremes[i].x, (static_cast<int>(i) * 2 - 5) * std::numbers::pi / 2, 1e-15);
  }
}

// A valley that dips across the axis between two samples hides two zeros: (x-0.03)^2-0.0001 is
// positive at the samples 0 and 0.0625 and 0 at 0.02 and 0.04 (by hand), both found in turn.
TEST(Points, ZerosHiddenBetweenSamples) {
  powerOnForGraph();
  defineFunction('f', "(x-0.03)^2-0.0001");
  const int f = mainFunctionIndex();
  const std::vector<FoundPoint> zeros = listZeros(f, f, defaultWindow());
  ASSERT_EQ(zeros.size(), 2u);
  EXPECT_LE(ulpsApart(zeros[0].x, 0.02), 4) << zeros[0].x;
  EXPECT_LE(ulpsApart(zeros[1].x, 0.04), 4) << zeros[1].x;
  EXPECT_EQ(zeros[0].nearestSample, 0);
  EXPECT_EQ(zeros[1].nearestSample, 0.0625);
  // Leftwards from the right, the one at 0.04 comes first.
  EXPECT_LE(ulpsApart(findNextZero(searchFrom(1, -1)).x, 0.04), 4);
}

// A set that fans out through itself (f calls g ten times, g calls h ten times, down to k, 11110
// calls a point) is searched within the graph screen's call allowance, as a picture is, values
// and slopes alike; the allowance is given back afterwards.
TEST(Points, FanningOutSetsStayWithinTheCallAllowance) {
  powerOnForGraph();
  for (char name = 'g'; name < 'k'; ++name) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(i == 0 ? "" : "+") + static_cast<char>(name + 1) + "(x)";
    defineFunction(name, text.c_str());
  }
  defineFunction('k', "SIN(x)");
  defineFunction('f', "g(x)/10000");  // SIN(x), the long way
  const FoundPoint p = findNextExtreme(searchFrom(-10, 1));
  ASSERT_TRUE(p.found);
  EXPECT_LE(ulpsApart(p.x, -7.8539816339744830962), 4);  // -5 pi / 2, bc -l
  EXPECT_EQ(callAllowanceLeft(), -1);
}
