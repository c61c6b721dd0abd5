// Drawing speed of the graphics library: scene/<adapter> draws one graph-screen-like picture
// (background, legend and bottom lines in font 0, frame, axes with 40 marks and 40 unit numbers
// in font 2 at size 3, and a 320-point curve) in the adapter's best mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/machine.h"

namespace {

// Lays out one graph picture from the size of the current screen, then times how long drawing it
// takes on each adapter. A benchmark resets the machine, registers the drivers and the small font
// and enters graphics mode before the layout is computed, because the layout asks the mode for its
// size. The drawing pass only reads that layout, so the timed loop holds no sine or number
// formatting. Each pass ends by restoring the graphics defaults, which the next one needs to clear
// the full screen.
struct Point {
  int x = 0;
  int y = 0;
};

// The plot_ edges are screen coordinates, while the origin, curve and marks are relative to the
// viewport that drawScene sets from those edges. Marks and texts pair up by index, so the two
// vectors of an axis must grow together.
struct SceneData {
  int plot_left = 1, plot_top = 0, plot_right = 0, plot_bottom = 0;
  int x_origin = 0, y_origin = 0;
  std::vector<Point> curve;          // 321 points of 2 sin(x) + x / 2 over [-10, 10]
  std::vector<Point> x_marks;        // 20 marks on the X axis, viewport-relative
  std::vector<Point> y_marks;        // 20 on the Y axis
  std::vector<std::string> x_texts;  // their unit numbers, "%0.1f"
  std::vector<std::string> y_texts;
};

// The layout and numbers of the graph screen for the default window X -10..10, Y -7.75..7.75.
SceneData prepare() {
  SceneData d;
  const int line_height = 8;
  d.plot_top = line_height + 10;
  d.plot_right = getmaxx() - 1;
  // Keeps four 8-pixel text lines and a 10-pixel gap free below the plot: at 640x480 the bottom is
  // 479 - 32 - 10 = 437.
  d.plot_bottom = getmaxy() - 4 * line_height - 10;
  const double w = d.plot_right - d.plot_left;
  const double h = d.plot_bottom - d.plot_top;
  // The 16 leaves about 8 pixels free at either end of the axis. With w = 637 the scale is 621 /
  // 20 = 31.05 pixels per unit.
  const double x_scale = (w - 16) / 20.0;
  const double y_scale = (h - 16) / 15.5;
  d.x_origin = static_cast<int>(w / 2);
  d.y_origin = static_cast<int>(h / 2);
  for (int i = 0; i <= 320; ++i) {
    const double x = -10.0 + i * 0.0625;
    const double y = std::clamp(2 * std::sin(x) + x / 2, -7.75, 7.75);
    // Y is subtracted because screen rows count downwards. The casts drop the fraction: at
    // 640x480, x = -10 gives 318 - 310.5 = 7.5, so column 7.
    d.curve.push_back({static_cast<int>(d.x_origin + x * x_scale), static_cast<int>(d.y_origin - y * y_scale)});
  }
  char text[32];
  for (int v = -10; v <= 10; ++v) {
    if (v == 0) continue;
    d.x_marks.push_back({static_cast<int>(d.x_origin + v * x_scale), d.y_origin});
    std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(v));
    d.x_texts.push_back(text);
  }
  for (int v = -7; v <= 7; ++v) {
    if (v == 0) continue;
    d.y_marks.push_back({d.x_origin, static_cast<int>(d.y_origin - v * y_scale)});
    std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(v));
    d.y_texts.push_back(text);
  }
  // 20 + 14 marks: six more Y numbers at half steps make the 40 numbers of the scene.
  for (int v : {-5, -3, -1, 1, 3, 5}) {
    // These are appended after the whole units, so the Y marks are not in ascending order. The
    // first, v = -5, stands at -4.5.
    d.y_marks.push_back({d.x_origin, static_cast<int>(d.y_origin - (v + 0.5) * y_scale)});
    std::snprintf(text, sizeof text, "%0.1f", v + 0.5);
    d.y_texts.push_back(text);
  }
  return d;
}

void drawScene(const SceneData& d) {
  setfillstyle(kSolidFill, 0);
  bar(0, 0, getmaxx(), getmaxy());
  graphdefaults();
  settextstyle(FontDefault, kHorizontalDir, 1);
  setcolor(15);
  moveto(d.plot_left, 0);
  outtext("f(x)=2*SIN(x)+x/2");
  outtextxy(d.plot_left, d.plot_bottom + 10, "Ant. X-verdier: 320");
  outtextxy(d.plot_left, d.plot_bottom + 26, "X \xEE [ -10, 10 ]");
  outtextxy(d.plot_left, d.plot_bottom + 34, "Y \xEE [ -7.75, 7.75 ]");
  setcolor(1);
  // The frame lies one pixel outside the plot, so it has to be drawn before the viewport is set,
  // which would shift and clip it.
  rectangle(d.plot_left - 1, d.plot_top - 1, d.plot_right + 1, d.plot_bottom + 1);
  setviewport(d.plot_left, d.plot_top, d.plot_right, d.plot_bottom, 1);
  setcolor(4);
  // The font must be chosen before the marks are drawn, since textwidth and textheight measure in
  // the current font to centre the numbers.
  settextstyle(FontSmall, kHorizontalDir, 3);
  line(d.curve.front().x, d.y_origin, d.curve.back().x, d.y_origin);
  line(d.x_origin, d.plot_bottom - d.plot_top - 8, d.x_origin, 8);
  for (size_t i = 0; i < d.x_marks.size(); ++i) {
    const Point m = d.x_marks[i];
    line(m.x, m.y - 2, m.x, m.y + 2);
    const char* t = d.x_texts[i].c_str();
    outtextxy(m.x - textwidth(t) / 2, m.y + 5, t);
  }
  for (size_t i = 0; i < d.y_marks.size(); ++i) {
    const Point m = d.y_marks[i];
    line(m.x - 2, m.y, m.x + 2, m.y);
    const char* t = d.y_texts[i].c_str();
    outtextxy(m.x + 5, m.y - textheight(t) / 2, t);
  }
  setcolor(14);
  moveto(d.curve.front().x, d.curve.front().y);
  for (size_t i = 1; i < d.curve.size(); ++i) lineto(d.curve[i].x, d.curve[i].y);
  // Puts the viewport back to the full screen; otherwise the next pass's bar would clear only the
  // plot area.
  graphdefaults();
}

void sceneBenchmark(benchmark::State& state, Adapter adapter) {
  MachineConfig config;
  config.adapter = adapter;
  machineReset(config);
  registerbgidriver(&kHercDriver);
  registerbgidriver(&kCgaDriver);
  registerbgidriver(&kEgaVgaDriver);
  registerbgifont(&kSmallFont);
  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  if (graphresult() != GraphOk) {
    state.SkipWithError("initgraph failed");
    return;
  }
  const SceneData data = prepare();
  for (auto _ : state) {
    drawScene(data);
    benchmark::DoNotOptimize(graphicsScreen().pixels.data());
    benchmark::ClobberMemory();
  }
  // One check after the loop is enough to notice a failed drawing call without adding its cost to
  // each pass.
  if (graphresult() != GraphOk) state.SkipWithError("a drawing call failed");
  closegraph();
}

}  // namespace

BENCHMARK_CAPTURE(sceneBenchmark, vga, Adapter::Vga)->Name("scene/vga")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sceneBenchmark, ega, Adapter::Ega)->Name("scene/ega")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sceneBenchmark, ega64, Adapter::Ega64)->Name("scene/ega64")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sceneBenchmark, egamono, Adapter::EgaMono)->Name("scene/egamono")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sceneBenchmark, mcga, Adapter::Mcga)->Name("scene/mcga")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sceneBenchmark, cga, Adapter::Cga)->Name("scene/cga")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sceneBenchmark, herc, Adapter::Hercules)->Name("scene/herc")->Unit(benchmark::kMicrosecond);
