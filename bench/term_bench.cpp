// The graph screen in the terminal: term/frame/<mode> encodes one whole 640x480 graph-screen-like
// picture (bytes in the counter), term/blink/<mode> one blink phase of the cursor's cross after it
// (bytes per phase), for cells, kitty (10x20 cells, 800x500 pixels) and sixel (the same cells,
// 640x480 within the VT340's largest image).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "host/terminal/cell_writer.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/pixel_view.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"

namespace {

// The stand-in graph screen: background, legend, frame, axes, two curves, lines below the plot.
void drawGraphScreen() {
  MachineConfig config;
  machineReset(config);
  registerbgidriver(&kEgaVgaDriver);
  int16_t driver = DriverDetect, mode = 0;
  initgraph(&driver, &mode, "");
  setfillstyle(kSolidFill, 1);
  bar(0, 0, getmaxx(), getmaxy());
  setcolor(14);
  outtextxy(1, 0, "f(x)=SIN(x), g(x)=COS(x)/2");
  outtextxy(1, 447, "Ant. X-verdier: 320");
  outtextxy(1, 463, "X \xEE [ -10, 10 ]");
  outtextxy(1, 471, "Y \xEE [ -2, 2 ]");
  outtextxy(321, 463, "X= 0");
  outtextxy(321, 471, "Y= 0");
  setcolor(15);
  rectangle(0, 17, 639, 438);
  setviewport(1, 18, 638, 437, 1);
  line(0, 209, 637, 209);
  line(318, 0, 318, 419);
  for (const int colour : {14, 12}) {
    setcolor(colour);
    for (int i = 0; i <= 320; ++i) {
      const double x = -10 + i * 0.0625;
      const double y = colour == 14 ? std::sin(x) : std::cos(x) / 2;
      const int px = static_cast<int>(8 + i * 1.9375), py = static_cast<int>(209 - y * 200);
      if (i == 0) moveto(px, py); else lineto(px, py);
    }
  }
  setviewport(0, 0, 639, 479, 1);
}

void drawCross(bool on, int saved[2][15]) {
  const int x = 330, y = 200;
  if (on) {
    for (int i = 0; i < 15; ++i) {
      saved[0][i] = getpixel(x, y - 7 + i);
      saved[1][i] = getpixel(x - 7 + i, y);
    }
    setcolor(15);
    line(x, y - 7, x, y + 7);
    line(x - 7, y, x + 7, y);
  } else {
    for (int i = 0; i < 15; ++i) putpixel(x, y - 7 + i, saved[0][i]);
    for (int i = 0; i < 15; ++i) putpixel(x - 7 + i, y, saved[1][i]);
  }
}

Frame cellsNow() { return graphicsCells(graphicsScreen(), intactTextRuns(), 0, 80, 25); }

PixelLayout layoutOf(GraphicsMode mode) {
  return mode == GraphicsMode::Sixel ? pixelLayout(CellArea{}, 10, 20, true, 800, 480)
                                     : pixelLayout(CellArea{}, 10, 20, false);
}

void frameBench(benchmark::State& state, GraphicsMode mode) {
  drawGraphScreen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (mode == GraphicsMode::Cells) {
      bytes = frameUpdate(Frame{}, cellsNow(), ColourDepth::TrueColour).size();
    } else {
      PixelView view(mode);
      bytes = view.update(graphicsScreen(), 0, layoutOf(mode)).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void blinkBench(benchmark::State& state, GraphicsMode mode) {
  drawGraphScreen();
  PixelView view(mode);
  Frame shown = cellsNow();
  const std::size_t full = mode == GraphicsMode::Cells ? frameUpdate(Frame{}, shown, ColourDepth::TrueColour).size()
                                                       : view.update(graphicsScreen(), 0, layoutOf(mode)).size();
  int saved[2][15] = {};
  bool on = false;
  std::size_t bytes = 0, phases = 0;
  for (auto _ : state) {
    on = !on;
    drawCross(on, saved);
    if (mode == GraphicsMode::Cells) {
      Frame next = cellsNow();
      bytes += frameUpdate(shown, next, ColourDepth::TrueColour).size();
      shown = std::move(next);
    } else {
      bytes += view.update(graphicsScreen(), 0, layoutOf(mode)).size();
    }
    ++phases;
  }
  const double per_phase = phases > 0 ? static_cast<double>(bytes) / static_cast<double>(phases) : 0;
  state.counters["bytes_per_phase"] = per_phase;
  state.counters["percent_of_frame"] = full > 0 ? 100.0 * per_phase / static_cast<double>(full) : 0;
}

}  // namespace

BENCHMARK_CAPTURE(frameBench, cells, GraphicsMode::Cells)->Name("term/frame/cells")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameBench, kitty, GraphicsMode::Kitty)->Name("term/frame/kitty")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameBench, sixel, GraphicsMode::Sixel)->Name("term/frame/sixel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(blinkBench, cells, GraphicsMode::Cells)->Name("term/blink/cells")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(blinkBench, kitty, GraphicsMode::Kitty)->Name("term/blink/kitty")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(blinkBench, sixel, GraphicsMode::Sixel)->Name("term/blink/sixel")->Unit(benchmark::kMicrosecond);
