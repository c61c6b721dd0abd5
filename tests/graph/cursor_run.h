// The coordinate cursor run on a freshly drawn graph screen for the cursor tests, keeping its X and
// its row at every key wait, and the Esc key that leaves it.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/graph_cursor.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"

inline constexpr uint16_t kEscKey = 0x011B;

struct CursorRun {
  HeadlessHost host;
  std::vector<double> xs;  // cursorX at each key wait
  std::vector<int> rows;   // cursorRow at each key wait
  explicit CursorRun(const char* main_text) {
    powerOnForGraph(Adapter::Vga);
    if (main_text != nullptr) defineFunction('f', main_text);
    host.setKeyWaitCheck([this] {
      xs.push_back(graphCursor.cursorX);
      rows.push_back(graphCursor.cursorRow);
    });
  }
  void run() {
    drawPicture();
    runGraphCursor();
  }
};
