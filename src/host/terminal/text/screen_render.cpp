// Text attributes to terminal cells.
#include "host/terminal/text/screen_render.h"

#include <algorithm>
#include <utility>

#include "platform/cp865.h"
#include "platform/text_display.h"

// Builds terminal cells and plain text from the virtual PC's text page. captureTextScreen takes
// one snapshot of the page and the BIOS cursor; textFrame and leftoverText then work from that
// snapshot alone, so it can be drawn in either blink phase without another capture. The size and
// the monochrome flag are filled in first because the cursor's visibility and shape are worked out
// from them.
TextScreen captureTextScreen() {
  TextPage page = captureTextPage();
  TextScreen s;
  s.monochrome = page.monochrome;
  s.columns = page.columns;
  s.rows = page.rows;
  s.cells = std::move(page.cells);
  s.cursor_row = page.cursor_row;
  s.cursor_column = page.cursor_column;
  const bool vga_class = adapterProfile(machineAdapter()).vga_combination;
  s.cursor_on = biosCursorShown(biosWord(kBiosCursorShape), vga_class) && s.cursor_row < s.rows &&
                s.cursor_column < s.columns;
  s.cursor_shape = cursorShapeOf(biosWord(kBiosCursorShape), s.monochrome);
  return s;
}

CursorShape cursorShapeOf(uint16_t shape, bool monochrome) {
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  const int height = monochrome ? 14 : 8;
  // Tested before the height, since a wrapped cursor has a line count of zero or less and would
  // come out as an underline. In a colour mode 0607h covers 2 of 8 lines, an underline; 0407h
  // covers 4, a block.
  if (start > end) return CursorShape::Block;
  return 2 * (end - start + 1) >= height ? CursorShape::Block : CursorShape::Underline;
}

Frame textFrame(const TextScreen& screen, bool blink_on) {
  Frame f;
  f.columns = screen.columns;
  f.rows = screen.rows;
  const std::size_t count = static_cast<std::size_t>(screen.columns) * static_cast<std::size_t>(screen.rows);
  f.cells.resize(count);
  // A cell list that is too short leaves the remaining cells as default blanks; surplus cells are
  // ignored.
  for (std::size_t i = 0; i < count && i < screen.cells.size(); ++i) {
    const auto ch = static_cast<uint8_t>(screen.cells[i] & 0xFF);
    const auto attr = static_cast<uint8_t>(screen.cells[i] >> 8);
    const AttributeColours colours = attributeColours(attr, screen.monochrome);
    TermCell cell;
    cell.glyph = cp865::kGlyphs[ch];
    cell.fg_rgb = colours.fg_rgb;
    cell.bg_rgb = colours.bg_rgb;
    cell.underline = colours.underline;
    if ((attr & 0x80) != 0) {
      // Set in both phases; if the hidden phase left it out, nothing would tell the host to bring
      // the text back.
      f.has_blink = true;
      if (!blink_on) {
        cell.glyph = U' ';
        cell.fg_rgb = cell.bg_rgb;
        // An underline would still be drawn beneath the space.
        cell.underline = false;
      }
    }
    f.cells[i] = cell;
  }
  f.cursor_visible = screen.cursor_on;
  f.cursor_column = screen.cursor_column;
  f.cursor_row = screen.cursor_row;
  f.cursor_shape = screen.cursor_shape;
  return f;
}

std::string leftoverText(const TextScreen& screen) {
  auto charAt = [&screen](int row, int column) -> uint8_t {
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.columns) +
                          static_cast<std::size_t>(column);
    return i < screen.cells.size() ? static_cast<uint8_t>(screen.cells[i] & 0xFF) : 0x20;
  };
  // Only the character counts, so a row of spaces on a coloured background is blank too.
  auto blank = [](uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; };
  std::string out;
  int last_row = -1;
  for (int row = 0; row < screen.rows; ++row)
    for (int column = 0; column < screen.columns; ++column)
      if (!blank(charAt(row, column))) last_row = row;
  // Blank rows above the last used one stay as empty lines, which keeps the vertical layout. With
  // last_row still -1 nothing is written.
  for (int row = 0; row <= last_row; ++row) {
    int end = screen.columns;
    while (end > 0 && blank(charAt(row, end - 1))) --end;
    for (int column = 0; column < end; ++column) {
      const uint8_t ch = charAt(row, column);
      // A zero byte inside a line becomes a space to hold its column: A, 00h, B gives "A B".
      cp865::appendUtf8(out, ch == 0 ? U' ' : cp865::kGlyphs[ch]);
    }
    out += '\n';
  }
  return out;
}
