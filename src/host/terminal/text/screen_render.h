// From the virtual PC's text screen to terminal cells: the text page with its attributes (colour
// or monochrome, blink phase, the hardware cursor). The capture reads the machine; everything
// after it is pure and tested on small screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/text/cell_writer.h"
#include "platform/machine.h"
#include "platform/text_display.h"

struct TextScreen {
  int columns = 80;
  int rows = 25;
  std::vector<uint16_t> cells;  // rows * columns, character low byte, attribute high byte
  bool monochrome = false;      // BIOS mode 7: attributes shown as a monochrome display shows them
  bool cursor_on = false;       // the BIOS cursor is shown and lies on the screen
  CursorShape cursor_shape = CursorShape::Default;
  int cursor_column = 0;        // 0-based
  int cursor_row = 0;
};

// The active text page of the machine as the BIOS data area describes it.
TextScreen captureTextScreen();

// How a shown BIOS cursor shape looks: a block when it covers at least half of the character
// cell (8 lines in the colour modes' cursor scale, 14 in mode 7) or wraps round into a split
// cursor, an underline otherwise.
CursorShape cursorShapeOf(uint16_t shape, bool monochrome);

// The text screen as terminal cells; `blink_on` is the phase in which blinking text is visible.
Frame textFrame(const TextScreen& screen, bool blink_on);

// What stays visible after the program ends: the screen's text down to its last non-blank row,
// trailing blanks cut, one line per row, as UTF-8. Empty when the screen is blank.
std::string leftoverText(const TextScreen& screen);
