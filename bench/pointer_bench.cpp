// A pointer event from the host's pushPointerAt to the screen's answer, on the headless host:
// pointer/read-key/menu is the translation alone (a press and a release on a menu entry among the
// menu's regions, to the letter readKey gives); pointer/form/click-field is a click that moves the
// edit form to another field (the editor ending, the form's move, the next editor drawing its
// field); pointer/graph/click-* a click on the graph screen, to the cursor standing on the nearest
// sample with its readout written, one sample away (near) or across the window (far, about 290
// moves with their searches). The headless host hands each scripted event over through
// pushPointerAt at the program's key wait, as a host with a screen does when its event arrives.
#include <benchmark/benchmark.h>

#include <cstring>

#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/graph_cursor.h"
#include "graph/graphics_mode.h"
#include "graph/plot.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/pointer_bios.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/toolkit_reset.h"
#include "tui/window.h"

#include "../tests/graph/graph_power_on.h"

namespace {

constexpr uint16_t kEscWord = 0x011B;

void powerOnText() {
  machineReset(MachineConfig{Adapter::Vga, 3});
  resetToolkit();
  setWindowZoom(0);
}

// The main menu's window and regions: the wheel anywhere, seven entries on rows 7..13.
void BM_ReadKeyMenuClick(benchmark::State& state) {
  HeadlessHost host;
  powerOnText();
  openWindow(5, 5, 24, 15, 0x3F, 0x3E, " MENY ", kFrameDouble);
  addClickRegion(1, 1, kScreenEdge, kScreenEdge, kNoKey, kKeyUp, kKeyDown);
  for (int i = 0; i < 7; ++i)
    addClickRegion(6, static_cast<int16_t>(7 + i), 23, static_cast<int16_t>(7 + i), static_cast<KeyCode>('A' + i));
  // The middle of cell (10, 12), entry 5.
  const double fx = 9.5 / 80;
  const double fy = 11.5 / 25;
  for (auto _ : state) {
    pushPointerAt(PointerAction::Press, PointerButton::Left, fx, fy);
    pushPointerAt(PointerAction::Release, PointerButton::Left, fx, fy);
    benchmark::DoNotOptimize(readKey());
  }
  clearPointerQueue();
  closeWindow();
}

// The edit form's fourteen fields of plot settings and text in its window; clicks alternate
// between the text field and the number of computations, then Esc ends the form.
void BM_FormClickField(benchmark::State& state) {
  HeadlessHost host;
  powerOnText();
  constexpr int kClicks = 1000;
  openWindow(10, 4, 70, 21, 0x3F, 0x3E, " REDIGERE FUNKSJON ", kFrameDouble);
  char text[51] = "SIN(x)";
  int16_t numbers[13] = {};
  for (auto _ : state) {
    state.PauseTiming();
    formAddField(7, 2, kFieldEditable, text, FieldText, 50);
    for (int16_t row = 3; row <= 14; ++row) formAddField(24, row, kFieldEditable, &numbers[row - 3], FieldInt, 5);
    for (int i = 0; i < kClicks; ++i) host.addClick(i % 2 == 0 ? 36 : 20, i % 2 == 0 ? 8 : 6);
    host.addKey(kEscWord);
    state.ResumeTiming();
    benchmark::DoNotOptimize(runForm(0));
  }
  state.SetItemsProcessed(state.iterations() * kClicks);
  clearPointerQueue();
  closeWindow();
}

// SIN(x) drawn over the built-in window; clicks alternate between two pixels, then Esc.
void graphClicks(benchmark::State& state, int x_a, int x_b) {
  HeadlessHost host;
  powerOnForGraph(Adapter::Vga);
  FunctionDef& f = functionTable.functions[mainFunctionIndex()];
  std::strcpy(f.text, "SIN(x)");
  compileFunction(mainFunctionIndex(), f.text, kVariableX);
  functionTable.shown[mainFunctionIndex()] = 1;
  enterGraphicsMode();
  drawGraphPicture();
  constexpr int kClicks = 100;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kClicks; ++i) host.addPixelClick(i % 2 == 0 ? x_a : x_b, 200);
    host.addKey(kEscWord);
    state.ResumeTiming();
    runGraphCursor();
    benchmark::DoNotOptimize(graphCursor.cursorX);
  }
  state.SetItemsProcessed(state.iterations() * kClicks);
  leaveGraphicsMode();
}

void BM_GraphClickNear(benchmark::State& state) { graphClicks(state, 419, 421); }
void BM_GraphClickFar(benchmark::State& state) { graphClicks(state, 20, 620); }

}  // namespace

BENCHMARK(BM_ReadKeyMenuClick)->Name("pointer/read-key/menu");
BENCHMARK(BM_FormClickField)->Name("pointer/form/click-field")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphClickNear)->Name("pointer/graph/click-near")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphClickFar)->Name("pointer/graph/click-far")->Unit(benchmark::kMillisecond);
