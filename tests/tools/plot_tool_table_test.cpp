// kurvana-plot's table: the computed points in the graph screen's order with what became of
// them (drawn, joined, clamped, skipped), read from standard input as tab-separated values.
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
