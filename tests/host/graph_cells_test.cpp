// The graphics screen as cells: the text lines as characters, each on its own row nearest its
// place and in order, the picture squeezed into the rows between, one-pixel lines kept.
#include <gtest/gtest.h>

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
