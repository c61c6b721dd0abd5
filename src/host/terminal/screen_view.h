// Where the PC's text screen goes in a terminal of another size. A larger terminal shows the whole
// screen centred, the cells around it in the border colour, as a monitor shows its picture. A
// terminal with fewer rows (the common 80x24 against the PC's 25) shows the rows that matter.
// Pure, tested on small screens; the host decides between this and the too-small notice.
#pragma once

#include <cstdint>

#include "host/terminal/cell_writer.h"
#include "host/terminal/screen_render.h"

// The smallest terminal the PC screen is shown in; a smaller one gets the notice instead.
inline constexpr int kMinTerminalColumns = 80;
inline constexpr int kMinTerminalRows = 24;

// The first screen row (0-based) shown in a terminal of `rows` rows. The rows that matter are the
// cursor's (while it is shown) and every row that is not plain, plain meaning one character in one
// attribute all along (the desktop pattern, a blank line): the view ends at the lowest that
// matters, so the rows left out are plain ones below it when it can, else the top ones. With
// every screen of the program ending above row 25 the view is rows 1 to 24.
int viewTopRow(const TextScreen& screen, int rows);

// `screen`, a frame of the PC screen, in a terminal of `columns` x `rows`: centred where the
// terminal is larger, from screen row `top_row` on where it has fewer rows, the rest in
// `border_rgb`. The cursor moves with the picture and hides when its row is not shown.
Frame placeFrame(const Frame& screen, int top_row, int columns, int rows, uint32_t border_rgb);
