// Where the PC's text screen goes in a terminal of another size. A larger terminal shows the whole
// screen centred, the cells around it in the border colour, as a monitor shows its picture. A
// terminal with fewer rows (the common 80x24 against the PC's 25, 80x23 under tmux's status line)
// shows the rows that matter.
// Pure, tested on small screens; the host decides between this and the too-small notice.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/text/screen_render.h"

// The smallest terminal the PC screen is shown in; a smaller one gets the notice instead. 23 rows
// are an 80x24 terminal under a multiplexer's status line.
inline constexpr int kMinTerminalColumns = 80;
inline constexpr int kMinTerminalRows = 23;

// The screen rows (0-based, top to bottom) shown in a terminal of `rows` rows. Rows that matter
// are the cursor's (while it is shown) and every row that is not plain, plain meaning one character
// in one attribute all along (the desktop pattern, a blank line). Plain rows give way first, the
// lowest first, wherever they lie; then rows of one character in several attributes (the pattern
// under a window's shadow); only when all of those have gone does the view lose rows at the top,
// so that it still ends at the lowest row that matters. A terminal with as many rows as
// the screen or more shows them all.
std::vector<int> viewRows(const TextScreen& screen, int rows);

// Where the shown part of a `screen_columns` wide screen lies in a terminal of `columns` x `rows`:
// centred where the terminal is larger, the middle columns of a wider screen.
struct TextPlacement {
  int left = 0;            // the terminal column (0-based) of the first column shown
  int top = 0;             // the terminal row of the first row shown
  int first_column = 0;    // the screen column shown first
  int shown_columns = 0;
  std::vector<int> rows;   // the screen rows shown, top to bottom
};
TextPlacement textPlacement(int screen_columns, std::vector<int> shown_rows, int columns, int rows);

// The screen cell (0-based) that terminal cell (`column`, `row`, 0-based) shows; nullopt in the
// border around the screen.
struct ScreenCell {
  int column = 0;
  int row = 0;
};
std::optional<ScreenCell> screenCellAt(const TextPlacement& placement, int column, int row);

// `screen`, a frame of the PC screen, in a terminal of `columns` x `rows`, its rows `shown_rows`
// (as viewRows gives them) placed as textPlacement says, the rest in `border_rgb`. The cursor
// moves with the picture and hides when its row is not shown.
Frame placeFrame(const Frame& screen, const std::vector<int>& shown_rows, int columns, int rows, uint32_t border_rgb);
