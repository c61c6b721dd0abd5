// kurvana-plot --points: the zeros, extremes and intersections of the functions on the graph,
// each to within 4 ulps of the value worked out by hand or with bc -l, in the table's order.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/kurvana-plot/plot_tool.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

namespace {

// One expected line of the table.
struct PointRow {
  char letter = 'f';
  const char* kind = "";
  double x = 0;
  double y = 0;
  char other = 0;  // 0: the column is empty
};

struct PointsCase {
  const char* id;
  std::function<Bytes()> set;
  std::vector<PointRow> rows;
};

void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.id; }

// Every line of a table cut at `separator`, an empty last column kept.
std::vector<std::vector<std::string>> cellsOf(const std::string& table, char separator) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells(1);
    for (const char c : line) {
      if (c == separator) cells.emplace_back();
      else cells.back() += c;
    }
    rows.push_back(cells);
  }
  return rows;
}

// How many doubles lie between a and b (both finite), counting across 0.
int64_t ulpsApart(double a, double b) {
  const auto ordered = [](double v) {
    const int64_t bits = std::bit_cast<int64_t>(v);
    return bits < 0 ? INT64_MIN - bits : bits;
  };
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// Within 4 ulps; where the answer is 0 (a zero's y, a point at x = 0 that a search may reach
// from either side), the value is the rounding residue of the function at the double nearest the
// answer, so within 1e-14 of it.
::testing::AssertionResult near(const std::string& cell, double expected) {
  char* end = nullptr;
  const double got = std::strtod(cell.c_str(), &end);
  if (cell.empty() || *end != '\0') return ::testing::AssertionFailure() << "'" << cell << "' is not a number";
  const bool ok = expected == 0 ? std::fabs(got) <= 1e-14 : ulpsApart(got, expected) <= 4;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << cell << " is " << ulpsApart(got, expected) << " ulps from "
                                       << tableNumber(expected);
}

const auto hidden = [](Bytes set, char letter) {
  set[kFunctionFileShown + (letter - 'a')] = 0;
  return set;
};

// bc -l, scale=30: p = 4*a(1) (pi) and its multiples.
constexpr double kPi = 3.141592653589793238462643383276;
constexpr double kHalfPi = 1.570796326794896619231321691638;
// The zeros of SIN inside X [-10, 10] (3 pi = 9.42 < 10 < 4 pi) and its extremes at the odd
// multiples of pi/2 (5 pi/2 = 7.85 < 10 < 7 pi/2); y is exactly 1 or -1 there.
const std::vector<PointRow> kSine = {
    {'f', "zero", -9.424777960769379715387930149828, 0},   // -3 pi
    {'f', "minimum", -7.853981633974483096156608458190, -1},  // -5 pi/2
    {'f', "zero", -6.283185307179586476925286766552, 0},   // -2 pi
    {'f', "maximum", -4.712388980384689857693965074914, 1},   // -3 pi/2
    {'f', "zero", -kPi, 0},
    {'f', "minimum", -kHalfPi, -1},
    {'f', "zero", 0, 0},
    {'f', "maximum", kHalfPi, 1},
    {'f', "zero", kPi, 0},
    {'f', "minimum", 4.712388980384689857693965074914, -1},
    {'f', "zero", 6.283185307179586476925286766552, 0},
    {'f', "maximum", 7.853981633974483096156608458190, 1},
    {'f', "zero", 9.424777960769379715387930149828, 0},
};

// sin x = x/5: x = 0, and bc -l's Newton iteration x -= (s(x)-x/5)/(c(x)-1/5) from 2.6 gives
// 2.595739079649799281766859700478 (and its negative), y = x/5 = 0.519147815929959856353371940095.
// Beyond |x| = 5 the line is out of SIN's reach, and between pi and 2 pi of opposite sign.
constexpr double kCrossX = 2.595739079649799281766859700478;
constexpr double kCrossY = 0.519147815929959856353371940095;
std::vector<PointRow> sineAndLine() {
  std::vector<PointRow> rows;
  for (const PointRow& r : kSine) {
    rows.push_back(r);
    if (r.x == -kPi) rows.push_back({'f', "intersection", -kCrossX, -kCrossY, 'g'});
    if (r.x == 0) rows.push_back({'f', "intersection", 0, 0, 'g'});
    if (r.x == kHalfPi) rows.push_back({'f', "intersection", kCrossX, kCrossY, 'g'});
  }
  for (const PointRow& r : std::vector<PointRow>{{'g', "intersection", -kCrossX, -kCrossY, 'f'},
                                                 {'g', "zero", 0, 0},
                                                 {'g', "intersection", 0, 0, 'f'},
                                                 {'g', "intersection", kCrossX, kCrossY, 'f'}})
    rows.push_back(r);
  return rows;
}

class PlotPoints : public ::testing::TestWithParam<PointsCase> {};

}  // namespace

// The table of each set, line by line, against the worked-out points (the default window:
// X -10 to 10, Y -7.75 to 7.75, 320 computations).
TEST_P(PlotPoints, MatchTheWorkedOutPoints) {
  const PointsCase& c = GetParam();
  const Bytes set = c.set();
  const ToolRun r = runTool(plotToolMain, {"--points"}, &set);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = cellsOf(r.out, ',');
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"letter", "kind", "x", "y", "other"}));
  ASSERT_EQ(rows.size(), c.rows.size() + 1) << r.out;
  for (size_t i = 0; i < c.rows.size(); ++i) {
    const PointRow& want = c.rows[i];
    const auto& got = rows[i + 1];
    SCOPED_TRACE("line " + std::to_string(i + 2));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], std::string(1, want.letter));
    EXPECT_EQ(got[1], want.kind);
    EXPECT_TRUE(near(got[2], want.x)) << want.kind << " of " << want.letter;
    EXPECT_TRUE(near(got[3], want.y)) << want.kind << " of " << want.letter << " at " << got[2];
    EXPECT_EQ(got[4], want.other != 0 ? std::string(1, want.other) : std::string());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, PlotPoints,
    ::testing::Values(
        // bc -l: sqrt(2) = 1.414213562373095048801688724209; the minimum x^2-2 = -2 at 0.
        PointsCase{"square",
                   [] { return functionFile({{'f', "x^2-2", {}}}); },
                   {{'f', "zero", -1.414213562373095048801688724209, 0},
                    {'f', "minimum", 0, -2},
                    {'f', "zero", 1.414213562373095048801688724209, 0}}},
        PointsCase{"sine", [] { return functionFile({{'f', "SIN(x)", {}}}); }, kSine},
        // x^3/20 - x = x (x^2/20 - 1): zeros 0 and +-sqrt(20); slope 3x^2/20 - 1 = 0 at
        // +-sqrt(20/3), where y = x (1/3 - 1) = -2x/3. bc -l: sqrt(20) = 4.472135954999579392818347337462,
        // sqrt(20/3) = 2.581988897471611256786176933188, 2*sqrt(20/3)/3 = 1.721325931647740837857451288792.
        PointsCase{"cubic",
                   [] { return functionFile({{'f', "x^3/20-x", {}}}); },
                   {{'f', "zero", -4.472135954999579392818347337462, 0},
                    {'f', "maximum", -2.581988897471611256786176933188, 1.721325931647740837857451288792},
                    {'f', "zero", 0, 0},
                    {'f', "minimum", 2.581988897471611256786176933188, -1.721325931647740837857451288792},
                    {'f', "zero", 4.472135954999579392818347337462, 0}}},
        // EXP(-x^2) = 1/2 at x^2 = ln 2; bc -l: sqrt(l(2)) = 0.832554611157697756353164644895. The
        // maximum is 1 - 1/2 at 0; the flat tails (-0.5 to the last bit beyond |x| = 6.1) are none.
        // The parentheses because the sign binds tighter than ^: -x^2 is (-x)^2.
        PointsCase{"bell",
                   [] { return functionFile({{'f', "EXP(-(x^2))-0.5", {}}}); },
                   {{'f', "zero", -0.832554611157697756353164644895, 0},
                    {'f', "maximum", 0, 0.5},
                    {'f', "zero", 0.832554611157697756353164644895, 0}}},
        PointsCase{"sine_and_line",
                   [] { return functionFile({{'f', "SIN(x)", {}}, {'g', "x/5", {}}}); },
                   sineAndLine()},
        // The sign change across the pole at 0 is no zero, and 1/x has no extreme.
        PointsCase{"pole", [] { return functionFile({{'f', "1/x", {}}}); }, {}},
        // The main function counts although not shown; a function with a text that is not shown
        // does not (x-1 would cross x^2-2 and have a zero at 1).
        PointsCase{"main_not_shown",
                   [] { return hidden(hidden(functionFile({{'f', "x^2-2", {}}, {'g', "x-1", {}}}), 'f'), 'g'); },
                   {{'f', "zero", -1.414213562373095048801688724209, 0},
                    {'f', "minimum", 0, -2},
                    {'f', "zero", 1.414213562373095048801688724209, 0}}}),
    [](const ::testing::TestParamInfo<PointsCase>& info) { return std::string(info.param.id); });

// Points that lie on samples come out exact, so the whole text can be compared: x^2+x-2 =
// (x-1)(x+2), its minimum -2.25 at -0.5 (slope 2x+1), and x-1 crossing it where x^2 = 1, at y
// -2 and 0. At x = 1 the zero comes before the intersection. TSV is the same table with tabs.
TEST(PlotPointsTable, CsvAndTsvText) {
  const Bytes set = functionFile({{'f', "x^2+x-2", {}}, {'g', "x-1", {}}});
  const std::string csv =
      "letter,kind,x,y,other\n"
      "f,zero,-2,0,\n"
      "f,intersection,-1,-2,g\n"
      "f,minimum,-0.5,-2.25,\n"
      "f,zero,1,0,\n"
      "f,intersection,1,0,g\n"
      "g,intersection,-1,-2,f\n"
      "g,zero,1,0,\n"
      "g,intersection,1,0,f\n";
  const ToolRun r = runTool(plotToolMain, {"--points", "--format", "csv"}, &set);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, csv);
  std::string tsv = csv;
  for (char& c : tsv)
    if (c == ',') c = '\t';
  const ToolRun t = runTool(plotToolMain, {"--format=tsv", "--points"}, &set);
  EXPECT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(t.out, tsv);
}

// A main function whose window cannot be plotted (ends equal or crossed) gives the header alone.
TEST(PlotPointsTable, WindowThatCannotBePlottedGivesTheHeaderOnly) {
  for (const std::pair<double, double>& ends : {std::pair{3.0, 3.0}, std::pair{5.0, -5.0}}) {
    const Bytes set = functionFile({{'f', "SIN(x)", [ends](FunctionDef& f) {
                                       f.xFrom = ends.first;
                                       f.xTo = ends.second;
                                     }}});
    const ToolRun r = runTool(plotToolMain, {"--points"}, &set);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "letter,kind,x,y,other\n") << "X from " << ends.first << " to " << ends.second;
  }
}

// --points writes no picture unless -o names one, and then both; with --table it is refused.
TEST(PlotPointsTable, PictureOnlyWithOutputAndNotWithTable) {
  TempDir dir;
  writeBytes("SET.FNK", functionFile({{'f', "x^2-2", {}}}));
  const ToolRun plain = runTool(plotToolMain, {"SET.FNK", "--points"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.rfind("letter,kind,x,y,other\nf,zero,", 0), 0u) << plain.out;
  EXPECT_FALSE(fs::exists("SET.png"));

  const ToolRun both = runTool(plotToolMain, {"SET.FNK", "--points", "-o", "plot.png"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, plain.out);
  EXPECT_EQ(readPng("plot.png").width_px, 640);

  const ToolRun refused = runTool(plotToolMain, {"SET.FNK", "--table", "--points"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "kurvana-plot: --table and --points both print on standard output; choose one (see --help)\n");
  const ToolRun valued = runTool(plotToolMain, {"SET.FNK", "--points=yes"});
  EXPECT_EQ(valued.status, 2);
  EXPECT_EQ(valued.err, "kurvana-plot: option --points takes no value (see --help)\n");
}
