// The graphics screen as terminal cells for terminals without pixel graphics: braille cells (2x4
// dots, one colour each) or coloured half-block cells for the picture, and the text the program
// drew in the 8x8 font as real characters, each line on a terminal row of its own at the place
// nearest to where it was drawn. Pure: the screen and its text runs in, a Frame out.
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <vector>

#include "host/terminal/cell_writer.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"

// How a cell shows its part of the picture.
enum class CellStyle : uint8_t {
  Braille,  // U+2800 + the dot bits: 2x4 dots in one colour on the background (the default)
  Blocks,   // the upper half block: two dots, each in its own colour, for fonts without braille
};

// The graphics screen in a terminal of `columns` x `rows` cells; what the picture leaves free is
// in `border_rgb`. The picture is at least 80 columns wide where the terminal has them, so every
// character of a full-width text line gets its own column; otherwise it keeps the 4:3 shape of a
// PC monitor. Rows holding text give the picture fewer rows: the picture between two text lines
// is shrunk into the rows between their rows. A dot shows ink when any pixel it covers differs
// from the screen's commonest colour, so one-pixel lines never vanish; a braille cell whose dots
// cover several colours takes the one drawn over the others (see drawnOver).
Frame graphicsCells(const GraphicsScreen& screen, const std::vector<TextRun>& runs, uint32_t border_rgb, int columns,
                    int rows, CellStyle style = CellStyle::Braille);

// A point of the PC screen as fractions of its width and height: 0 at the left or top edge, 1 at
// the right or bottom edge.
struct ScreenFraction {
  double x = 0;
  double y = 0;
};

// The point of the PC screen that cell (`cell_column`, `cell_row`) of graphicsCells' picture in a
// `columns` x `rows` terminal shows at (`sub_x`, `sub_y`) within the cell (0..1 across and down;
// 0.5 is its middle); nullopt outside the picture. A row holding a text line shows that line's
// pixel rows, so the rows between text lines map onto the squeezed band between them, as drawn.
std::optional<ScreenFraction> cellPicturePoint(const GraphicsScreen& screen, const std::vector<TextRun>& runs,
                                               int columns, int rows, int cell_column, int cell_row,
                                               double sub_x = 0.5, double sub_y = 0.5,
                                               CellStyle style = CellStyle::Braille);

// Where the lines of text go: the terminal row (within `pic_rows` rows) of each distinct text top
// `line_tops_px` (sorted, on a screen `height_px` high). Each line gets a row of its own, the one
// nearest to its place where rows allow; lines beyond the row count are left out (row -1).
std::vector<int> textRowsOf(const std::vector<int>& line_tops_px, int height_px, int pic_rows);

// Which colour lies over which, judged from the screen itself: a pixel of colour A with colour B
// on both sides (left and right, or above and below) is A drawn across a line of B. Entry
// [a * 16 + b] is true when A lies over B more often than B over A; `background` takes no part.
std::vector<bool> drawnOver(const GraphicsScreen& screen, int background);

// The screen's commonest colour number: the background the picture's ink is judged against.
int backgroundOf(const GraphicsScreen& screen);

// The text runs grouped into lines and cut into stretches of characters that follow each other
// without a gap, each with the column it starts at in a picture `pic_columns` wide showing a
// screen `width_px` wide: the nearest column of its first pixel, moved right past the stretch
// before it (a blank between them where the screen had one), so a line reads as it was written
// at any width.
struct TextPiece {
  int column = 0;
  std::vector<const TextRun*> runs;  // adjacent runs, in order
};
std::vector<TextPiece> piecesOfLine(std::vector<const TextRun*> line, int width_px, int pic_columns);
// Each colour number's lowest number showing the same colour on `rgb`, so that numbers the mode
// shows alike count as one colour.
std::array<uint8_t, 16> canonicalColours(const std::array<uint32_t, 16>& rgb);

// Writes a piece's characters into `row` from column `first` on, one per column, in each run's
// colours on its paper (a blank, or ink the colour of its paper, as a blank); only the columns
// from 0 to `limit` - 1 are written.
void writeTextPiece(const TextPiece& piece, const std::array<uint32_t, 16>& rgb, TermCell* row, int first, int limit);
