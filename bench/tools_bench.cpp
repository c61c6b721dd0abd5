// The batch tools: tool/plot/<adapter> loads a 26-function set with inverses from file bytes,
// runs the graph screen to the cursor's first blink and writes the PNG; tool/prn reads a
// 640x480 screen dump and writes its page at 120 dpi.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "expr/expr.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "graph/graphics_mode.h"
#include "graph/plot.h"
#include "graph/screen_dump.h"
#include "host/headless/headless_host.h"
#include "platform/graphics/png_io.h"
#include "tools/kurvana-plot/plot_tool.h"
#include "host/common/paper_render.h"
#include "host/common/printer_stream.h"

#include "bench_functions.h"

namespace {

Bytes setOf26() {
  applyBuiltInSetup();
  resetAllFunctions();
  defineBenchFunctions();
  Bytes image(kFunctionFileSize);
  functionFileImage(std::span<uint8_t, kFunctionFileSize>(image.data(), image.size()));
  return image;
}

std::string tempPng(const char* name) { return "/tmp/kurvana-bench-" + std::to_string(::getpid()) + "-" + name + ".png"; }

void toolPlot(benchmark::State& state, Adapter adapter) {
  HeadlessHost host;
  PlotInput input;
  input.functions = setOf26();
  input.functions_name = "SET.FNK";
  input.adapter = adapter;
  const std::string png = tempPng(adapterProfile(adapter).name);
  for (auto _ : state) {
    if (!loadPlotSet(input).empty()) state.SkipWithError("set refused");
    const GraphicsScreen picture = drawPlot(host, true, nullptr);
    if (writeGraphicsPng(picture, png.c_str()) != 0) state.SkipWithError("PNG not written");
  }
  std::remove(png.c_str());
}

void toolPrn(benchmark::State& state) {
  HeadlessHost host;
  PlotInput input;
  input.functions = setOf26();
  input.functions_name = "SET.FNK";
  if (!loadPlotSet(input).empty()) state.SkipWithError("set refused");
  enterGraphicsMode();
  drawGraphPicture();
  printScreenDump();
  const std::string stream = host.printerOutput();
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  const std::string png = tempPng("prn");
  for (auto _ : state) {
    const PrinterPaper paper = readPrinterStream(bytes);
    if (writeGraphicsPng(renderPage(paper, 0, 120), png.c_str()) != 0) state.SkipWithError("PNG not written");
  }
  std::remove(png.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(toolPlot, vga, Adapter::Vga)->Name("tool/plot/vga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolPlot, ega, Adapter::Ega)->Name("tool/plot/ega")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolPlot, cga, Adapter::Cga)->Name("tool/plot/cga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolPlot, hercules, Adapter::Hercules)->Name("tool/plot/hercules")->Unit(benchmark::kMillisecond);
BENCHMARK(toolPrn)->Name("tool/prn")->Unit(benchmark::kMillisecond);
