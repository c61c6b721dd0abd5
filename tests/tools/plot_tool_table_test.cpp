// kurvana-plot's table and refusals: the computed points in the graph screen's order with what
// became of them, and faulty files and options ending with a message and their exit status.
#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<std::vector<std::string>> rowsOf(const std::string& table, char separator) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, separator)) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::vector<std::string>> rowsFor(const std::vector<std::vector<std::string>>& rows, const char* letter,
                                               const char* graph) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : rows)
    if (r.size() == 6 && r[0] == letter && r[1] == graph) out.push_back(r);
  return out;
}

}  // namespace

// The default window samples x from -9.9375 to 9.9375, all joined after the first; a function
// whose own X range reaches past the window is sampled from -10 to one step past 10, that last
// sample clamped; a point above the window is clamped and the next starts a new piece; math
// errors are skipped; inverses follow over the Y window; the rows come in drawing order, read
// from standard input, as tab-separated values.
TEST(PlotTable, RowsFollowTheSamplingRules) {
  const auto wide = [](FunctionDef& f) {
    f.xFrom = -20;
    f.xTo = 20;
  };
  const Bytes set = functionFile({{'f', "x/2", {}},
                                  {'g', "x/2", wide},
                                  {'h', "SQRT(x)", [](FunctionDef& f) { f.showInverse = 1; }},
                                  {'k', "ABS(x)", {}}});
  const ToolRun r = runTool(plotToolMain, {"--table", "--format", "tsv"}, &set);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = rowsOf(r.out, '\t');
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"letter", "graph", "x_or_t", "value", "math_error", "point"}));

  const auto f = rowsFor(rows, "f", "curve");
  ASSERT_EQ(f.size(), 319u);
  EXPECT_EQ(f.front(), (std::vector<std::string>{"f", "curve", "-9.9375", "-4.96875", "0", "drawn"}));
  EXPECT_EQ(f[1], (std::vector<std::string>{"f", "curve", "-9.875", "-4.9375", "0", "joined"}));
  EXPECT_EQ(f.back(), (std::vector<std::string>{"f", "curve", "9.9375", "4.96875", "0", "joined"}));

  const auto g = rowsFor(rows, "g", "curve");
  ASSERT_EQ(g.size(), 322u);
  EXPECT_EQ(g.front()[2], "-10");
  EXPECT_EQ(g[g.size() - 2], (std::vector<std::string>{"g", "curve", "10", "5", "0", "joined"}));
  EXPECT_EQ(g.back(), (std::vector<std::string>{"g", "curve", "10.0625", "5.03125", "0", "clamped"}));

  const auto h = rowsFor(rows, "h", "curve");
  ASSERT_EQ(h.size(), 319u);
  EXPECT_EQ(h[158], (std::vector<std::string>{"h", "curve", "-0.0625", h[158][3], "1", "skipped"}));
  EXPECT_EQ(h[159], (std::vector<std::string>{"h", "curve", "0", "0", "0", "drawn"}));
  EXPECT_EQ(h[160], (std::vector<std::string>{"h", "curve", "0.0625", "0.25", "0", "joined"}));
  const auto hi = rowsFor(rows, "h", "inverse");
  ASSERT_EQ(hi.size(), 319u);
  // t accumulates by repeated addition of 15.5/320; "%.17g" gives back the very double
  EXPECT_EQ(std::strtod(hi.front()[2].c_str(), nullptr), -7.75 + 15.5 / 320);
  EXPECT_EQ(hi.front()[5], "skipped");
  EXPECT_NEAR(std::strtod(hi.back()[2].c_str(), nullptr), 7.7015625, 1e-12);
  EXPECT_EQ(hi.back()[5], "joined");
  // ABS(x) leaves the Y window (7.75) above |x| = 7.75: clamped there, starting again inside.
  const auto k = rowsFor(rows, "k", "curve");
  ASSERT_EQ(k.size(), 319u);
  EXPECT_EQ(k[34][2], "-7.8125");
  EXPECT_EQ(k[34][5], "clamped");
  EXPECT_EQ(k[35][2], "-7.75");
  EXPECT_EQ(k[35][5], "drawn");
  EXPECT_EQ(k[36][5], "joined");

  // drawing order: f, g, h with its inverse, k
  size_t first_g = 0, first_hi = 0, first_k = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (first_g == 0 && rows[i][0] == "g") first_g = i;
    if (first_hi == 0 && rows[i][0] == "h" && rows[i][1] == "inverse") first_hi = i;
    if (first_k == 0 && rows[i][0] == "k") first_k = i;
  }
  EXPECT_EQ(first_g, 320u);
  EXPECT_EQ(first_hi, 320u + 322u + 319u);
  EXPECT_EQ(first_k, 320u + 322u + 319u + 319u);
  EXPECT_EQ(rows.size(), 1u + 319u + 322u + 319u + 319u + 319u);
}

namespace {

struct RefuseCase {
  const char* id;
  std::function<Bytes()> set;  // the function file; empty: none written
  std::vector<std::string> args;
  int status;
  const char* message;
};

void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.id; }

class PlotRefuses : public ::testing::TestWithParam<RefuseCase> {};

Bytes soundSet() { return functionFile({{'f', "SIN(x)", {}}}); }

Bytes withByte(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}

}  // namespace

// Each fault: the exit status and the one-line message; no PNG is left behind.
TEST_P(PlotRefuses, WithMessage) {
  const RefuseCase& c = GetParam();
  TempDir dir;
  if (c.set) writeBytes("SET.FNK", c.set());
  writeBytes("SHORT.CNF", Bytes(115, 0));
  const ToolRun r = runTool(plotToolMain, c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, std::string(c.message) + "\n");
  EXPECT_FALSE(fs::exists("SET.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlotRefuses,
    ::testing::Values(
        RefuseCase{"missing", {}, {"SET.FNK"}, 1, "kurvana-plot: SET.FNK: cannot open: No such file or directory"},
        RefuseCase{"short",
                   [] {
                     Bytes b = soundSet();
                     b.pop_back();
                     return b;
                   },
                   {"SET.FNK"}, 1, "kurvana-plot: SET.FNK: 3507 bytes; a function file has 3508"},
        RefuseCase{"signature", [] { return withByte(soundSet(), 0, 'k'); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: not a function file (its first 22 bytes are not the signature)"},
        RefuseCase{"colour", [] { return withByte(soundSet(), 22 + 5 * 133 + 109, 99); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: damaged: 1 field(s) of f(x) hold values no dialog can produce"},
        RefuseCase{"main_index", [] { return withByte(soundSet(), 3506, 26); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: damaged: the main function's index 26 is not 0 to 25"},
        RefuseCase{"no_compile", [] { return functionFile({{'f', "SIN(x", {}}}); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: damaged: f(x)=SIN(x does not compile: Ubalanserte parenteser"},
        RefuseCase{"short_setup", soundSet, {"SET.FNK", "--setup", "SHORT.CNF"}, 1,
                   "kurvana-plot: SHORT.CNF: 115 bytes; an option file has 116"},
        RefuseCase{"adapter", soundSet, {"SET.FNK", "--adapter", "8514"}, 2,
                   "kurvana-plot: adapter '8514' is not one the program draws on (vga, ega, ega64, egamono, mcga, "
                   "cga, herc) (see --help)"},
        RefuseCase{"scale", soundSet, {"SET.FNK", "--scale", "0"}, 2,
                   "kurvana-plot: --scale takes a whole number from 1 to 16 (see --help)"},
        RefuseCase{"stdin_png", soundSet, {"-"}, 2,
                   "kurvana-plot: a set read from standard input needs -o OUT.png (see --help)"},
        RefuseCase{"option", soundSet, {"SET.FNK", "--colour"}, 2, "kurvana-plot: unknown option '--colour' (see --help)"}),
    [](const ::testing::TestParamInfo<RefuseCase>& info) { return std::string(info.param.id); });
