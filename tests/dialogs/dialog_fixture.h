// Shared set-up of the dialog tests: a fresh PC on the headless host with the built-in set-up, all
// functions reset and the desktop painted, on a colour (mode 3) or monochrome (mode 7) screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "dialogs/custom_fields.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "host/headless/headless_host.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "tui/forms.h"
#include "tui/toolkit_reset.h"

// The two screens every dialog is checked on, with the colours that matter to the dialogs.
struct ScreenKind {
  const char* id;
  Adapter adapter;
  uint16_t mode;
  uint8_t dialogFrame, dialogText, inputField, desktop;
};
inline constexpr ScreenKind kColourScreen = {"colour", Adapter::Vga, 3, 0x3E, 0x3F, 0x07, 0x1F};
inline constexpr ScreenKind kMonoScreen = {"mono", Adapter::Hercules, 7, 0x07, 0x0F, 0x70, 0x07};

inline void PrintTo(const ScreenKind& screen, std::ostream* out) { *out << screen.id; }

// The desktop alone, for the pieces that need no dialog state: a fresh PC with `adapter` in `mode`,
// the built-in set-up and the functions reset.
struct Desktop {
  HeadlessHost host;
  explicit Desktop(Adapter adapter = Adapter::Vga, uint16_t mode = 3) {
    machineReset(MachineConfig{adapter, mode});
    resetToolkit();
    applyBuiltInSetup();
    resetAllFunctions();
    paintDesktop();
  }
};

struct DialogDesktop {
  HeadlessHost host;
  explicit DialogDesktop(const ScreenKind& screen = kColourScreen) {
    machineReset(MachineConfig{screen.adapter, screen.mode});
    resetToolkit();
    resetFileDialogs();
    // As the main menu sets the forms up at start.
    formSetRedrawAll(0);
    formSetCustomType(editCustomField, displayCustomField);
    functionTable = FunctionTable{};
    standardSetup = StandardSetup{};
    applyBuiltInSetup();
    resetAllFunctions();
    paintDesktop();
  }
};

// Text of `length` cells of row `row` from column `column` (1-based), as UTF-8.
inline std::string screenTextAt(int column, int row, int length) {
  return cp865::toUtf8(screenRow(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)));
}

// The hardware cursor of page 0, 1-based screen column and row.
inline int cursorColumn() { return biosByte(kBiosCursorPos) + 1; }
inline int cursorRow() { return biosByte(kBiosCursorPos + 1) + 1; }

inline void setFunctionText(int index, const char* text) { std::strcpy(functionTable.functions[index].text, text); }
