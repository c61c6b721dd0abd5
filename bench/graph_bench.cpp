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

namespace {

// 26 functions over the default window, each with its inverse; some call others.
const char* const kTexts[kFunctionCount] = {
    "SIN(x)",       "COS(x)*2",     "x/3",          "x^2/8",        "EXP(x/4)",     "LN(ABS(x)+1)", "3*SIN(x)",
    "ATAN(x)*4",    "SQRT(ABS(x))", "TANH(x)*5",    "1/x",          "a(x)+b(x)",    "x^3/50",       "COSH(x/4)",
    "SINH(x/4)",    "-x/2+1",       "2*COS(x/2)",   "LOG(ABS(x)+1)","x*SIN(x)/3",   "ABS(x)-5",     "TAN(x/3)",
    "f(x)-2",       "c(x)*c(x)",    "ASIN(x/10)*4", "ACOS(x/10)*2", "-SIN(x)*x/4",
};

void setUp(Adapter adapter) {
  machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapterProfile(adapter).mono_text ? 7 : 3)});
  conInitialise();
  resetGraphModule();
  applyBuiltInSetup();
  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);
  standardSetup.graphDriver = driver;
  standardSetup.graphMode = mode;
  resetAllFunctions();
  for (int i = 0; i < kFunctionCount; ++i) {
    FunctionDef& f = functionTable.functions[i];
    std::strncpy(f.text, kTexts[i], kFunctionTextBytes - 1);
    compileFunction(i, f.text, kVariableX);
    f.showInverse = 1;
    f.colour = static_cast<int16_t>(1 + i % 15);
    functionTable.shown[i] = 1;
  }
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

