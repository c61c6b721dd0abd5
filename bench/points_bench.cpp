// The graph screen's points of interest over the example sets of docs/examples: points/<kind>/
// <set>/<computations> is one key press (N: zero, E: extreme, S: intersection with the other
// functions on the graph) from the window's first sample rightwards, with the main function
// sampled 320 or 32767 times; points/table/<set>/<computations> is kurvana-plot --points' whole
// table. The counter "x" is the point found (NaN: none), "points" the table's lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "functions/function_file.h"
#include "functions/function_table.h"
#include "graph/plot.h"
#include "graph/points_of_interest.h"
#include "host/headless/headless_host.h"
#include "tools/kurvana-plot/plot_points.h"
#include "tools/kurvana-plot/plot_tool.h"
#include "tools/tool_support.h"

namespace {

enum class Search { Zero, Extreme, Intersection };

// The set loaded as kurvana-plot loads it (a HeadlessHost installed), the main function sampled
// `computations` times.
bool loadExample(const std::string& path, int computations) {
  PlotInput input;
  input.functions_name = path;
  std::string error;
  if (!readFileUpTo(path, kFunctionFileSize, &input.functions, &error)) return false;
  if (!loadPlotSet(input).empty()) return false;
  functionTable.functions[mainFunctionIndex()].computations = static_cast<int16_t>(computations);
  return true;
}

void pointSearch(benchmark::State& state, const std::string& path, Search kind, int computations) {
  HeadlessHost host;
  if (!loadExample(path, computations)) {
    state.SkipWithError("example set not loaded");
    return;
  }
  bool valid = false;
  PointSearch s;
  s.function = s.mainFunction = mainFunctionIndex();
  s.window = mainFunctionWindow(&valid);
  if (!valid) state.SkipWithError("the main function's window cannot be plotted");
  s.fromSample = s.window.xMin;  // as the cursor starts
  s.fromX = s.window.xMin;
  s.direction = 1;
  std::vector<int> others;
  for (int i = 0; i < kFunctionCount; ++i)
    if (i != s.function && functionOnGraph(i)) others.push_back(i);
  FoundPoint p;
  for (auto _ : state) {
    switch (kind) {
      case Search::Zero: p = findNextZero(s); break;
      case Search::Extreme: p = findNextExtreme(s); break;
      case Search::Intersection: p = findNextIntersection(s, others); break;
    }
    benchmark::DoNotOptimize(p);
  }
  state.counters["x"] = p.found ? p.x : std::nan("");
}

void pointTableOf(benchmark::State& state, const std::string& path, int computations) {
  HeadlessHost host;
  if (!loadExample(path, computations)) {
    state.SkipWithError("example set not loaded");
    return;
  }
  std::string table;
  for (auto _ : state) {
    table = pointTable(',');
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["points"] = static_cast<double>(std::count(table.begin(), table.end(), '\n') - 1);
}

const bool kRegistered = [] {
  std::vector<std::filesystem::path> sets;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(KURVANA_EXAMPLES_DIR, ec))
    if (entry.path().extension() == ".FNK") sets.push_back(entry.path());
  std::sort(sets.begin(), sets.end());
  for (const auto& set : sets) {
    const std::string path = set.string();
    const std::string name = set.stem().string();
    for (const int computations : {320, 32767}) {
      const std::string tail = "/" + name + "/" + std::to_string(computations);
      benchmark::RegisterBenchmark(("points/zero" + tail).c_str(), pointSearch, path, Search::Zero, computations)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("points/extreme" + tail).c_str(), pointSearch, path, Search::Extreme,
                                   computations)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("points/intersection" + tail).c_str(), pointSearch, path, Search::Intersection,
                                   computations)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("points/table" + tail).c_str(), pointTableOf, path, computations)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
