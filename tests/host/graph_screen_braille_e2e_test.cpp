// The program's own graph screen in tmux, read back with its colours (capture-pane -e): at 80x24
// and 120x40 the Y axis is unbroken, the legend reads as written, no cell shows a character in the
// colour of its own background, the unit numbers are characters and the cursor blinks as a mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "graph_screen_cells_e2e.h"

namespace {
namespace fs = std::filesystem;
using e2e::quote;
using e2e::TempDir;

using e2e::defineSine;
using graph_cells_e2e::CapturedCell;
using graph_cells_e2e::cellsOf;
using graph_cells_e2e::SizeCase;

bool braille(char32_t g) { return g > U'\u2800' && g <= U'\u28FF'; }

class GraphScreenBraille : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

// The braille picture in tmux, with two functions: between the plot frame's top and bottom rows
// one column holds a dot in every row (the Y axis, unbroken), the legend reads as the program
// wrote it, and no cell shows a character in the colour of its own background.
TEST_P(GraphScreenBraille, AxisLegendAndColours) {
#ifndef KURVANA_BIN
  FAIL() << "the kurvana program is not built";
#else
  REQUIRE_TOOLS("tmux");
  const SizeCase c = GetParam();
  TempDir dir(std::string("graph-braille-") + c.id);
  e2e::TmuxSession t("graph-braille", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", c.columns,
                     c.rows, dir.path);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(defineSine(t)) << t.screen();
  t.text("rg");
  ASSERT_TRUE(t.waitFor(" REDIGERE FUNKSJON ")) << t.screen();
  t.text("x^2/4");
  t.keys("NPage");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
  const std::string screen = t.screen();
  const auto rows = cellsOf(t.screenWithColours());
  ASSERT_GE(rows.size(), static_cast<std::size_t>(c.rows));
  // The legend on its line, as written.
  EXPECT_NE(screen.find("f(x)=SIN(x), g(x)=x^2/4\n"), std::string::npos) << screen;
  // The frame: the first and last rows that are mostly braille.
  int top = -1, bottom = -1;
  for (int r = 0; r < c.rows; ++r) {
    const auto n = std::count_if(rows[static_cast<std::size_t>(r)].begin(), rows[static_cast<std::size_t>(r)].end(),
                                 [](const CapturedCell& cell) { return braille(cell.glyph); });
    if (n >= 70) {
      if (top < 0) top = r;
      bottom = r;
    }
  }
  ASSERT_GT(bottom - top, c.rows / 2) << screen;
  int axis_columns = 0;
  for (int col = 0; col < c.columns; ++col) {
    bool every_row = true;
    for (int r = top + 1; r < bottom && every_row; ++r) {
      const auto& row = rows[static_cast<std::size_t>(r)];
      every_row = col < static_cast<int>(row.size()) && braille(row[static_cast<std::size_t>(col)].glyph);
    }
    // The frame's sides hold dots in every row too; the axis lies between them.
    if (every_row && col > c.columns / 4 && col < c.columns * 3 / 4) ++axis_columns;
  }
  EXPECT_GE(axis_columns, 1) << "the Y axis is broken\n" << screen;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t col = 0; col < rows[r].size(); ++col) {
      const CapturedCell& cell = rows[r][col];
      if (cell.glyph != U' ' && cell.glyph != U'\u2800') {
        EXPECT_FALSE(cell.fg >= 0 && cell.fg == cell.bg)
            << "row " << r << ", column " << col << ": a character in its background's colour\n" << screen;
      }
    }
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY "));
  t.text("an");
#endif
}

// f(x) = SIN(x) in tmux as a user sees it: the X axis's unit numbers are characters in the axes'
// red (AA0000) on the plot's rows, and the cursor blinks as a mark: within two seconds one capture
// shows its middle, a box-drawing cross on white, and another shows none.
TEST_P(GraphScreenBraille, NumbersAsCharactersAndABlinkingMark) {
#ifndef KURVANA_BIN
  FAIL() << "the kurvana program is not built";
#else
  REQUIRE_TOOLS("tmux");
  const SizeCase c = GetParam();
  TempDir dir(std::string("graph-numbers-") + c.id);
  e2e::TmuxSession t("graph-numbers", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", c.columns,
                     c.rows, dir.path);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(defineSine(t)) << t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
  const std::string screen = t.screen();
  for (const char* number : {"-9.0", "-5.0", "-1.0", "3.0", "7.0"})
    EXPECT_NE(screen.find(number), std::string::npos) << number << "\n" << screen;
  int red_digits = 0;
  for (const auto& row : cellsOf(t.screenWithColours()))
    for (const CapturedCell& cell : row)
      if (cell.glyph >= U'0' && cell.glyph <= U'9' && cell.fg == 0xAA0000) ++red_digits;
  EXPECT_GE(red_digits, 20) << screen;
  bool shown = false, hidden = false;
  for (int i = 0; i < 40 && !(shown && hidden); ++i) {
    bool mark = false;
    for (const auto& row : cellsOf(t.screenWithColours()))
      for (const CapturedCell& cell : row) mark = mark || (cell.glyph == U'\u253C' && cell.bg == 0xFFFFFF);
    (mark ? shown : hidden) = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(shown) << "the cursor's mark never showed\n" << t.screen();
  EXPECT_TRUE(hidden) << "the cursor's mark never blinked off\n" << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY "));
  t.text("an");
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphScreenBraille,
                         ::testing::Values(SizeCase{"80x24", 80, 24}, SizeCase{"120x40", 120, 40}),
                         graph_cells_e2e::sizeName);
