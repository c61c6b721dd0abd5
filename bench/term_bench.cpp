// The graph screen in the terminal: term/frame/<mode>/<size> encodes one whole 640x480
// graph-screen-like picture (bytes in the counter), term/blink/<mode>/<size> one blink phase of the
// cursor's cross after it (bytes per phase, and as a share of the frame), for braille and block
// cells (80x25 and 160x50 cells), kitty and sixel (1x: 100x30 cells of 8x17 pixels, sixel within
// the VT340's largest image; 2x: 160x61 cells of 8x16, 1280x960 pixels).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/cells/graph_cells.h"
#include "host/terminal/pixels/pixel_view.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"

namespace {

// The stand-in graph screen: background, legend, frame, axes, two curves, lines below the plot.
void drawGraphScreen() {
  MachineConfig config;
  machineReset(config);
  // The driver has to be registered before initgraph is asked to detect one, and both follow
  // machineReset so that every call builds the picture anew.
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
  // The viewport is the inside of the frame, one pixel in from each side, with clipping on.
  // Coordinates now count from (1, 18), so the axes cross at (318, 209) here and at (319, 227) on
  // the screen.
  setviewport(1, 18, 638, 437, 1);
  line(0, 209, 637, 209);
  line(318, 0, 318, 419);
  for (const int colour : {14, 12}) {
    setcolor(colour);
    for (int i = 0; i <= 320; ++i) {
      // x runs from -10 to 10 in steps of 1/16. The middle sample, i = 160, gets px = 8 + 310 =
      // 318, which is the vertical axis, and the last gets 628. One unit of y is 200 pixels, so
      // SIN(x) stays between about rows 9 and 409 of the viewport's 0 to 419.
      const double x = -10 + i * 0.0625;
      const double y = colour == 14 ? std::sin(x) : std::cos(x) / 2;
      const int px = static_cast<int>(8 + i * 1.9375), py = static_cast<int>(209 - y * 200);
      if (i == 0) moveto(px, py); else lineto(px, py);
    }
  }
  // Back to the whole screen, since drawCross works in absolute coordinates.
  setviewport(0, 0, 639, 479, 1);
}

// With `on` set this saves the pixels under the cross and draws it; otherwise it puts them back.
// The saving call must come first, with the same array.
void drawCross(bool on, int saved[2][15]) {
  const int x = 330, y = 200;
  if (on) {
    // Both arms are read before either is drawn. They share the centre pixel (index 7 in both
    // rows), and reading it after a line was drawn would save colour 15 and leave a dot behind.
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

// One of the benchmarked ways to show the picture.
struct Way {
  GraphicsMode mode = GraphicsMode::Cells;
  // Affects the cell picture alone; the pixel modes need a value here just to reach `scale`.
  CellStyle style = CellStyle::Braille;
  int scale = 1;  // 1x or 2x
};

// Reads the graphics screen as it is at the call, so call it again after each drawing change.
Frame cellsNow(const Way& way) {
  return graphicsCells(graphicsScreen(), intactTextRuns(), 0, 80 * way.scale, 25 * way.scale, way.style);
}

PixelLayout layoutOf(const Way& way) {
  const bool sixel = way.mode == GraphicsMode::Sixel;
  // Sixel gets one row of cells less than kitty. The remaining 29 rows of 17 pixels are 493, still
  // enough for 480 at 1x.
  if (way.scale == 1)
    return pixelLayout(sixel ? CellArea{0, 0, 100, 29} : CellArea{0, 0, 100, 30}, 8, 17, 640, 480, sixel,
                       sixel ? 800 : 0, sixel ? 480 : 0);
  // Here 160 columns of 8 and 60 rows of 16 give exactly 1280x960, the size 2x needs.
  return pixelLayout(sixel ? CellArea{0, 0, 160, 60} : CellArea{0, 0, 160, 61}, 8, 16, 640, 480, sixel,
                     sixel ? 2000 : 0, sixel ? 2000 : 0);
}

void frameBench(benchmark::State& state, Way way) {
  drawGraphScreen();
  std::size_t bytes = 0;
  // The layout chooses its own scale from the cell area, so a mismatch would time another size
  // than the name promises. An error set before the loop keeps it from running.
  if (way.mode != GraphicsMode::Cells && layoutOf(way).scale != way.scale) state.SkipWithError("wrong scale");
  for (auto _ : state) {
    if (way.mode == GraphicsMode::Cells) {
      bytes = frameUpdate(Frame{}, cellsNow(way), ColourDepth::TrueColour).size();
    } else {
      // A new view each pass, like the empty Frame above, makes every pass encode the whole
      // picture; a view kept between passes would already have shown it.
      PixelView view(way.mode);
      bytes = view.update(graphicsScreen(), 0, layoutOf(way)).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void blinkBench(benchmark::State& state, Way way) {
  drawGraphScreen();
  PixelView view(way.mode);
  const GraphicsMode mode = way.mode;
  Frame shown = cellsNow(way);
  // For the pixel modes this first update also gives `view` the picture without the cross, which
  // the blink phases then start from.
  const std::size_t full = mode == GraphicsMode::Cells ? frameUpdate(Frame{}, shown, ColourDepth::TrueColour).size()
                                                       : view.update(graphicsScreen(), 0, layoutOf(way)).size();
  int saved[2][15] = {};
  bool on = false;
  std::size_t bytes = 0, phases = 0;
  for (auto _ : state) {
    // The first phase is always "on", so `saved` is filled before an "off" phase reads it.
    on = !on;
    drawCross(on, saved);
    if (mode == GraphicsMode::Cells) {
      Frame next = cellsNow(way);
      bytes += frameUpdate(shown, next, ColourDepth::TrueColour).size();
      // The next phase is compared with this one, not with the original picture.
      shown = std::move(next);
    } else {
      bytes += view.update(graphicsScreen(), 0, layoutOf(way)).size();
    }
    ++phases;
  }
  const double per_phase = phases > 0 ? static_cast<double>(bytes) / static_cast<double>(phases) : 0;
  state.counters["bytes_per_phase"] = per_phase;
  // With a full picture of 20000 bytes, 100 bytes per phase gives 0.5.
  state.counters["percent_of_frame"] = full > 0 ? 100.0 * per_phase / static_cast<double>(full) : 0;
}

}  // namespace

// ORDER WAYS: every mode at both sizes.
#define KURVANA_TERM_WAY(name, way)                                                                       \
  BENCHMARK_CAPTURE(frameBench, name, way)->Name("term/frame/" #name)->Unit(benchmark::kMillisecond);     \
  BENCHMARK_CAPTURE(blinkBench, name, way)->Name("term/blink/" #name)->Unit(benchmark::kMicrosecond)
// The parentheses around each Way are required: braces do not protect commas from the
// preprocessor, which would split the initialiser into several macro arguments.
KURVANA_TERM_WAY(braille/1x, (Way{GraphicsMode::Cells, CellStyle::Braille, 1}));
KURVANA_TERM_WAY(braille/2x, (Way{GraphicsMode::Cells, CellStyle::Braille, 2}));
KURVANA_TERM_WAY(blocks/1x, (Way{GraphicsMode::Cells, CellStyle::Blocks, 1}));
KURVANA_TERM_WAY(blocks/2x, (Way{GraphicsMode::Cells, CellStyle::Blocks, 2}));
KURVANA_TERM_WAY(kitty/1x, (Way{GraphicsMode::Kitty, CellStyle::Braille, 1}));
KURVANA_TERM_WAY(kitty/2x, (Way{GraphicsMode::Kitty, CellStyle::Braille, 2}));
KURVANA_TERM_WAY(sixel/1x, (Way{GraphicsMode::Sixel, CellStyle::Braille, 1}));
KURVANA_TERM_WAY(sixel/2x, (Way{GraphicsMode::Sixel, CellStyle::Braille, 2}));
