// The graphics screen as terminal cells for terminals without pixel graphics: coloured half-block
// cells for the picture, and the text the program drew in the 8x8 font as real characters, each
// line of it on a terminal row of its own at the place nearest to where it was drawn. Pure: the
// screen and its text runs in, a Frame out.
#pragma once

#include <cstdint>
#include <vector>

#include "host/terminal/cell_writer.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"

// The graphics screen in a terminal of `columns` x `rows` cells; what the picture leaves free is
// in `border_rgb`. The picture is at least 80 columns wide where the terminal has them, so every
// character of a full-width text line gets its own column; otherwise it keeps the 4:3 shape of a
// PC monitor. Rows holding text give the picture fewer rows: the picture between two text lines
// is shrunk into the rows between their rows. In the shrinking, a cell half that covers any
// colour besides the screen's commonest one takes the commonest of those, so that one-pixel lines
// never vanish.
Frame graphicsCells(const GraphicsScreen& screen, const std::vector<TextRun>& runs, uint32_t border_rgb, int columns,
                    int rows);

// Where the lines of text go: the terminal row (within `pic_rows` rows) of each distinct text top
// `line_tops_px` (sorted, on a screen `height_px` high). Each line gets a row of its own, the one
// nearest to its place where rows allow; lines beyond the row count are left out (row -1).
std::vector<int> textRowsOf(const std::vector<int>& line_tops_px, int height_px, int pic_rows);
