// The window stack: opening (save, animate, frame, title, shadow, console window to the inside)
// and closing (restore the cells and every piece of console state the opening changed), and the
// frame drawing both use. Frames and shadows go straight into text memory through putCell.
#include "tui/window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/cp865.h"
#include "platform/dos.h"
#include "platform/video_bios.h"
#include "tui/cell_text.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace {

struct WindowState {
  TextWindow stack[kMaxWindows];
  int16_t count = 0;
  int16_t zoom = 1;
  int16_t shadow = 1;
};

WindowState g_windows;

// Frame pieces: style 1 the first six, style 2 the last six, each six in the order horizontal,
// vertical, top-left, top-right, bottom-left, bottom-right.
const char* const kFramePieces = "─│┌┐└┘═║╔╗╚╝"_cp;
enum Piece { Horizontal, Vertical, TopLeft, TopRight, BottomLeft, BottomRight };

constexpr uint8_t kShadowAttr = 0x07;
constexpr uint32_t kAnimationStartPauseMs = 1;
constexpr uint32_t kAnimationStepPauseMs = 20;
// Longest title shown: no window is wider than a screen row.
constexpr int kTitleMax = 255;

uint8_t piece(int16_t style, Piece p) { return static_cast<uint8_t>(kFramePieces[(style - 1) * 6 + p]); }

// Gives the character's cell the shadow attribute; the character stays.
void shadowCell(int x, int y) {
  const int16_t columns = screenColumns();
  if (x < 1 || y < 1 || x > columns || y > screenRows()) return;
  const uint32_t at = linearAddress(conTextMemory()) + static_cast<uint32_t>(((y - 1) * columns + (x - 1)) * 2);
  pokeText(at + 1, kShadowAttr);
}

void putPiece(int x, int y, uint8_t ch, uint8_t attr) {
  putCell(static_cast<int16_t>(x), static_cast<int16_t>(y), ch, attr);
}

// The two columns right of the window from its second row (its only row when it is one high) down
// to its bottom row, and the row below it from its third column on.
void drawShadow(int left, int top, int right, int bottom) {
  for (int y = std::min(top + 1, bottom); y <= bottom; ++y) {
    shadowCell(right + 1, y);
    shadowCell(right + 2, y);
  }
  for (int x = left + 2; x <= right + 2; ++x) shadowCell(x, bottom + 1);
}

// Columns (0..2) and rows (0..1) of shadow beyond the window that exist on the screen.
int extraShadowColumns(int right) {
  const int columns = screenColumns();
  if (right <= columns - 2) return 2;
  return right == columns - 1 ? 1 : 0;
}
int extraShadowRows(int bottom) { return bottom <= screenRows() - 1 ? 1 : 0; }

void putTitle(int left, int top, int right, const char* title) {
  if (title == nullptr || title[0] == '\0') return;
  // Cut to the cells between the corners so that the corners and everything beyond the window
  // stay as they are.
  const int room = right - left - 1;
  if (room <= 0) return;
  const std::size_t limit = static_cast<std::size_t>(std::min(room, kTitleMax));
  const int length = static_cast<int>(strnlen(title, limit));
  const int column = left + (right - left + 1) / 2 - length / 2;
  conGoto(static_cast<int16_t>(column), static_cast<int16_t>(top));
  // Cell by cell, so that a control byte in a title shows as its glyph instead of moving the
  // cursor or scrolling the screen beside the window.
  putCellText(static_cast<int16_t>(column), static_cast<int16_t>(top), title, static_cast<int16_t>(length),
              attrCurrent());
}

void playOpeningAnimation(int left, int top, int right, int bottom, uint8_t textAttr, uint8_t frameAttr,
                          int16_t style) {
  int a = (right - left) / 2;
  int b = (bottom - top) / 2;
  if (a < 3 || b < 3) return;
  const int n = std::min({6, a, b});
  const int da = a / n;
  const int db = b / n;
  delayMs(kAnimationStartPauseMs);
  int l = left + a;
  int t = top + b;
  int r = right - a;
  int bt = bottom - b;
  while (a >= 0 && b >= 0) {
    drawFrame(static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(bt),
              textAttr, frameAttr, style);
    l -= da;
    r += da;
    t -= db;
    bt += db;
    a -= da;
    b -= db;
    delayMs(kAnimationStepPauseMs);
  }
}

}  // namespace

void drawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fillAttr, uint8_t frameAttr,
               int16_t style) {
  if (left > right || top > bottom) return;
  const int columns = screenColumns();
  const int rows = screenRows();
  // The BIOS takes 0-based bytes; the parts of the rectangle off the screen are clipped here, where
  // a byte would otherwise wrap round.
  const int l = std::max<int>(left, 1);
  const int t = std::max<int>(top, 1);
  const int r = std::min<int>(right, columns);
  const int b = std::min<int>(bottom, rows);
  if (l <= r && t <= b)
    biosScrollUp(0, fillAttr, static_cast<uint8_t>(t - 1), static_cast<uint8_t>(l - 1), static_cast<uint8_t>(b - 1),
                 static_cast<uint8_t>(r - 1));
  if (style != kFrameSingle && style != kFrameDouble) return;
  if (top == bottom) {
    // One row: the frame flattens to a horizontal line.
    for (int x = left; x <= right; ++x) putPiece(x, top, piece(style, Horizontal), frameAttr);
  } else if (left == right) {
    // One column: a vertical line.
    for (int y = top; y <= bottom; ++y) putPiece(left, y, piece(style, Vertical), frameAttr);
  } else {
    putPiece(left, top, piece(style, TopLeft), frameAttr);
    for (int x = left + 1; x < right; ++x) putPiece(x, top, piece(style, Horizontal), frameAttr);
    putPiece(right, top, piece(style, TopRight), frameAttr);
    for (int y = top + 1; y < bottom; ++y) {
      putPiece(left, y, piece(style, Vertical), frameAttr);
      putPiece(right, y, piece(style, Vertical), frameAttr);
    }
    putPiece(left, bottom, piece(style, BottomLeft), frameAttr);
    for (int x = left + 1; x < right; ++x) putPiece(x, bottom, piece(style, Horizontal), frameAttr);
    putPiece(right, bottom, piece(style, BottomRight), frameAttr);
  }
  if (g_windows.shadow != 0) drawShadow(left, top, right, bottom);
}

int16_t openWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t textAttr, uint8_t frameAttr,
                   const char* title, int16_t style) {
  if (style < kFrameNone || style > kFrameDouble) return 0;
  const int m = style == kFrameNone ? 0 : 2;
  if (left + m > right || top + m > bottom) return 0;
  if (g_windows.count >= kMaxWindows) return 0;
  // A window off the screen would save and restore cells that are not there.
  if (left < 1 || top < 1 || right > screenColumns() || bottom > screenRows()) return 0;

  directVideoRefresh();
  TextWindow& w = g_windows.stack[g_windows.count];
  w = TextWindow{};
  w.prevCursorShown = cursorShown();
  cursorHide();

  const std::size_t cells = static_cast<std::size_t>(right - left + 3) * static_cast<std::size_t>(bottom - top + 2);
  w.savedCells = new (std::nothrow) uint16_t[cells];
  if (w.savedCells == nullptr) {
    if (w.prevCursorShown != 0) cursorShow();
    return 0;
  }

  int extra_columns = 0;
  int extra_rows = 0;
  if (g_windows.shadow != 0) {
    extra_columns = extraShadowColumns(right);
    extra_rows = extraShadowRows(bottom);
  }
  w.left = left;
  w.top = top;
  w.right = right;
  w.bottom = bottom;
  w.savedLeft = left;
  w.savedTop = top;
  w.savedRight = static_cast<int16_t>(right + extra_columns);
  w.savedBottom = static_cast<int16_t>(bottom + extra_rows);
  conSaveRect(w.savedLeft, w.savedTop, w.savedRight, w.savedBottom, w.savedCells);

  ConsoleInfo before;
  conGetInfo(&before);
  w.prevX = conWhereX();
  w.prevY = conWhereY();
  w.prevReverse = reverseState();
  w.prevAttr = before.attribute;
  w.prevLeft = before.windowLeft;
  w.prevTop = before.windowTop;
  w.prevRight = before.windowRight;
  w.prevBottom = before.windowBottom;
  ++g_windows.count;

  conSetWindow(1, 1, before.screenWidth, before.screenHeight);
  setReverse(0);
  conSetAttr(frameAttr);
  if (g_windows.zoom != 0) playOpeningAnimation(left, top, right, bottom, textAttr, frameAttr, style);
  drawFrame(left, top, right, bottom, textAttr, frameAttr, style);
  if (style != kFrameNone) putTitle(left, top, right, title);

  conSetAttr(textAttr);
  if (style != kFrameNone)
    conSetWindow(static_cast<int16_t>(left + 1), static_cast<int16_t>(top + 1), static_cast<int16_t>(right - 1),
                 static_cast<int16_t>(bottom - 1));
  else
    conSetWindow(left, top, right, bottom);
  conClearWindow();
  if (w.prevCursorShown != 0) cursorShow();
  return 1;
}

void closeWindow() {
  if (g_windows.count == 0) return;
  TextWindow& w = g_windows.stack[g_windows.count - 1];
  conRestoreRect(w.savedLeft, w.savedTop, w.savedRight, w.savedBottom, w.savedCells);
  --g_windows.count;
  dropWindowClickRegions(g_windows.count);
  delete[] w.savedCells;
  w.savedCells = nullptr;
  // Reverse video left on inside the window would otherwise swap the colours of the attribute given
  // back below: put the reverse state back first (its effect on the window's attribute does not
  // matter), so that the final setReverse only does what it does on a mono screen.
  setReverse(w.prevReverse);
  conSetAttr(static_cast<uint8_t>(w.prevAttr));
  conSetWindow(w.prevLeft, w.prevTop, w.prevRight, w.prevBottom);
  conGoto(w.prevX, w.prevY);
  if (w.prevCursorShown != 0)
    cursorShow();
  else
    cursorHide();
  setReverse(w.prevReverse);
}

void setWindowZoom(int16_t on) { g_windows.zoom = on != 0 ? 1 : 0; }
void setWindowShadow(int16_t on) { g_windows.shadow = on != 0 ? 1 : 0; }

int16_t openWindowCount() { return g_windows.count; }

const TextWindow* topWindow() { return g_windows.count == 0 ? nullptr : &g_windows.stack[g_windows.count - 1]; }

void resetWindows() {
  for (TextWindow& w : g_windows.stack) {
    delete[] w.savedCells;
    w = TextWindow{};
  }
  g_windows = WindowState{};
}
