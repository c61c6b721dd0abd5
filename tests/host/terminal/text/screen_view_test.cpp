// The text screen's place in terminals of other sizes: the rows a short one shows, the centring
// in a larger one, and which screen cell a terminal cell shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/terminal/text/screen_view.h"

namespace {

constexpr uint16_t kDesktop = 0x1FB0;  // the light shade in white on blue

// An 80-column screen of `rows` rows of desktop pattern with a status line on the first row.
TextScreen desktop(int rows = 25) {
  TextScreen s;
  s.columns = 80;
  s.rows = rows;
  s.cells.assign(static_cast<std::size_t>(80 * rows), kDesktop);
  for (int column = 0; column < 8; ++column) s.cells[static_cast<std::size_t>(column)] = 0x1F00 | ' ';
  s.cells[1] = 0x1F00 | 'f';
  return s;
}

// A framed window from row `top` to `bottom` (0-based), columns 10 to 40, and its shadow below.
void window(TextScreen& s, int top, int bottom, bool shadow = true) {
  for (int row = top; row <= bottom; ++row)
    for (int column = 10; column <= 40; ++column)
      s.cells[static_cast<std::size_t>(row * s.columns + column)] = 0x1F20;
  if (shadow && bottom + 1 < s.rows)
    for (int column = 12; column <= 42; ++column)
      s.cells[static_cast<std::size_t>((bottom + 1) * s.columns + column)] = 0x07B0;
}

}  // namespace

// A view short of rows leaves out plain rows (desktop pattern, blank lines) first, the lowest
// first wherever they lie, keeping everything drawn and the cursor in sight; only a screen with no
// plain rows left loses its top rows. Expected rows counted off the fixtures by hand.
TEST(ScreenView, ViewRowsKeepWhatMatters) {
  struct Case {
    const char* id;
    TextScreen screen;
    int rows;  // the terminal's
    std::vector<int> dropped;  // the screen rows (0-based) left out
  };
  TextScreen lowest_dialog = desktop();
  window(lowest_dialog, 3, 22);  // ends on row 23, its shadow on row 24 (1-based)
  TextScreen on_last_row = desktop();
  window(on_last_row, 20, 24);
  TextScreen shadow_on_last_row = desktop();
  window(shadow_on_last_row, 20, 23);
  TextScreen cursor_last = desktop();
  cursor_last.cursor_on = true;
  cursor_last.cursor_row = 24;
  TextScreen cursor_hidden = cursor_last;
  cursor_hidden.cursor_on = false;
  TextScreen tall = desktop(50);
  window(tall, 10, 20);
  TextScreen tall_low = desktop(50);
  window(tall_low, 40, 45);
  TextScreen blank_rows = desktop();
  for (int i = 80 * 24; i < 80 * 25; ++i) blank_rows.cells[static_cast<std::size_t>(i)] = 0x0720;
  TextScreen full = desktop();
  window(full, 1, 24, false);  // no plain row anywhere
  TextScreen shadowed = desktop();
  window(shadowed, 1, 22);  // the window from row 2 to 23, its shadow on row 24
  std::vector<int> tall_low_dropped = {47, 48, 49};
  for (int row = 17; row <= 39; ++row) tall_low_dropped.push_back(row);
  std::vector<int> tall_dropped;
  for (int row = 24; row <= 49; ++row) tall_dropped.push_back(row);
  const Case cases[] = {
      {"desktop and status line", desktop(), 24, {24}},
      {"lowest dialog and its shadow", lowest_dialog, 24, {24}},
      {"window on the last row: a pattern row above it goes", on_last_row, 24, {19}},
      {"shadow on the last row", shadow_on_last_row, 24, {19}},
      {"cursor on the last row", cursor_last, 24, {23}},
      {"hidden cursor does not count", cursor_hidden, 24, {24}},
      {"a blank last row is plain too", blank_rows, 24, {24}},
      {"terminal as tall as the screen", on_last_row, 25, {}},
      {"terminal taller than the screen", on_last_row, 30, {}},
      {"50 rows, drawing near the top", tall, 24, tall_dropped},
      {"50 rows, drawing low down", tall_low, 24, tall_low_dropped},
      {"23 rows: the two lowest pattern rows", desktop(), 23, {23, 24}},
      {"23 rows: the dialog and its shadow whole", lowest_dialog, 23, {2, 24}},
      {"23 rows, window on the last row", on_last_row, 23, {18, 19}},
      {"23 rows, nothing plain: the top rows go", full, 23, {0, 1}},
      {"23 rows: the pattern under the shadow goes before the top row", shadowed, 23, {23, 24}},
  };
  for (const Case& c : cases) {
    std::vector<int> want;
    for (int row = 0; row < c.screen.rows; ++row)
      if (std::find(c.dropped.begin(), c.dropped.end(), row) == c.dropped.end()) want.push_back(row);
    EXPECT_EQ(viewRows(c.screen, c.rows), want) << c.id;
  }
}

// A click on a terminal cell names the screen cell shown there: through the centring of a larger
// terminal and the rows a shorter one leaves out; the border names none.
TEST(ScreenView, TerminalCellToScreenCell) {
  // 80x25 in 120x40: 20 columns and 7 rows of border before it (worked out: (120-80)/2, (40-25)/2).
  std::vector<int> all;
  for (int row = 0; row < 25; ++row) all.push_back(row);
  const TextPlacement big = textPlacement(80, all, 120, 40);
  ASSERT_TRUE(screenCellAt(big, 20, 7).has_value());
  EXPECT_EQ(screenCellAt(big, 20, 7)->column, 0);
  EXPECT_EQ(screenCellAt(big, 20, 7)->row, 0);
  EXPECT_EQ(screenCellAt(big, 99, 31)->column, 79);
  EXPECT_EQ(screenCellAt(big, 99, 31)->row, 24);
  EXPECT_FALSE(screenCellAt(big, 19, 10).has_value());
  EXPECT_FALSE(screenCellAt(big, 50, 32).has_value());
  // 23 rows with screen rows 2 and 24 left out: terminal row 2 shows screen row 3.
  std::vector<int> rows = {0, 1};
  for (int row = 3; row <= 23; ++row) rows.push_back(row);
  const TextPlacement short_view = textPlacement(80, rows, 80, 23);
  EXPECT_EQ(screenCellAt(short_view, 5, 1)->row, 1);
  EXPECT_EQ(screenCellAt(short_view, 5, 2)->row, 3);
  EXPECT_EQ(screenCellAt(short_view, 5, 22)->row, 23);
  EXPECT_EQ(screenCellAt(short_view, 5, 22)->column, 5);
}

// A larger terminal shows the screen centred with the border colour all round; the cursor moves
// with the picture.
TEST(ScreenView, CentredInALargerTerminal) {
  Frame screen;
  screen.columns = 4;
  screen.rows = 3;
  screen.cells.resize(12);
  for (int i = 0; i < 12; ++i) screen.cells[static_cast<std::size_t>(i)].glyph = static_cast<char32_t>('a' + i);
  screen.cursor_visible = true;
  screen.cursor_column = 3;
  screen.cursor_row = 2;
  const Frame f = placeFrame(screen, {0, 1, 2}, 9, 6, 0x0000AA);
  ASSERT_EQ(f.columns, 9);
  ASSERT_EQ(f.rows, 6);
  std::string text;
  for (int row = 0; row < f.rows; ++row) {
    for (int column = 0; column < f.columns; ++column) {
      const TermCell& cell = f.cells[static_cast<std::size_t>(row * f.columns + column)];
      if (cell.glyph == U' ') {
        EXPECT_EQ(cell.bg_rgb, 0x0000AAu) << row << "," << column;
        text += '.';
      } else {
        text += static_cast<char>(cell.glyph);
      }
    }
    text += '\n';
  }
  EXPECT_EQ(text, ".........\n..abcd...\n..efgh...\n..ijkl...\n.........\n.........\n");
  EXPECT_TRUE(f.cursor_visible);
  EXPECT_EQ(f.cursor_column, 5);
  EXPECT_EQ(f.cursor_row, 3);

  // One row short, rows 1 and 2: the first row and the cursor on it are out of sight.
  screen.cursor_row = 0;
  const Frame short_view = placeFrame(screen, {1, 2}, 4, 2, 0);
  EXPECT_EQ(short_view.cells[0].glyph, U'e');
  EXPECT_EQ(short_view.cells[7].glyph, U'l');
  EXPECT_FALSE(short_view.cursor_visible);
}
