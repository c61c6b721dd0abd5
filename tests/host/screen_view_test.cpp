// The text screen's place in terminals of other sizes, and the small parsers the host uses on
// what the terminal tells it (the cursor style reply, TERM).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/screen_view.h"
#include "host/terminal/terminal_host.h"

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

// A view one row short leaves out the plain rows at the bottom while that keeps everything drawn
// and the cursor in sight; otherwise it scrolls so that the lowest of them is the last row shown.
TEST(ScreenView, TopRowKeepsWhatMatters) {
  struct Case {
    const char* id;
    TextScreen screen;
    int rows;  // the terminal's
    int top;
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
  const Case cases[] = {
      {"desktop and status line", desktop(), 24, 0},
      {"lowest dialog and its shadow", lowest_dialog, 24, 0},
      {"window on the last row", on_last_row, 24, 1},
      {"shadow on the last row", shadow_on_last_row, 24, 1},
      {"cursor on the last row", cursor_last, 24, 1},
      {"hidden cursor does not count", cursor_hidden, 24, 0},
      {"a blank last row is plain too", blank_rows, 24, 0},
      {"terminal as tall as the screen", on_last_row, 25, 0},
      {"terminal taller than the screen", on_last_row, 30, 0},
      {"50 rows, drawing near the top", tall, 24, 0},
      {"50 rows, drawing low down", tall_low, 24, 23},
  };
  for (const Case& c : cases) EXPECT_EQ(viewTopRow(c.screen, c.rows), c.top) << c.id;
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
  const Frame f = placeFrame(screen, 0, 9, 6, 0x0000AA);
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

  // One row short, from row 1: the first row and the cursor on it are out of sight.
  screen.cursor_row = 0;
  const Frame short_view = placeFrame(screen, 1, 4, 2, 0);
  EXPECT_EQ(short_view.cells[0].glyph, U'e');
  EXPECT_EQ(short_view.cells[7].glyph, U'l');
  EXPECT_FALSE(short_view.cursor_visible);
}

// The cursor style reply of a status string request, in the forms terminals send, and the
// replies that are not one.
TEST(TerminalReplies, CursorStyleFromStatusString) {
  struct Case {
    const char* body;
    int style;
  };
  const Case cases[] = {
      {"1$r2 q", 2}, {"1$r0 q", 0}, {"1$r6 q", 6}, {"0$r4 q", 4},  // older terminals' 0 for valid
      {"0$r", -1},   {"1$r q", -1}, {"1$r2 r", -1}, {"1$rx q", -1}, {"1+r2 q", -1}, {">|xterm(390)", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(cursorStyleFromReply(TermReply{ReplyKind::Dcs, c.body}), c.style) << c.body;
  EXPECT_EQ(cursorStyleFromReply(TermReply{ReplyKind::Apc, "1$r2 q"}), -1);
}

// TERM unset, empty or "dumb" cannot show the program; any other name is tried.
TEST(TerminalReplies, UnusableTerminals) {
  EXPECT_NE(unusableTerminalReason(nullptr), nullptr);
  EXPECT_NE(unusableTerminalReason(""), nullptr);
  EXPECT_NE(unusableTerminalReason("dumb"), nullptr);
  EXPECT_EQ(unusableTerminalReason("xterm-256color"), nullptr);
  EXPECT_EQ(unusableTerminalReason("linux"), nullptr);
}
