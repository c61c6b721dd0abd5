// The text screen's place in the terminal: the rows the view shows, and the frame set into the
// terminal's cells.
#include "host/terminal/text/screen_view.h"

#include <algorithm>

namespace {

// `mask` 0xFFFF: one character in one attribute all along; 0x00FF: one character, whatever its
// attributes (the desktop pattern with a window's shadow cast on it).
bool plainRow(const TextScreen& screen, int row, uint16_t mask) {
  const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.columns);
  // A row that the cell list does not fully hold counts as plain, so it may be dropped and is not
  // read.
  if (start + static_cast<std::size_t>(screen.columns) > screen.cells.size()) return true;
  const uint16_t first = screen.cells[start] & mask;
  for (int column = 1; column < screen.columns; ++column)
    if ((screen.cells[start + static_cast<std::size_t>(column)] & mask) != first) return false;
  return true;
}

}  // namespace

std::vector<int> viewRows(const TextScreen& screen, int rows) {
  std::vector<bool> shown(static_cast<std::size_t>(std::max(screen.rows, 0)), true);
  int count = screen.rows;
  // Rows are given up in two passes, from the bottom up, until the rest fit: first those uniform
  // in character and attribute, then those uniform in character alone. Cells 1FB0h and 08B0h
  // differ in the first pass and match in the second. The row of a shown cursor is kept in both.
  for (const uint16_t mask : {uint16_t{0xFFFF}, uint16_t{0x00FF}}) {
    for (int row = screen.rows - 1; row >= 0 && count > rows; --row) {
      if (!shown[static_cast<std::size_t>(row)] || !plainRow(screen, row, mask) ||
          (screen.cursor_on && row == screen.cursor_row))
        continue;
      shown[static_cast<std::size_t>(row)] = false;
      --count;
    }
  }
  std::vector<int> out;
  for (int row = 0; row < screen.rows; ++row)
    if (shown[static_cast<std::size_t>(row)]) out.push_back(row);
  // Too few plain rows were found, so the topmost of the remaining rows go and the last `rows`
  // stay.
  if (rows > 0 && static_cast<int>(out.size()) > rows) out.erase(out.begin(), out.end() - rows);
  return out;
}

TextPlacement textPlacement(int screen_columns, std::vector<int> shown_rows, int columns, int rows) {
  TextPlacement p;
  if (static_cast<int>(shown_rows.size()) > rows) shown_rows.resize(static_cast<std::size_t>(std::max(rows, 0)));
  p.shown_columns = std::min(screen_columns, columns);
  // A screen of 80 columns in a terminal of 60 shows 60 from column 10 on, with left 0; in a
  // terminal of 100 it shows all 80 from column 0, with left 10.
  p.first_column = (screen_columns - p.shown_columns) / 2;  // only for a screen wider than the terminal
  p.left = (columns - p.shown_columns) / 2;
  p.top = (rows - static_cast<int>(shown_rows.size())) / 2;
  p.rows = std::move(shown_rows);
  return p;
}

std::optional<ScreenCell> screenCellAt(const TextPlacement& p, int column, int row) {
  const int c = column - p.left, r = row - p.top;
  if (c < 0 || c >= p.shown_columns || r < 0 || r >= static_cast<int>(p.rows.size())) return std::nullopt;
  // The row goes through the list because dropped rows leave gaps: the picture's row r need not be
  // the screen's row r.
  return ScreenCell{p.first_column + c, p.rows[static_cast<std::size_t>(r)]};
}

Frame placeFrame(const Frame& screen, const std::vector<int>& shown_rows, int columns, int rows, uint32_t border_rgb) {
  Frame f = borderFrame(columns, rows, border_rgb);
  f.has_blink = screen.has_blink;
  f.cursor_shape = screen.cursor_shape;
  if (screen.cells.size() != static_cast<std::size_t>(screen.columns) * static_cast<std::size_t>(screen.rows))
    return f;  // a malformed frame: the border alone

  // Row numbers index the screen's cells directly, so those out of range are removed first. Doing
  // it before the placement also keeps the remaining rows centred.
  std::vector<int> valid;
  for (const int row : shown_rows)
    if (row >= 0 && row < screen.rows) valid.push_back(row);
  // Takes the frame's own size, which borderFrame may have raised to 1, since the copy below
  // writes into those cells.
  const TextPlacement p = textPlacement(screen.columns, std::move(valid), f.columns, f.rows);
  // Stays false when the cursor's row is not among those placed.
  f.cursor_visible = false;
  for (std::size_t i = 0; i < p.rows.size(); ++i) {
    const auto from = screen.cells.begin() +
                      static_cast<std::ptrdiff_t>(p.rows[i] * screen.columns + p.first_column);
    std::copy(from, from + p.shown_columns,
              f.cells.begin() + static_cast<std::ptrdiff_t>((p.top + static_cast<int>(i)) * f.columns + p.left));
    if (p.rows[i] == screen.cursor_row) {
      const int cursor_column = screen.cursor_column - p.first_column;
      f.cursor_visible = screen.cursor_visible && cursor_column >= 0 && cursor_column < p.shown_columns;
      f.cursor_row = p.top + static_cast<int>(i);
      // The clamp keeps the position inside the picture even when the cursor's column is cut off.
      // With 60 columns shown from column 10, cursor column 75 becomes 65: hidden, and held at
      // offset 59.
      f.cursor_column = p.left + std::clamp(cursor_column, 0, std::max(p.shown_columns - 1, 0));
    }
  }
  return f;
}
