// The grid picker's drawing and movement. Cells, title and footnote are written cell by cell, so
// item texts from files (the file chooser) show as glyphs and never wrap or scroll the window.
#include "dialogs/grid_picker.h"

#include <algorithm>
#include <string>

#include "tui/cell_text.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/screen.h"
#include "tui/window.h"

namespace {

struct Grid {
  const GridPick* pick = nullptr;
  int innerLeft = 0;  // absolute
  int innerTop = 0;
  int rows = 0;
  int columns = 0;
};

// Item `index` as its cell: a blank, then the text left-aligned, padded or cut to cellWidth - 1;
// all blank past the last item.
std::string cellText(const GridPick& pick, int index) {
  std::string cell(static_cast<std::size_t>(pick.cellWidth), ' ');
  if (index >= pick.count) return cell;
  const char* item = pick.items + static_cast<std::ptrdiff_t>(index) * pick.cellWidth;
  for (int k = 0; k + 1 < pick.cellWidth && item[k] != '\0'; ++k) cell[static_cast<std::size_t>(k + 1)] = item[k];
  return cell;
}

void drawCell(const Grid& g, int top, int row, int column, uint8_t attr) {
  const std::string cell = cellText(*g.pick, top + row * g.columns + column);
  putCellText(static_cast<int16_t>(g.innerLeft + column * g.pick->cellWidth), static_cast<int16_t>(g.innerTop + row),
              cell.c_str(), g.pick->cellWidth, attr);
}

}  // namespace

KeyCode pickFromGrid(const GridPick& pick) {
  if (pick.items == nullptr || pick.selected == nullptr || pick.count < 1 || pick.cellWidth < 2) return kKeyEsc;
  if (openWindow(pick.left, pick.top, pick.right, pick.bottom, pick.insideAttr, pick.frameAttr, pick.title, 1) == 0)
    return kKeyEsc;  // refused: nothing was drawn, and nothing may be closed
  cursorHide();

  Grid g;
  g.pick = &pick;
  g.innerLeft = pick.left + 1;
  g.innerTop = pick.top + 1;
  const int innerRight = pick.right - 1;
  g.rows = pick.bottom - 1 - g.innerTop + 1;
  // The grid leaves the inner area's last column free.
  g.columns = (innerRight - g.innerLeft) / pick.cellWidth;
  if (g.columns < 1) {
    closeWindow();
    return kKeyEsc;
  }
  if (pick.footnote != nullptr)
    putCellText(static_cast<int16_t>(g.innerLeft + 1), pick.bottom, pick.footnote,
                static_cast<int16_t>(innerRight - g.innerLeft), pick.frameAttr);
  conSetAttr(pick.insideAttr);

  int selected = *pick.selected;
  if (selected < 0 || selected >= pick.count) selected = 0;
  int row = selected / g.columns;
  int column = selected % g.columns;
  int top = 0;
  if (row >= g.rows) {
    top = (row - g.rows + 1) * g.columns;
    row = g.rows - 1;
  }

  // A click on a cell that holds an item picks it, as Return on it would; the wheel is Up and Down.
  // closeWindow removes both regions.
  addClickRegion(1, 1, kScreenEdge, kScreenEdge, kNoKey, kKeyUp, kKeyDown);
  const int16_t cells = addClickRegion(static_cast<int16_t>(g.innerLeft), static_cast<int16_t>(g.innerTop),
                                       static_cast<int16_t>(g.innerLeft + g.columns * pick.cellWidth - 1),
                                       static_cast<int16_t>(g.innerTop + g.rows - 1), kKeyPointer);

  int drawnTop = -1;
  KeyCode key = 0;
  while (key != kKeyReturn && key != kKeyEsc) {
    if (top != drawnTop) {
      for (int r = 0; r < g.rows; ++r)
        for (int k = 0; k < g.columns; ++k) drawCell(g, top, r, k, pick.insideAttr);
      drawnTop = top;
    }
    selected = top + row * g.columns + column;
    *pick.selected = static_cast<int16_t>(selected);
    drawCell(g, top, row, column, pick.highlightAttr);
    key = readKey();
    drawCell(g, top, row, column, pick.insideAttr);
    if (key == kKeyPointer && cells >= 0 && lastClick().region == cells) {
      const int clickedRow = lastClick().row - g.innerTop;
      const int clickedColumn = (lastClick().column - g.innerLeft) / pick.cellWidth;
      if (top + clickedRow * g.columns + clickedColumn < pick.count) {
        row = clickedRow;
        column = clickedColumn;
        *pick.selected = static_cast<int16_t>(top + row * g.columns + column);
        key = kKeyReturn;
      }
    }

    bool down = key == kKeyDown;
    bool up = key == kKeyUp;
    if (key == kKeyRight) {
      if (selected + 1 < pick.count) ++column;
      if (column == g.columns) {
        column = 0;
        selected = top + row * g.columns;
        down = true;
      }
    } else if (key == kKeyLeft) {
      if (selected - 1 >= 0) --column;
      if (column < 0) {
        column = g.columns - 1;
        selected = top + row * g.columns + g.columns - 1;
        up = true;
      }
    }
    if (down && selected + g.columns < pick.count) {
      if (++row == g.rows) {
        row = g.rows - 1;
        top += g.columns;  // the grid scrolls up by one line
      }
    }
    if (up && selected - g.columns >= 0) {
      if (--row < 0) {
        row = 0;
        top -= g.columns;  // the grid scrolls down by one line
      }
    }
  }
  closeWindow();
  return key;
}
