// The program's graph screen as braille cells, run on the headless host and looked at during the
// cursor's blink: the unit numbers as characters where their pixels are, the cursor's mark in the
// phase the cross is shown and no trace of it in the other, the X axis in sight under 1/x, and
// Hercules' 90-column texts whole in 80 columns. Expected cells are worked out from the pixel
// places the library records and the layout of the rows (text lines on rows of their own, the
// plot squeezed into the rows between).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../dialogs/file_fixture.h"
#include "../../support/program_reset.h"
#include "../../tui/key_script.h"
#include "functions/function_table.h"
#include "graph/graph_cursor.h"
#include "graph/graph_state.h"
#include "host/headless/headless_host.h"
#include "host/terminal/cells/graph_cells.h"
#include "platform/cp865.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shell/kurvana_main.h"

namespace {

// What the cells showed at one moment of the blink.
struct Look {
  Frame frame;
  std::vector<SmallText> numbers;
  std::vector<CrossMark> crosses;
  double cursor_x = 0;
};

// The graph screen's looks during the blink, by X under the cursor and phase (cross shown or
// not), the first of each; and the plot's geometry.
struct GraphRun {
  std::map<std::pair<double, bool>, Look> looks;
  GraphState state;
  uint32_t axes_rgb = 0, background_rgb = 0;
};

// Runs the program on `adapter` with `setup` typed at the menu (it leaves the functions to draw),
// then G, Right after 1.2 s and Esc after 1.2 s more, `quit` at the menu; each delay on the graph
// screen is looked at in `columns` x `rows` cells.
GraphRun runGraph(Adapter adapter, const char* setup, const char* quit, int columns, int rows) {
  resetProgramState();
  machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapter == Adapter::Hercules ? 7 : 3)});
  HeadlessHost host;
  GraphRun out;
  host.setDelayHook([&](uint32_t) {
    const GraphicsScreen& g = graphicsScreen();
    if (!g.active) return;
    Look look;
    look.crosses = intactCrossMarks();
    look.numbers = intactSmallTexts();
    look.cursor_x = graphCursor.cursorX;
    const auto key = std::make_pair(look.cursor_x, !look.crosses.empty());
    if (out.looks.count(key) != 0) return;
    look.frame = graphicsCells(g, intactTextRuns(), 0, columns, rows);
    out.looks.emplace(key, std::move(look));
    out.state = graphState;
    out.axes_rgb = g.rgb[static_cast<std::size_t>(standardSetup.axesColour & 15)];
    out.background_rgb = g.rgb[static_cast<std::size_t>(standardSetup.backgroundColour & 15)];
  });
  addScript(host, " ");
  addScript(host, setup);
  addScript(host, "g");
  host.addKeyAfter(scanKey(kScanRight), 1200);
  host.addKeyAfter(charKey(27), 1200);
  addScript(host, quit);
  EXPECT_EQ(kurvanaMain(), 0);
  return out;
}

const char* const kSine = "r<Ret>SIN(x)<Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret>";

std::u32string utf32(const std::string& cp865_text) {
  std::u32string out;
  for (const char ch : cp865_text) out += cp865::kGlyphs[static_cast<uint8_t>(ch)];
  return out;
}

std::u32string rowOf(const Frame& f, int row) {
  std::u32string out;
  for (int c = 0; c < f.columns; ++c) out += f.cells[static_cast<std::size_t>(row * f.columns + c)].glyph;
  return out;
}

// The picture rows of a 640x480 screen in `rows` rows with the graph screen's four text lines
// (tops 0, 447, 463, 471): the legend on row 0, the three lines on the last three, and pixel
// rows 8 to 446 spread evenly over the rows between. The row showing pixel row `y`.
int plotRowOf(double y, int rows) {
  const int between = rows - 4;
  return 1 + static_cast<int>((y - 8) * between / 439.0);
}

bool isNumberChar(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.' || c == U'-'; }

}  // namespace

// f(x) = SIN(x) at 80x24 and 120x40: every unit number the cells show stands whole within a row
// and two columns of its pixels' middle (the column: that middle's share of the picture's width;
// the row: from the squeezed rows between the text lines), every stretch of digits in the plot is
// one such number, none cut or run together, and enough of them are there to read the axes: all
// of them at 120x40, every second one at least at 80x24.
TEST(GraphPictures, SineAxisNumbersAsCharacters) {
  struct Case {
    int columns, rows;
    int pic_w, left;  // 4:3 from the rows, at least 80 columns: 80 at 24 rows, 40 * 8 / 3 = 106 at 40
    double least_share;
  };
  for (const Case c : {Case{80, 24, 80, 0, 0.5}, Case{120, 40, 106, 7, 1.0}}) {
    TempDirectory dir;
    const GraphRun run = runGraph(Adapter::Vga, kSine, "an", c.columns, c.rows);
    ASSERT_FALSE(run.looks.empty()) << c.columns;
    const Look& look = run.looks.begin()->second;
    ASSERT_GE(look.numbers.size(), 30u) << "the axes' unit numbers, -9 to 10 and -7 to 7";
    std::size_t shown = 0;
    std::vector<std::pair<int, int>> starts;  // row, column of each number found
    for (const SmallText& n : look.numbers) {
      const double cx = (n.ink_left + n.ink_right + 1) / 2.0, cy = (n.ink_top + n.ink_bottom + 1) / 2.0;
      const int want_row = plotRowOf(cy, c.rows);
      const int want_column = c.left + static_cast<int>(cx * c.pic_w / 640 - n.text.size() / 2.0 + 0.5);
      // The nearest stretch holding the number alone, not taken by another number.
      int best_r = -1, best_c = -1, best_d = 1 << 20;
      for (int r = want_row - 1; r <= want_row + 1; ++r) {
        if (r < 0 || r >= look.frame.rows) continue;
        const std::u32string row = rowOf(look.frame, r);
        for (int col = want_column - 2; col <= want_column + 2; ++col) {
          if (col < 0 || row.compare(static_cast<std::size_t>(col), n.text.size(), utf32(n.text)) != 0) continue;
          const bool alone = (col == 0 || !isNumberChar(row[static_cast<std::size_t>(col - 1)])) &&
                             (col + n.text.size() >= row.size() || !isNumberChar(row[col + n.text.size()]));
          bool taken = false;
          for (const auto& [sr, sc] : starts) taken = taken || (sr == r && sc == col);
          const int d = 2 * std::abs(r - want_row) + std::abs(col - want_column);
          if (!alone || taken || d >= best_d) continue;
          best_r = r;
          best_c = col;
          best_d = d;
        }
      }
      const bool found = best_r >= 0;
      if (found) starts.emplace_back(best_r, best_c);
      shown += found ? 1 : 0;
    }
    EXPECT_GE(static_cast<double>(shown), c.least_share * static_cast<double>(look.numbers.size()))
        << c.columns << "x" << c.rows << ": " << shown << " of " << look.numbers.size();
    // Every stretch of number characters on the plot's rows is one of those found.
    for (int r = 1; r < c.rows - 3; ++r) {
      const std::u32string row = rowOf(look.frame, r);
      for (std::size_t col = 0; col < row.size(); ++col) {
        if (!isNumberChar(row[col]) || (col > 0 && isNumberChar(row[col - 1]))) continue;
        bool known = false;
        for (const auto& [sr, sc] : starts) known = known || (sr == r && sc == static_cast<int>(col));
        std::string text;
        for (const char32_t ch : row) cp865::appendUtf8(text, ch);
        EXPECT_TRUE(known) << c.columns << "x" << c.rows << ": a stretch of digits at row " << r << ", column "
                           << col << " that is no whole number at its place\n" << text;
      }
    }
  }
}

// The cursor's mark at 80x24 and 120x40: while the cross is shown its middle cell (the cell of
// the cross's middle pixel, worked out as above) is in reverse and differs from each of its eight
// neighbours, and
// the frame differs from the hidden phase's only in the mark's cells (its row and column, at most
// three rows and five columns out); in the hidden phase after Right the cells at the old place are
// those of the hidden phase before, exactly.
TEST(GraphPictures, CursorStandsOutAndLeavesNoTrace) {
  struct Case {
    int columns, rows, pic_w, left;
  };
  for (const Case c : {Case{80, 24, 80, 0}, Case{120, 40, 106, 7}}) {
    TempDirectory dir;
    const GraphRun run = runGraph(Adapter::Vga, kSine, "an", c.columns, c.rows);
    const double x0 = -10, x1 = -10 + 0.0625;  // the first valid X and one step on
    ASSERT_EQ(run.looks.count({x0, true}), 1u) << c.columns;
    ASSERT_EQ(run.looks.count({x0, false}), 1u) << c.columns;
    ASSERT_EQ(run.looks.count({x1, false}), 1u) << c.columns;
    const Look& shown = run.looks.at({x0, true});
    const Look& hidden = run.looks.at({x0, false});
    const Look& moved = run.looks.at({x1, false});
    ASSERT_EQ(shown.crosses.size(), 1u);
    const CrossMark& cross = shown.crosses[0];
    const int column = c.left + cross.x_px * c.pic_w / 640;
    const int row = plotRowOf(cross.y_px + 0.5, c.rows);
    const Frame& f = shown.frame;
    auto cell = [&](const Frame& frame, int col, int r) {
      return frame.cells[static_cast<std::size_t>(r * frame.columns + col)];
    };
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        if ((dr == 0 && dc == 0) || column + dc < 0) continue;
        EXPECT_NE(cell(f, column, row), cell(f, column + dc, row + dr)) << c.columns << ": neighbour " << dc << "," << dr;
      }
    for (int r = 0; r < f.rows; ++r)
      for (int col = 0; col < f.columns; ++col) {
        const bool mark = (r == row && std::abs(col - column) <= 5) || (col == column && std::abs(r - row) <= 3);
        if (!mark) {
          EXPECT_EQ(cell(f, col, r), cell(hidden.frame, col, r)) << c.columns << ": cell " << col << "," << r;
        }
      }
    // The middle in reverse: the cursor's colour (white) behind, the picture's background (black)
    // in front, which no cell of the plot shows.
    EXPECT_EQ(cell(f, column, row).bg_rgb, 0xFFFFFFu) << c.columns;
    EXPECT_EQ(cell(f, column, row).fg_rgb, 0x000000u) << c.columns;
    for (const TermCell& other : hidden.frame.cells) EXPECT_NE(other.bg_rgb, 0xFFFFFFu);
    // After Right the readout rows change; the plot's rows at the old place are as before.
    for (int r = row - 3; r <= row + 3; ++r)
      for (int col = std::max(column - 5, 0); col <= column + 5; ++col)
        EXPECT_EQ(cell(moved.frame, col, r), cell(hidden.frame, col, r)) << c.columns << ": cell " << col << "," << r;
  }
}

// docs/examples/KURVER.FNK at 120x40 and 80x24: where 1/x runs just above the X axis, from x = 3
// to x = 9.5 at each half unit (the cells of the axis's row, its pixel row 227 in the squeezed
// rows, and the columns of those X values), each cell still shows the axis: its dots in the axis
// colour, or, where the curve's dots are on top, its background tinted with the axis colour (two
// fifths of red 0xAA over black: 0x440000).
TEST(GraphPictures, XAxisInSightUnderOneOverX) {
  struct Case {
    int columns, rows, pic_w, left;
  };
  for (const Case c : {Case{120, 40, 106, 7}, Case{80, 24, 80, 0}}) {
    TempDirectory dir;
    std::filesystem::copy_file(std::filesystem::path(KURVANA_EXAMPLES) / "KURVER.FNK", "KURVER.FNK");
    const GraphRun run = runGraph(Adapter::Vga, "h<Ret>", "a", c.columns, c.rows);
    ASSERT_FALSE(run.looks.empty());
    const Frame& f = run.looks.begin()->second.frame;
    const GraphState& g = run.state;
    ASSERT_EQ(run.axes_rgb, 0xAA0000u);
    ASSERT_EQ(run.background_rgb, 0x000000u);
    const double axis_y = g.plotTop + static_cast<int>(g.yOrigin);
    const int row = plotRowOf(axis_y + 0.5, c.rows);
    int tinted = 0;
    for (double x = 3; x <= 9.5; x += 0.5) {
      const double px = g.plotLeft + g.xOrigin + x * g.xScale;
      const int column = c.left + static_cast<int>(px * c.pic_w / 640);
      const TermCell& cell = f.cells[static_cast<std::size_t>(row * f.columns + column)];
      const bool axis_dots = cell.fg_rgb == run.axes_rgb && cell.glyph != U' ';
      const bool axis_tint = cell.bg_rgb == 0x440000u;
      tinted += axis_tint ? 1 : 0;
      EXPECT_TRUE(axis_dots || axis_tint) << c.columns << "x" << c.rows << ": x = " << x << ", cell " << column << ","
                                          << row;
    }
    EXPECT_GT(tinted, 0) << "1/x crosses no axis cell: the cells checked miss the curve";
  }
}

// Hercules (720 pixels, 90 characters a line) in 80 columns: "Graf utenfor koordinatsystem",
// drawn to end at the plot's right edge (column 90), moves left to end at column 80, whole, after
// "Ant. X-verdier: 320"; the readout is whole at the column nearest its place (321 of 720 pixels
// in 80 columns: 36).
TEST(GraphPictures, HerculesTextsWholeIn80Columns) {
  TempDirectory dir;
  std::filesystem::copy_file(std::filesystem::path(KURVANA_EXAMPLES) / "KURVER.FNK", "KURVER.FNK");
  const GraphRun run = runGraph(Adapter::Hercules, "h<Ret>", "a", 80, 24);
  ASSERT_FALSE(run.looks.empty());
  const Frame& f = run.looks.begin()->second.frame;
  const std::u32string notice_row = rowOf(f, 21);
  EXPECT_EQ(notice_row.substr(0, 19), U"Ant. X-verdier: 320");
  EXPECT_EQ(notice_row.substr(52), U"Graf utenfor koordinatsystem");
  EXPECT_EQ(rowOf(f, 22).substr(36, 6), U"X= -10");
  EXPECT_EQ(rowOf(f, 23).substr(36, 14), U"Y= 1.632063333");
}
