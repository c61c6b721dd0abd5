// The graph screen in the terminal with what the cell and shrunk pictures write as characters of
// their own: a stand-in for docs/examples/KURVER.FNK (3*SIN(x), x^2/4 and 1/x over axes with unit
// numbers in the small font and the cursor's cross). term/numbers/frame/<mode>/<size> makes and
// encodes one whole picture (bytes in the counter), term/numbers/blink/<mode>/<size> one blink
// phase of the cross (bytes per phase and as a share of the frame). Braille and block cells at
// 80x24, 120x40 and 200x60; kitty and sixel shrunk into 80x24 cells of 6x13 pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/cells/graph_cells.h"
#include "host/terminal/pixels/pixel_view.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"

namespace {

// Ticks, numbers and the cross use these directly; the curves subtract the viewport's corner
// first.
constexpr int kOriginX = 319, kOriginY = 227;  // the axes' crossing, absolute
constexpr double kUnitX = 31.9, kUnitY = 27.0;  // pixels per unit

void drawScreen() {
  MachineConfig config;
  machineReset(config);
  registerbgidriver(&kEgaVgaDriver);
  // The small font is registered here so that settextstyle can select it for the unit numbers; the
  // text before that call is in the default font.
  registerbgifont(&kSmallFont);
  int16_t driver = DriverDetect, mode = 0;
  initgraph(&driver, &mode, "");
  setcolor(15);
  outtextxy(1, 0, "f(x)=3*SIN(x), g(x)=x^2/4, h(x)=1/x");
  outtextxy(1, 447, "Ant. X-verdier: 320");
  outtextxy(1, 463, "X \xEE [ -10, 10 ]");
  outtextxy(1, 471, "Y \xEE [ -7.75, 7.75 ]");
  outtextxy(321, 463, "X= -10");
  outtextxy(321, 471, "Y= 1.632063333");
  setcolor(1);
  rectangle(0, 17, 639, 438);
  setcolor(4);
  line(1, kOriginY, 638, kOriginY);
  line(kOriginX, 18, kOriginX, 437);
  settextstyle(FontSmall, kHorizontalDir, 3);
  char text[16];
  for (int i = -9; i <= 10; ++i) {
    if (i == 0) continue;
    // The cast cuts towards zero, so ticks lie symmetrically about the axis: 9 units are 287.1
    // pixels, giving columns 32 and 606.
    const int x = kOriginX + static_cast<int>(i * kUnitX);
    line(x, kOriginY - 2, x, kOriginY + 2);
    std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(i));
    // Numbers are centred on their tick, negative ones below the axis and positive ones above.
    // textwidth and textheight measure in the current style, so the small font must already be
    // set.
    outtextxy(x - textwidth(text) / 2, i < 0 ? kOriginY + 5 : kOriginY - 5 - textheight(text), text);
  }
  for (int i = -7; i <= 7; ++i) {
    if (i == 0) continue;
    // Screen rows grow downwards, hence the minus: 7 is at row 227 - 189 = 38 and -7 at row 416.
    const int y = kOriginY - static_cast<int>(i * kUnitY);
    line(kOriginX - 2, y, kOriginX + 2, y);
    std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(i));
    outtextxy(i < 0 ? kOriginX - 4 - textwidth(text) : kOriginX + 5, y - textheight(text) / 2, text);
  }
  settextstyle(FontDefault, kHorizontalDir, 1);
  // From here the curves are clipped to the inside of the frame and drawn relative to (1, 18).
  setviewport(1, 18, 638, 437, 1);
  const int colours[] = {14, 10, 13};
  for (int f = 0; f < 3; ++f) {
    setcolor(colours[f]);
    // True while the previous sample was plotted. The first sample of a curve, and the first after
    // a skipped one, only moves the pen, so no line is drawn across a gap.
    bool down = false;
    for (int i = 0; i <= 320; ++i) {
      const double x = -10 + i * 0.0625;
      const double y = f == 0 ? 3 * std::sin(x) : f == 1 ? x * x / 4 : (x == 0 ? 1e9 : 1 / x);
      // The 1 and 18 turn the absolute origin into viewport coordinates. Points outside the
      // viewport are still joined and left to clipping: x^2/4 at x = 10 is 25, which gives row 209
      // - 675 = -466, so the curve runs out through the top.
      const int px = kOriginX - 1 + static_cast<int>(x * kUnitX), py = kOriginY - 18 - static_cast<int>(y * kUnitY);
      if (py < -1000 || py > 1000) {
        down = false;
        continue;
      }
      if (down) lineto(px, py); else moveto(px, py);
      down = true;
    }
  }
  // cross uses absolute coordinates, so the viewport must be the whole screen again.
  setviewport(0, 0, 639, 479, 1);
}

// Saves and draws the cross, or restores what it covered, so calls must alternate starting with
// `on`. Its centre (140, 177) is about x = -5.61, y = 1.85, which lies on the 3*SIN(x) curve; the
// pixels put back therefore include curve as well as background.
void cross(bool on, int saved[2][15]) {
  const int x = 140, y = kOriginY - 50;
  if (on) {
    for (int i = 0; i < 15; ++i) {
      // Both arms are saved before drawing because they share the centre pixel, which would
      // otherwise come back in the cross's colour.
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

struct Way {
  GraphicsMode mode = GraphicsMode::Cells;
  CellStyle style = CellStyle::Braille;
  // Sizes for the cell pictures; the pixel modes use the fixed 80x24 of shrunkLayout and
  // wholePicture whatever stands here.
  int columns = 80, rows = 24;
};

Frame cellsOf(const Way& way) {
  return graphicsCells(graphicsScreen(), intactTextRuns(), 0, way.columns, way.rows, way.style);
}

// 80x24 cells of 6x13 pixels (xterm's default font): the picture is shrunk.
PixelLayout shrunkLayout(const Way& way) {
  // The area is 480 pixels wide and 312 high, or 299 for sixel with its one row less, so the
  // 640x480 picture fits in neither direction and height is the tighter limit.
  const bool sixel = way.mode == GraphicsMode::Sixel;
  return pixelLayout(CellArea{0, 0, 80, sixel ? 23 : 24}, 6, 13, 640, 480, sixel, 0, 0,
                     textLineTops(intactTextRuns(), 480));
}

// One whole picture: the cells, or the cells under the picture and the picture.
std::size_t wholePicture(const Way& way) {
  // Starting from an empty Frame, and from a new view below, makes the byte count that of a
  // complete picture.
  if (way.mode == GraphicsMode::Cells) return frameUpdate(Frame{}, cellsOf(way), ColourDepth::TrueColour).size();
  const PixelLayout layout = shrunkLayout(way);
  const Frame under = cellsUnderPicture(graphicsScreen(), intactTextRuns(), layout, 0, 80, 24);
  PixelView view(way.mode);
  // The pixel modes send two things, the cells under the picture and the picture itself, and both
  // are counted.
  return frameUpdate(Frame{}, under, ColourDepth::TrueColour).size() + view.update(graphicsScreen(), 0, layout).size();
}

void frameBench(benchmark::State& state, Way way) {
  drawScreen();
  // The axes carry 33 numbers, 19 along X and 14 along Y. With fewer than 30 kept, the benchmark
  // would not measure the numbers it is about, so it stops with an error before the loop.
  if (intactSmallTexts().size() < 30) state.SkipWithError("the unit numbers are not kept");
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = wholePicture(way);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void blinkBench(benchmark::State& state, Way way) {
  drawScreen();
  const std::size_t full = wholePicture(way);
  PixelView view(way.mode);
  Frame shown = way.mode == GraphicsMode::Cells ? cellsOf(way) : Frame{};
  // wholePicture used a view of its own, so this one must be given the picture before the loop;
  // otherwise the first phase would count a whole picture.
  if (way.mode != GraphicsMode::Cells) view.update(graphicsScreen(), 0, shrunkLayout(way));
  int saved[2][15] = {};
  bool on = false;
  std::size_t bytes = 0, phases = 0;
  for (auto _ : state) {
    on = !on;
    cross(on, saved);
    if (way.mode == GraphicsMode::Cells) {
      Frame next = cellsOf(way);
      bytes += frameUpdate(shown, next, ColourDepth::TrueColour).size();
      shown = std::move(next);
    } else {
      // Only the picture's update is counted here, while `full` also holds the cells under it, so
      // the percentage is of both together.
      bytes += view.update(graphicsScreen(), 0, shrunkLayout(way)).size();
    }
    ++phases;
  }
  // An average over "on" and "off" phases; with an odd number of passes there is one more "on".
  const double per_phase = phases > 0 ? static_cast<double>(bytes) / static_cast<double>(phases) : 0;
  state.counters["bytes_per_phase"] = per_phase;
  state.counters["percent_of_frame"] = full > 0 ? 100.0 * per_phase / static_cast<double>(full) : 0;
}

}  // namespace

// #name keeps the slash, so braille/80x24 becomes term/numbers/frame/braille/80x24, timed in
// milliseconds, and the matching blink name, timed in microseconds.
#define KURVANA_NUMBERS_WAY(name, way)                                                                            \
  BENCHMARK_CAPTURE(frameBench, name, way)->Name("term/numbers/frame/" #name)->Unit(benchmark::kMillisecond);     \
  BENCHMARK_CAPTURE(blinkBench, name, way)->Name("term/numbers/blink/" #name)->Unit(benchmark::kMicrosecond)
KURVANA_NUMBERS_WAY(braille/80x24, (Way{GraphicsMode::Cells, CellStyle::Braille, 80, 24}));
KURVANA_NUMBERS_WAY(braille/120x40, (Way{GraphicsMode::Cells, CellStyle::Braille, 120, 40}));
KURVANA_NUMBERS_WAY(braille/200x60, (Way{GraphicsMode::Cells, CellStyle::Braille, 200, 60}));
KURVANA_NUMBERS_WAY(blocks/80x24, (Way{GraphicsMode::Cells, CellStyle::Blocks, 80, 24}));
KURVANA_NUMBERS_WAY(blocks/200x60, (Way{GraphicsMode::Cells, CellStyle::Blocks, 200, 60}));
KURVANA_NUMBERS_WAY(kitty/shrunk, (Way{GraphicsMode::Kitty, CellStyle::Braille, 80, 24}));
KURVANA_NUMBERS_WAY(sixel/shrunk, (Way{GraphicsMode::Sixel, CellStyle::Braille, 80, 24}));
