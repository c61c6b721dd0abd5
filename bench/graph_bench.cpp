// The graph screen: graph/draw/<adapter> draws the whole picture (26 shown functions with their
// inverses, 320 computations, axes, marks and numbers) on a screen that enterGraphicsMode has
// prepared; graph/dump/<adapter> prints that picture into the headless host's memory port.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/graph_screen.h"
#include "graph/graphics_mode.h"
#include "graph/plot.h"
#include "graph/screen_dump.h"
#include "host/headless/headless_host.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "tui/console.h"

#include "../tests/graph/graph_power_on.h"
#include "bench_functions.h"

namespace {

void setUp(Adapter adapter) {
  powerOnForGraph(adapter);
  defineBenchFunctions();
  for (int i = 0; i < kFunctionCount; ++i) compileFunction(i, functionTable.functions[i].text, kVariableX);
  enterGraphicsMode();
}

void graphDraw(benchmark::State& state, Adapter adapter) {
  HeadlessHost host;
  setUp(adapter);
  for (auto _ : state) {
    drawGraphPicture();
    benchmark::DoNotOptimize(graphicsScreen().pixels.data());
  }
}

void graphDump(benchmark::State& state, Adapter adapter) {
  HeadlessHost host;
  setUp(adapter);
  drawGraphPicture();
  host.printerOutput().reserve(64 * 1024);
  for (auto _ : state) {
    host.printerOutput().clear();
    printScreenDump();
    benchmark::DoNotOptimize(host.printerOutput().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(host.printerOutput().size()));
}

// graph/draw/<adapter> and graph/dump/<adapter>, named by the host option's spelling.
const bool kRegistered = [] {
  for (const Adapter adapter : {Adapter::Vga, Adapter::Ega, Adapter::Cga, Adapter::Hercules}) {
    const std::string name = adapterProfile(adapter).name;
    benchmark::RegisterBenchmark(("graph/draw/" + name).c_str(), graphDraw, adapter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("graph/dump/" + name).c_str(), graphDump, adapter)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

