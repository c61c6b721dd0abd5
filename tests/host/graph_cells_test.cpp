// The graphics screen as cells: the text lines as characters, each on its own row nearest its
// place and in order, the picture squeezed into the rows between, one-pixel lines kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/terminal/graph_cells.h"
#include "platform/cp865.h"

namespace {

GraphicsScreen blankScreen(int w = 640, int h = 480, uint8_t colour = 1) {
  GraphicsScreen s;
  s.active = true;
  s.width_px = w;
  s.height_px = h;
  s.pixels.assign(static_cast<std::size_t>(w * h), colour);
  s.rgb = pcPalette();
  return s;
}

std::string rowText(const Frame& f, int row) {
  std::string out;
  for (int c = 0; c < f.columns; ++c) cp865::appendUtf8(out, f.cells[static_cast<std::size_t>(row * f.columns + c)].glyph);
  return out;
}

TextRun run(int x, int y, const char* text, uint8_t colour = 14, uint8_t paper = 1) {
  TextRun r;
  r.x_px = x;
  r.y_px = y;
  r.text = text;
  r.colour = colour;
  r.paper = paper;
  return r;
}

}  // namespace

// Row choice as a table: lines far apart keep their nearest rows; lines that would share a row
// are pushed apart, downwards first and upwards from the bottom, keeping their order; more lines
// than rows leave the last ones out.
TEST(GraphCells, TextRowsOfLines) {
  struct Case {
    const char* id;
    std::vector<int> tops;
    int rows;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"legend and readout of the graph screen", {0, 447, 463, 471}, 25, {0, 22, 23, 24}},
      {"with the notice line", {0, 447, 455, 463, 471}, 25, {0, 21, 22, 23, 24}},
      {"far apart", {0, 240}, 25, {0, 12}},
      {"same row in the middle", {200, 204, 208}, 25, {10, 11, 12}},
      {"more lines than rows", {0, 10, 20}, 2, {0, 1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(textRowsOf(c.tops, 480, c.rows), c.want) << c.id;
}

// The graph screen's texts appear whole and legible in 80x25 cells at the columns nearest to
// where they were drawn, in their colours, on rows of their own.
TEST(GraphCells, TextLinesAsCharacters) {
  GraphicsScreen s = blankScreen();
  const std::vector<TextRun> runs = {
      run(1, 0, "f(x)=SIN(x)"),
      run(1, 447, "Ant. X-verdier: 320"),
      run(1, 463, "X \xEE [ -10, 10 ]"),
      run(321, 463, "X= 0.0625"),
      run(1, 471, "Y \xEE [ -2, 2 ]"),
      run(321, 471, "Y= 0.06245931784"),
  };
  const Frame f = graphicsCells(s, runs, 0, 80, 25);
  ASSERT_EQ(f.columns, 80);
  EXPECT_EQ(rowText(f, 0).substr(0, 11), "f(x)=SIN(x)");
  EXPECT_EQ(rowText(f, 22).substr(0, 19), "Ant. X-verdier: 320");
  const std::string x_line = rowText(f, 23);
  EXPECT_EQ(x_line.find("X ε [ -10, 10 ]"), 0u);
  EXPECT_NE(x_line.find("X= 0.0625"), std::string::npos);
  EXPECT_EQ(rowText(f, 24).find("Y ε [ -2, 2 ]"), 0u);
  EXPECT_NE(rowText(f, 24).find("Y= 0.06245931784"), std::string::npos);
  const TermCell& y_cell = f.cells[24 * 80 + 40];
  EXPECT_EQ(y_cell.glyph, U'Y');
  EXPECT_EQ(y_cell.fg_rgb, pcPalette()[14]);
  EXPECT_EQ(y_cell.bg_rgb, pcPalette()[1]);
}

// One-pixel lines, horizontal and vertical, survive the shrinking in every picture row, also in
// the squeezed band between the legend row and the lines below the plot.
TEST(GraphCells, OnePixelLinesNeverVanish) {
  for (const int rows : {25, 50}) {
    GraphicsScreen s = blankScreen();
    for (int x = 0; x < 640; ++x) s.pixels[static_cast<std::size_t>(300 * 640 + x)] = 15;
    for (int y = 0; y < 480; ++y) s.pixels[static_cast<std::size_t>(y * 640 + 333)] = 12;
    const Frame f = graphicsCells(s, {run(1, 0, "legend"), run(1, 447, "below")}, 0x123456, 80, rows);
    int rows_with_h = 0;
    for (int r = 0; r < f.rows; ++r) {
      bool h = false;
      for (int c = 0; c < f.columns; ++c) {
        const TermCell& cell = f.cells[static_cast<std::size_t>(r * f.columns + c)];
        if (cell.fg_rgb == pcPalette()[15] || cell.bg_rgb == pcPalette()[15]) h = true;
      }
      rows_with_h += h ? 1 : 0;
      bool v = false;
      for (int c = 0; c < f.columns; ++c) {
        const TermCell& cell = f.cells[static_cast<std::size_t>(r * f.columns + c)];
        if (cell.fg_rgb == pcPalette()[12] || cell.bg_rgb == pcPalette()[12]) v = true;
      }
      const bool text_row = rowText(f, r).find("legend") == 0 || rowText(f, r).find("below") == 0;
      if (f.cells[static_cast<std::size_t>(r * f.columns)].bg_rgb == 0x123456u) continue;  // above or below the picture
      if (!text_row) {
        EXPECT_TRUE(v) << "rows " << rows << ", row " << r;
      }
    }
    EXPECT_EQ(rows_with_h, 1) << rows;
  }
}

// A wide terminal keeps the 4:3 picture centred; text runs still start at their nearest column.
TEST(GraphCells, WideTerminalCentresThePicture) {
  GraphicsScreen s = blankScreen();
  const Frame f = graphicsCells(s, {run(320, 240, "MID")}, 0x112233, 200, 30);
  const int pic_w = 30 * 2 * 4 / 3;  // 80 columns
  const int left = (200 - pic_w) / 2;
  EXPECT_EQ(f.cells[0].bg_rgb, 0x112233u);
  EXPECT_EQ(f.cells[static_cast<std::size_t>(left)].bg_rgb, pcPalette()[1]);
  const std::string mid = rowText(f, 15);
  EXPECT_EQ(f.cells[static_cast<std::size_t>(15 * 200 + left + 40)].glyph, U'M') << mid;
}

// A braille cell's dots: one pixel sets the one dot over it, numbered as Unicode numbers braille
// dots (1-2-3 down the left column, 4-5-6 down the right, 7 and 8 below), so the glyph is
// U+2800 plus that dot's bit; in 80x30 cells of a 640x480 screen each dot is 4x4 pixels.
TEST(GraphCells, BrailleDotOfEachPixel) {
  struct Case {
    const char* id;
    int x, y;        // the pixel
    int row, column;  // its cell
    char32_t glyph;
  };
  const Case cases[] = {
      {"dot 1, top left", 0, 0, 0, 0, U'\u2801'},      {"dot 5, right, second row", 5, 6, 0, 0, U'\u2810'},
      {"dot 3", 3, 10, 0, 0, U'\u2804'},               {"dot 7, left, bottom row", 0, 12, 0, 0, U'\u2840'},
      {"dot 8, right, bottom row", 7, 15, 0, 0, U'\u2880'}, {"next cell down and right", 9, 17, 1, 1, U'\u2801'},
      {"last cell", 639, 479, 29, 79, U'\u2880'},
  };
  for (const Case& c : cases) {
    GraphicsScreen s = blankScreen(640, 480, 0);
    s.pixels[static_cast<std::size_t>(c.y * 640 + c.x)] = 14;
    const Frame f = graphicsCells(s, {}, 0x123456, 80, 30);
    const TermCell& cell = f.cells[static_cast<std::size_t>(c.row * 80 + c.column)];
    EXPECT_EQ(cell.glyph, c.glyph) << c.id;
    EXPECT_EQ(cell.fg_rgb, pcPalette()[14]) << c.id;
    EXPECT_EQ(cell.bg_rgb, pcPalette()[0]) << c.id;
    int inked = 0;
    for (const TermCell& other : f.cells) inked += other.glyph != U' ' ? 1 : 0;
    EXPECT_EQ(inked, 1) << c.id;
  }
}

// Where a curve crosses an axis the cell takes the curve's colour, the one drawn over the other,
// although the axis has more pixels in it; cells with the axis alone keep the axis colour. Block
// cells keep two colours per cell, one per half.
TEST(GraphCells, CurveOverAxisAndBlockHalves) {
  GraphicsScreen s = blankScreen(640, 480, 0);
  for (int y = 200; y < 203; ++y)  // a red axis three pixels thick
    for (int x = 0; x < 640; ++x) s.pixels[static_cast<std::size_t>(y * 640 + x)] = 4;
  for (int y = 150; y < 250; ++y) s.pixels[static_cast<std::size_t>(y * 640 + 101)] = 14;  // a yellow curve across it
  const Frame f = graphicsCells(s, {}, 0, 80, 30);
  const TermCell& crossing = f.cells[static_cast<std::size_t>(200 / 16 * 80 + 101 / 8)];
  EXPECT_EQ(crossing.fg_rgb, pcPalette()[14]);
  const TermCell& axis = f.cells[static_cast<std::size_t>(200 / 16 * 80 + 40)];
  EXPECT_EQ(axis.fg_rgb, pcPalette()[4]);
  EXPECT_NE(axis.glyph, U' ');

  GraphicsScreen b = blankScreen(640, 480, 0);
  for (int x = 0; x < 640; ++x) b.pixels[static_cast<std::size_t>(2 * 640 + x)] = 4;  // in the upper half of row 0
  const Frame blocks = graphicsCells(b, {}, 0, 80, 30, CellStyle::Blocks);
  EXPECT_EQ(blocks.cells[5].glyph, U'\u2580');
  EXPECT_EQ(blocks.cells[5].fg_rgb, pcPalette()[4]);
  EXPECT_EQ(blocks.cells[5].bg_rgb, pcPalette()[0]);
}

// A line of text drawn as several runs (the legend: one run per function, each in its colour)
// reads as written at any picture width: runs that follow each other stay together, a run with a
// gap before it keeps at least one blank, and each starts no further left than its place.
TEST(GraphCells, TextPiecesKeepTheLineAsWritten) {
  const TextRun f = run(1, 0, "f(x)=SIN(x), ", 14), g = run(1 + 13 * 8, 0, "g(x)=x^2/4", 10);
  const TextRun far = run(400, 0, "far", 15);
  struct Case {
    const char* id;
    int columns;
    std::vector<int> want;  // the pieces' columns
  };
  const Case cases[] = {{"80 columns", 80, {0, 50}}, {"106 columns", 106, {0, 66}}, {"40 columns", 40, {0, 25}}};
  for (const Case& c : cases) {
    const std::vector<TextPiece> pieces = piecesOfLine({&far, &g, &f}, 640, c.columns);
    ASSERT_EQ(pieces.size(), 2u) << c.id;
    EXPECT_EQ(pieces[0].runs.size(), 2u) << c.id;
    std::vector<int> got;
    for (const TextPiece& p : pieces) got.push_back(p.column);
    EXPECT_EQ(got, c.want) << c.id;
  }
  // In a 120x40 terminal the legend is one line, its colours kept.
  const Frame wide = graphicsCells(blankScreen(640, 480, 0), {f, g}, 0, 120, 40);
  const int left = (120 - 106) / 2;
  EXPECT_EQ(rowText(wide, 0).substr(static_cast<std::size_t>(left), 23), "f(x)=SIN(x), g(x)=x^2/4");
  EXPECT_EQ(wide.cells[static_cast<std::size_t>(left + 13)].fg_rgb, pcPalette()[10]);
}

// The pointer's cell maps back onto the PC screen as the picture lays it out: across, the 80
// columns split the width evenly; down, a text line's row shows that line's eight pixel rows and
// the twenty rows between the legend (row 0) and the line at 447 (row 21) share pixel rows 8 to
// 446, 439 rows in 80 dot rows, so row r starts at 8 + floor(4 (r - 1) 439 / 80). Cells beside
// or below the picture map nowhere.
TEST(GraphCells, CellPicturePointFollowsTheLayout) {
  const GraphicsScreen s = blankScreen();
  const std::vector<TextRun> runs = {run(1, 0, "legend"), run(1, 447, "Ant."), run(1, 463, "X"), run(1, 471, "Y")};
  struct Case {
    const char* id;
    int columns, rows, column, row;
    double sub_x, sub_y;
    bool inside;
    double x, y;  // in pixels of the 640x480 screen
  };
  const Case cases[] = {
      {"legend row, first cell, middle", 80, 24, 0, 0, 0.5, 0.5, true, 4, 4},
      {"first picture row: pixels 8 to 29", 80, 24, 40, 1, 0.5, 0.5, true, 40.5 * 8, 8 + 0.5 * 21},
      {"row 10: pixels 205 to 227", 80, 24, 79, 10, 1.0, 0.0, true, 640, 205},
      {"row 10, its middle", 80, 24, 10, 10, 0.25, 0.5, true, 10.25 * 8, 216},
      {"the line at 447 on row 21", 80, 24, 3, 21, 0.5, 0.5, true, 3.5 * 8, 451},
      {"the line at 463 on row 22", 80, 24, 3, 22, 0.5, 0.0, true, 3.5 * 8, 463},
      {"the line at 471 on row 23, bottom", 80, 24, 3, 23, 0.5, 1.0, true, 3.5 * 8, 479},
      {"right of the picture", 80, 24, 80, 5, 0.5, 0.5, false, 0, 0},
      {"below the picture", 80, 24, 5, 24, 0.5, 0.5, false, 0, 0},
      {"negative cell", 80, 24, -1, 5, 0.5, 0.5, false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<ScreenFraction> p = cellPicturePoint(s, runs, c.columns, c.rows, c.column, c.row, c.sub_x, c.sub_y);
    ASSERT_EQ(p.has_value(), c.inside) << c.id;
    if (!p) continue;
    EXPECT_NEAR(p->x * 640, c.x, 1e-9) << c.id;
    EXPECT_NEAR(p->y * 480, c.y, 1e-9) << c.id;
  }
  // 200x30 without text: 80 columns centred from column 60, 30 rows of 16 pixel rows each.
  EXPECT_FALSE(cellPicturePoint(s, {}, 200, 30, 59, 15).has_value());
  EXPECT_FALSE(cellPicturePoint(s, {}, 200, 30, 140, 15).has_value());
  const std::optional<ScreenFraction> wide = cellPicturePoint(s, {}, 200, 30, 60, 15, 0.0, 0.25);
  ASSERT_TRUE(wide.has_value());
  EXPECT_NEAR(wide->x, 0.0, 1e-9);
  EXPECT_NEAR(wide->y * 480, 244, 1e-9);
  // 60x40: 60 columns keep 4:3 in (45 + 1) / 2 = 23 rows, centred from row 8.
  EXPECT_FALSE(cellPicturePoint(s, {}, 60, 40, 30, 7).has_value());
  EXPECT_FALSE(cellPicturePoint(s, {}, 60, 40, 30, 31).has_value());
  const std::optional<ScreenFraction> top = cellPicturePoint(s, {}, 60, 40, 30, 8, 0.5, 0.0);
  ASSERT_TRUE(top.has_value());
  EXPECT_NEAR(top->x, 30.5 / 60, 1e-9);
  EXPECT_NEAR(top->y, 0.0, 1e-9);
}
