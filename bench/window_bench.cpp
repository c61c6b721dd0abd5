// Cost of opening and closing windows on the virtual PC: a full 80x25 screen without the opening
// animation (whole-row saves and restores, frame straight into text memory) and a menu-sized one.
#include <benchmark/benchmark.h>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/window.h"

namespace {

void openCloseLoop(benchmark::State& state, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t style) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  conInitialise();
  setWindowZoom(0);
  for (auto _ : state) {
    if (openWindow(left, top, right, bottom, 0x1F, 0x1E, " KURVANA ", style) == 0) {
      state.SkipWithError("window refused");
      break;
    }
    closeWindow();
    benchmark::DoNotOptimize(textMemory()[0x8000]);
  }
  setWindowZoom(1);
}

void BM_OpenCloseFullScreenFramed(benchmark::State& state) { openCloseLoop(state, 1, 1, 80, 25, kFrameDouble); }
void BM_OpenCloseFullScreenUnframed(benchmark::State& state) { openCloseLoop(state, 1, 1, 80, 25, kFrameNone); }
void BM_OpenCloseMenuWindow(benchmark::State& state) { openCloseLoop(state, 28, 7, 52, 17, kFrameSingle); }

}  // namespace

BENCHMARK(BM_OpenCloseFullScreenFramed)->Name("window/open-close/80x25-framed");
BENCHMARK(BM_OpenCloseFullScreenUnframed)->Name("window/open-close/80x25-unframed");
BENCHMARK(BM_OpenCloseMenuWindow)->Name("window/open-close/menu");
