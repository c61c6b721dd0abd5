// What the terminal shows, as a grid of coloured glyph cells, and the writer that turns the
// change from one grid to the next into the bytes to send. Pure: the host keeps the grid it last
// sent and hands both to frameUpdate, so tests can check the exact bytes for small screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ColourDepth : uint8_t {
  Indexed256,  // nearest entries of the xterm 256-colour palette (the cube and the grey ramp)
  TrueColour,  // 24-bit SGR colours, the PC's exactly
};

// The terminal cursor's shape. The PC's hardware cursor blinks, so both shapes blink; Default
// leaves the terminal's own shape alone (for terminals that cannot change it).
enum class CursorShape : uint8_t { Default, Underline, Block };

struct TermCell {
  char32_t glyph = U' ';
  uint32_t fg_rgb = 0xAAAAAA;
  uint32_t bg_rgb = 0x000000;
  bool underline = false;
  bool operator==(const TermCell&) const = default;
};

struct Frame {
  int columns = 0;  // 0: nothing known about the terminal's contents (the next update repaints all)
  int rows = 0;
  std::vector<TermCell> cells;  // rows * columns, reading order
  bool cursor_visible = false;
  int cursor_column = 0;  // 0-based
  int cursor_row = 0;
  CursorShape cursor_shape = CursorShape::Default;
  bool has_blink = false;  // some cell blinks: the host must redraw at the next blink phase
};

// A frame of `columns` x `rows` (at least 1 x 1) all in `border_rgb`: the ground a picture or a
// text screen is placed on.
Frame borderFrame(int columns, int rows, uint32_t border_rgb);

// Appends the escape sequence that puts the cursor at the 0-based `row` and `column`.
void appendCursorMove(std::string& out, int row, int column);

// The bytes that turn a terminal showing `shown` into one showing `next`: only changed cells,
// cursor moves, the cursor's shape and its visibility. Nothing changed gives an empty string. A `shown` of
// another size (or none) repaints the whole terminal. The pen is set in full at the first cell
// written, so the bytes do not depend on attributes left by anything else.
std::string frameUpdate(const Frame& shown, const Frame& next, ColourDepth depth);

// The xterm palette entry (16..255) nearest to a colour; entries 0..15 are left out because
// terminals theme them.
uint8_t nearest256(uint32_t rgb);
