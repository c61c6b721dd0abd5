// Cost of the window host's frame: composing the picture from the text page (80x25 in VGA's
// 9x16 cells, 720x400) or the 640x480 graphics screen, and drawing the fitted picture into the
// window's pixels at the default window size, whole or only the rows a blink changes.
#ifdef KURVANA_WINDOW_HOST

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/compose/console_font.h"
#include "host/compose/frame_compose.h"
#include "host/compose/picture_fit.h"
#include "platform/machine.h"

namespace {

// A busy text page: every character and attribute, a tenth of the cells blinking.
void fillTextPage() {
  machineReset(MachineConfig{Adapter::Vga, 3});
  const uint32_t base = activePageLinear();
  for (uint32_t i = 0; i < 80 * 25; ++i) {
    const uint8_t attr = static_cast<uint8_t>((i * 7) % 128 | (i % 10 == 0 ? 0x80 : 0));
    pokeTextWord(base + i * 2, static_cast<uint16_t>(attr << 8 | (i * 13) % 256));
  }
}

void fillGraphicsScreen() {
  machineReset(MachineConfig{Adapter::Vga, 3});
  GraphicsScreen& g = graphicsScreen();
  g.active = true;
  g.width_px = 640;
  g.height_px = 480;
  g.rgb = pcPalette();
  g.pixels.resize(640 * 480);
  for (std::size_t i = 0; i < g.pixels.size(); ++i) g.pixels[i] = static_cast<uint8_t>((i / 3 + i / 640) % 16);
}

void BM_ComposeText(benchmark::State& state) {
  fillTextPage();
  ConsoleFont font;
  std::string error;
  if (!loadConsoleFont(consoleFontPath(16), 16, &font, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Picture picture;
  bool phase = false;
  for (auto _ : state) {
    const TextView view = captureTextView();
    composeText(view, font, phase, phase, &picture);
    phase = !phase;
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

void BM_ComposeGraphics(benchmark::State& state) {
  fillGraphicsScreen();
  Picture picture;
  for (auto _ : state) {
    composeGraphics(graphicsScreen(), &picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

// The fitted picture into a window of the default size (1152x864), all of it or the 16 picture
// rows of one text row (what a blinking line redraws). The pictures are the busy text page and a
// graphics screen of lines on a plain background, as the graph screen has them.
void scaleLoop(benchmark::State& state, const Picture& picture, int changed_rows) {
  const WindowSize size = defaultWindowSize(1920, 1080);
  const PictureFit fit = fitPicture(picture.width_px, picture.height_px, size.w, size.h);
  const ScaleTaps xs = scaleTaps(picture.width_px, fit.scale_x, fit.w);
  const ScaleTaps ys = scaleTaps(picture.height_px, fit.scale_y, fit.h);
  std::vector<uint32_t> frame(static_cast<std::size_t>(size.w * size.h));
  const RowSpan rows = changed_rows > 0 ? rowsShowing(ys, 160, 160 + changed_rows - 1) : RowSpan{0, fit.h};
  uint32_t* origin = frame.data() + static_cast<std::size_t>(fit.y * size.w + fit.x);
  for (auto _ : state) {
    drawScaledRows(picture.pixels.data(), picture.width_px, xs, ys, rows.begin, rows.end, origin, size.w);
    benchmark::DoNotOptimize(frame.data());
  }
}

Picture textPicture() {
  fillTextPage();
  ConsoleFont font;
  std::string error;
  Picture picture;
  if (loadConsoleFont(consoleFontPath(16), 16, &font, &error)) composeText(captureTextView(), font, true, true, &picture);
  return picture;
}

Picture linesPicture() {
  Picture picture;
  picture.width_px = 640;
  picture.height_px = 480;
  picture.pixels.assign(640 * 480, pcPalette()[1]);
  for (int k = 0; k < 40; ++k)
    for (int x = 0; x < 640; ++x) {
      const int y = (x * (k + 1) / 7 + k * 11) % 480;
      picture.pixels[static_cast<std::size_t>(y * 640 + x)] = pcPalette()[static_cast<std::size_t>(k % 15 + 1)];
    }
  return picture;
}

void BM_ScaleText(benchmark::State& state) { scaleLoop(state, textPicture(), 0); }
void BM_ScaleGraphics(benchmark::State& state) { scaleLoop(state, linesPicture(), 0); }
void BM_ScaleTextBlinkRow(benchmark::State& state) { scaleLoop(state, textPicture(), 16); }

}  // namespace

BENCHMARK(BM_ComposeText)->Name("window/compose/text-80x25");
BENCHMARK(BM_ComposeGraphics)->Name("window/compose/graphics-640x480");
BENCHMARK(BM_ScaleText)->Name("window/scale/text-720x400-to-1080x810");
BENCHMARK(BM_ScaleGraphics)->Name("window/scale/graphics-640x480-to-1080x810");
BENCHMARK(BM_ScaleTextBlinkRow)->Name("window/scale/text-one-row");

#endif
