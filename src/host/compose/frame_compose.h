// The PC screen as pixels for the window and web hosts: the text page drawn in the adapter's own character
// cells from a bitmap font, or the graphics screen at its native resolution. The capture reads the
// machine; composing is pure (screen description and font in, 0xRRGGBB pixels out) and tested on
// small screens.
#pragma once

#include <cstdint>
#include <vector>

#include "host/compose/console_font.h"
#include "platform/machine.h"
#include "platform/text_display.h"

// How an adapter draws a text mode: cell width in dots and the scan lines of the whole screen.
struct TextGeometry {
  int cell_width = 8;        // 9 on VGA colour text and on monochrome text, 8 elsewhere
  int screen_lines = 0;      // 400 (VGA, MCGA), 350 (EGA, mono), 200 (CGA); rows beyond are cut
};
TextGeometry textGeometry(Adapter adapter, bool monochrome);

// Where the hardware cursor is drawn inside its cell, in scan lines of the cell (0 at the top).
struct CursorLines {
  bool shown = false;
  int first = 0;  // first > last: a split cursor, from `first` to the bottom and from the top to `last`
  int last = 0;
  bool operator==(const CursorLines&) const = default;
};
// The BIOS cursor shape (start line high byte, end line low byte) on a cell of `char_height`
// lines. Bit 5 of the start line hides it; on VGA-class adapters so does a start below the end,
// which older adapters show as a split cursor. With `emulate` (the EGA/VGA BIOS's cursor
// emulation, colour modes only) a shape given in the 8-line scale of the CGA is moved onto the
// taller cell: lines in the upper half stay, lines in the lower half keep their distance from the
// cell's last line but one, so 0607h underlines as on a CGA and 0007h is a block.
CursorLines cursorLines(uint16_t shape, int char_height, bool emulate, bool vga_class);

// A text page and everything about the adapter that decides how it looks.
struct TextView {
  int columns = 80;
  int rows = 25;
  std::vector<uint16_t> cells;  // rows * columns, character low byte, attribute high byte
  bool monochrome = false;      // BIOS mode 7: attributes as a monochrome display shows them
  int cell_width = 9;
  int char_height = 16;         // scan lines per character row: the font's height
  int screen_lines = 400;       // the picture's height; at least rows * char_height
  bool cursor_on_screen = false;
  int cursor_column = 0;        // 0-based
  int cursor_row = 0;
  CursorLines cursor;
  bool operator==(const TextView&) const = default;
};

// The active text page of the machine as the BIOS data area and the adapter describe it.
TextView captureTextView();

// Pixels of the picture, 0xRRGGBB, rows top to bottom.
struct Picture {
  int width_px = 0;
  int height_px = 0;
  std::vector<uint32_t> pixels;
};

// Draws the text page with `font` (of the view's char_height; a font of another height is drawn
// top-aligned and cut). `text_visible` and `cursor_visible` are the two blink phases. On 9-dot
// cells the ninth column repeats the eighth for the line-drawing characters C0h..DFh and is
// background for all others, as the adapters do. Whether any cell blinks is returned, so the host
// knows whether the text blink phase matters.
bool composeText(const TextView& view, const ConsoleFont& font, bool text_visible, bool cursor_visible,
                 Picture* out);

// The graphics screen at its own resolution, each palette index through the mode's rgb table.
void composeGraphics(const GraphicsScreen& screen, Picture* out);
