// A fresh PC for the graph screen: shared by the graph tests and the graph benchmarks, so it needs
// nothing of the test framework.
#pragma once

#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/graph_screen.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/text_mode.h"

// A fresh PC with `adapter`, the built-in set-up with the detected driver and mode, all functions
// undefined, no graph state.
inline void powerOnForGraph(Adapter adapter = Adapter::Vga) {
  machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapterProfile(adapter).mono_text ? 7 : 3)});
  conInitialise();
  resetGraphModule();
  resetTextModeState();
  applyBuiltInSetup();
  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);
  standardSetup.graphDriver = driver;
  standardSetup.graphMode = mode;
  resetAllFunctions();
  for (int i = 0; i < kFunctionCount; ++i) freeCompiledExpr(i);
}
