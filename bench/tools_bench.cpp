// The batch tools: tool/plot/<adapter> loads a 26-function set with inverses from file bytes,
// runs the graph screen to the cursor's first blink and writes the PNG; tool/plot/svg and
// tool/plot/pdf the same picture as vector graphics from the recorded drawing calls; tool/prn
// reads a 640x480 screen dump and writes its page at 120 dpi, tool/prn/pdf as a PDF page. The
// vector benchmarks report the file's size as the counter "bytes".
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
#include "tools/kurvana-plot/plot_vector.h"
#include "host/common/paper_pdf.h"
#include "host/common/paper_render.h"
#include "host/common/paper_screen.h"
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

void toolPlotVector(benchmark::State& state, VectorFormat format) {
  HeadlessHost host;
  PlotInput input;
  input.functions = setOf26();
  input.functions_name = "SET.FNK";
  const std::string file = tempPng(format == VectorFormat::Svg ? "svg" : "pdf");
  size_t bytes = 0;
  for (auto _ : state) {
    if (!loadPlotSet(input).empty()) state.SkipWithError("set refused");
    std::vector<DrawCall> calls;
    ExactGeometry exact;
    const GraphicsScreen picture = drawPlot(host, true, nullptr, &calls, &exact);
    uint8_t colours[26] = {};
    for (int f = 0; f < 26; ++f) colours[f] = static_cast<uint8_t>(functionTable.functions[f].colour);
    const std::string out = vectorPicture(calls, exact, picture, colours, FigureOptions{}, format);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size()) state.SkipWithError("not written");
    if (f != nullptr) std::fclose(f);
    bytes = out.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::remove(file.c_str());
}

std::string dumpOf26() {
  HeadlessHost host;
  PlotInput input;
  input.functions = setOf26();
  input.functions_name = "SET.FNK";
  if (!loadPlotSet(input).empty()) return "";
  enterGraphicsMode();
  drawGraphPicture();
  printScreenDump();
  return host.printerOutput();
}

void toolPrnPdf(benchmark::State& state) {
  const std::string stream = dumpOf26();
  if (stream.empty()) state.SkipWithError("set refused");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  const std::string file = tempPng("prn-pdf");
  size_t size = 0;
  for (auto _ : state) {
    const PrinterPaper paper = readPrinterStream(bytes);
    const std::string pdf = paperPdf(paper, kLetterPaper);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr || std::fwrite(pdf.data(), 1, pdf.size(), f) != pdf.size()) state.SkipWithError("not written");
    if (f != nullptr) std::fclose(f);
    size = pdf.size();
  }
  state.counters["bytes"] = static_cast<double>(size);
  std::remove(file.c_str());
}

// The print spooler's job from the D key's bytes: the dump recognised and drawn as a PDF page in
// the screen's shape, what the writer thread does before it hands the job to the spooler.
void spoolerPagePdf(benchmark::State& state) {
  const std::string stream = dumpOf26();
  if (stream.empty()) state.SkipWithError("set refused");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  size_t size = 0;
  for (auto _ : state) {
    const auto dumps = readScreenDumps(bytes);
    if (!dumps) state.SkipWithError("not a screen dump");
    const std::string pdf = screenPagesPdf(*dumps, kA4Paper);
    benchmark::DoNotOptimize(pdf.data());
    size = pdf.size();
  }
  state.counters["bytes"] = static_cast<double>(size);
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
BENCHMARK(toolPrnPdf)->Name("tool/prn/pdf")->Unit(benchmark::kMillisecond);
BENCHMARK(spoolerPagePdf)->Name("printer/spooler-page")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolPlotVector, svg, VectorFormat::Svg)->Name("tool/plot/svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolPlotVector, pdf, VectorFormat::Pdf)->Name("tool/plot/pdf")->Unit(benchmark::kMillisecond);
