// The text screen's place in the terminal: the view's first row, and the frame set into the
// terminal's cells.
#include "host/terminal/screen_view.h"

#include <algorithm>

namespace {

bool plainRow(const TextScreen& screen, int row) {
  const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.columns);
  if (start + static_cast<std::size_t>(screen.columns) > screen.cells.size()) return true;
  const uint16_t first = screen.cells[start];
  for (int column = 1; column < screen.columns; ++column)
    if (screen.cells[start + static_cast<std::size_t>(column)] != first) return false;
  return true;
}

}  // namespace

int viewTopRow(const TextScreen& screen, int rows) {
  if (rows <= 0 || rows >= screen.rows) return 0;
  int lowest = 0;  // the lowest row that matters
  for (int row = screen.rows - 1; row > 0; --row) {
    if (!plainRow(screen, row)) {
      lowest = row;
      break;
    }
  }
  if (screen.cursor_on) lowest = std::max(lowest, screen.cursor_row);
  return std::clamp(lowest - rows + 1, 0, screen.rows - rows);
}

Frame placeFrame(const Frame& screen, int top_row, int columns, int rows, uint32_t border_rgb) {
  Frame f = borderFrame(columns, rows, border_rgb);
  f.has_blink = screen.has_blink;
  f.cursor_shape = screen.cursor_shape;
  if (screen.cells.size() != static_cast<std::size_t>(screen.columns) * static_cast<std::size_t>(screen.rows))
    return f;  // a malformed frame: the border alone

  const int shown_columns = std::min(screen.columns, f.columns);
  const int shown_rows = std::min(screen.rows, f.rows);
  const int first_row = std::clamp(top_row, 0, screen.rows - shown_rows);
  const int first_column = (screen.columns - shown_columns) / 2;  // only for a screen wider than the terminal
  const int left = (f.columns - shown_columns) / 2;
  const int top = (f.rows - shown_rows) / 2;
  for (int row = 0; row < shown_rows; ++row) {
    const auto from = screen.cells.begin() +
                      static_cast<std::ptrdiff_t>((first_row + row) * screen.columns + first_column);
    std::copy(from, from + shown_columns,
              f.cells.begin() + static_cast<std::ptrdiff_t>((top + row) * f.columns + left));
  }
  const int cursor_row = screen.cursor_row - first_row;
  const int cursor_column = screen.cursor_column - first_column;
  f.cursor_visible = screen.cursor_visible && cursor_row >= 0 && cursor_row < shown_rows && cursor_column >= 0 &&
                     cursor_column < shown_columns;
  f.cursor_row = top + std::clamp(cursor_row, 0, shown_rows - 1);
  f.cursor_column = left + std::clamp(cursor_column, 0, shown_columns - 1);
  return f;
}
