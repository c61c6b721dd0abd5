// Shared set-up of the toolkit tests: the virtual PC powered on behind the headless host, with the
// whole toolkit back at its start state and a console that has read the fresh machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/toolkit_reset.h"

inline void powerOn(Adapter adapter = Adapter::Vga, uint16_t start_mode = 3) {
  machineReset(MachineConfig{adapter, start_mode});
  resetToolkit();
}

// Every byte of text memory, to show that an operation touched nothing it should not have.
inline std::vector<uint8_t> textMemorySnapshot() {
  return std::vector<uint8_t>(textMemory(), textMemory() + kTextMemorySize);
}

// Fills the active page's screen with a pattern of distinct characters and attributes.
inline void paintPattern(int columns, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      pokeTextWord(activePageLinear() + static_cast<uint32_t>((r * columns + c) * 2),
                   static_cast<uint16_t>((((r * 7 + c) % 127 + 1) << 8) | ('A' + (r + c) % 26)));
}

inline ConsoleInfo consoleInfo() {
  ConsoleInfo info;
  conGetInfo(&info);
  return info;
}

// Text of `length` cells of row `row` from column `column` (1-based).
inline std::string screenText(int column, int row, int length) { return screenRow(row).substr(column - 1, length); }
