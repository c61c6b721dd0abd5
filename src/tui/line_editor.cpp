// The line editor's key loop and its module state. The field is drawn cell by cell with putCell,
// so a field ending in the window's bottom-right cell never scrolls the window and control
// characters typed into it show as their glyphs instead of acting.
#include "tui/line_editor.h"

#include <algorithm>
#include <cstring>

#include "platform/cp865.h"
#include "platform/video_bios.h"
#include "tui/cell_text.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace {

struct LineEditorState {
  int16_t insert = 1;         // 1 insert, 0 replace
  int16_t statusEnabled = 1;
  int16_t statusColumn = 0;   // absolute; 0 in either means no mode text
  int16_t statusRow = 0;
  int16_t statusAttr = -1;    // -1: the editing attribute
};

LineEditorState g_editor;

constexpr uint8_t kCursorOffBit = 0x20;

// One call's field: where it stands and what it holds.
struct Field {
  char* text = nullptr;
  int width = 0;
  int rowWidth = 0;  // cells from the field's first column to the window's right edge
  int left = 0;      // absolute 1-based position of the first cell
  int top = 0;
  int length = 0;    // characters that count as text
  int pos = 0;       // cursor position 0 .. width - 1
  uint8_t attr = 0;
};

void drawFrom(const Field& f, int from, uint8_t attr) {
  directVideoRefresh();
  for (int p = from; p < f.width; ++p)
    putCell(static_cast<int16_t>(f.left + p % f.rowWidth), static_cast<int16_t>(f.top + p / f.rowWidth),
            static_cast<uint8_t>(f.text[p]), attr);
}

bool moveTo(Field& f, int p) {
  if (p < 0 || p >= f.width) return false;
  f.pos = p;
  conGoto(static_cast<int16_t>(p % f.rowWidth + 1), static_cast<int16_t>(p / f.rowWidth + 1));
  return true;
}

// Blanks to the field's width and ends the text there.
void pad(Field& f) {
  const int n = static_cast<int>(strnlen(f.text, static_cast<std::size_t>(f.width)));
  std::memset(f.text + n, ' ', static_cast<std::size_t>(f.width - n));
  f.text[f.width] = '\0';
}

void showModeText(uint8_t editAttr) {
  if (g_editor.statusEnabled == 0 || g_editor.statusColumn <= 0 || g_editor.statusRow <= 0) return;
  const uint8_t attr = g_editor.statusAttr >= 0 ? static_cast<uint8_t>(g_editor.statusAttr) : editAttr;
  // Written straight into its cells: the console window, cursor and attribute are untouched.
  putCellText(g_editor.statusColumn, g_editor.statusRow, g_editor.insert != 0 ? "Innsett" : "Erstatt", 7, attr);
}

// The cursor shape of the current mode: the caller's shape in insert mode, a block in replace mode.
// On an EGA showing 43 rows the shape is left to cursorShow, which must set it by hand there.
void showModeCursor(const BiosCursor& callerShape) {
  if (ega43Active() != 0) return;
  const uint8_t start = g_editor.insert != 0 ? static_cast<uint8_t>(callerShape.start_line & ~kCursorOffBit) : 0;
  biosSetCursorShape(start, callerShape.end_line);
}

void deleteAt(Field& f, int p) {
  if (p >= f.length) return;
  std::memmove(f.text + p, f.text + p + 1, static_cast<std::size_t>(f.length - 1 - p));
  --f.length;
  f.text[f.length] = ' ';
  drawFrom(f, p, f.attr);
}

// Stores a typed character at the cursor. Returns true when it went into the last position, which
// ends the editing.
bool typeIn(Field& f, char ch) {
  if (g_editor.insert != 0) {
    std::memmove(f.text + f.pos + 1, f.text + f.pos, static_cast<std::size_t>(f.width - 1 - f.pos));
    if (f.length < f.width) ++f.length;
  }
  f.text[f.pos] = ch;
  if (f.pos >= f.length) f.length = f.pos + 1;
  drawFrom(f, f.pos, f.attr);
  return !moveTo(f, f.pos + 1);
}

bool isEndingFunctionKey(KeyCode key, int endingKeys) {
  return key <= kKeyF1 && key >= functionKeyCode(endingKeys) && endingKeys > 0;
}

}  // namespace

KeyCode editLine(char* text, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  if (text == nullptr || width < 1 || width > kLineEditorMaxWidth) return 0;
  const int n_keys = std::clamp<int>(endingKeys, 0, 10);
  const bool leave = leaveAtEdges != 0;

  // The caller's state, given back at the end.
  ConsoleInfo caller;
  conGetInfo(&caller);
  const int16_t callerShown = cursorShown();
  const BiosCursor callerShape = biosGetCursor(static_cast<uint8_t>(activePage()));

  Field f;
  f.text = text;
  f.width = width;
  f.attr = attr;
  f.rowWidth = (caller.windowRight - caller.windowLeft + 1) - (caller.cursorX - 1);
  f.left = caller.windowLeft + caller.cursorX - 1;
  f.top = caller.windowTop + caller.cursorY - 1;
  const int rowsNeeded = (f.width + f.rowWidth - 1) / f.rowWidth;
  const int rowsFree = caller.windowBottom - f.top + 1;
  if (f.rowWidth < 1 || rowsNeeded > rowsFree) return 0;

  char start[kLineEditorMaxWidth + 1] = {};
  const std::size_t startLength = strnlen(text, kLineEditorMaxWidth);
  std::memcpy(start, text, startLength);
  f.length = static_cast<int>(std::min<std::size_t>(strnlen(text, static_cast<std::size_t>(f.width)), f.width));
  pad(f);

  conSetWindow(static_cast<int16_t>(f.left), static_cast<int16_t>(f.top), caller.windowRight, caller.windowBottom);
  conSetAttr(attr);
  cursorHide();
  drawFrom(f, 0, attr);
  f.pos = 0;
  showModeText(attr);
  // A click on the field puts the cursor on the character under it.
  const int16_t mark = clickRegionMark();
  const int16_t fieldRegion =
      addClickRegion(static_cast<int16_t>(f.left), static_cast<int16_t>(f.top),
                     static_cast<int16_t>(f.left + std::min(f.width, f.rowWidth) - 1),
                     static_cast<int16_t>(f.top + rowsNeeded - 1), kKeyPointer);

  KeyCode result = 0;
  bool done = false;
  while (!done) {
    cursorShow();
    showModeCursor(callerShape);
    const KeyCode key = readKey();
    cursorHide();
    if (key == kKeyPointer && fieldRegion >= 0 && lastClick().region == fieldRegion) {
      const int p = (lastClick().row - f.top) * f.rowWidth + (lastClick().column - f.left);
      moveTo(f, std::min(p, f.width - 1));
      continue;
    }
    switch (key) {
      case kKeyReturn:
      case kKeyEsc:
        result = key;
        done = true;
        break;
      case kKeyUp:
        if (!moveTo(f, f.pos - f.rowWidth) && leave) result = kKeyUp, done = true;
        break;
      case kKeyDown:
        if (!moveTo(f, f.pos + f.rowWidth) && leave) result = kKeyDown, done = true;
        break;
      case kKeyLeft:
        if (!moveTo(f, f.pos - 1) && leave) result = kKeyUp, done = true;
        break;
      case kKeyRight:
        if (!moveTo(f, f.pos + 1) && leave) result = kKeyDown, done = true;
        break;
      case kKeyHome:
        moveTo(f, 0);
        break;
      case kKeyEnd:
        // Just after the text; a full field has no such position, so the cursor goes to its last
        // character instead.
        moveTo(f, std::min(f.length, f.width - 1));
        break;
      case kKeyIns:
        g_editor.insert = g_editor.insert != 0 ? 0 : 1;
        showModeText(attr);
        break;
      case kKeyDel:
        deleteAt(f, f.pos);
        break;
      case kKeyBackspace:
        if (moveTo(f, f.pos - 1)) deleteAt(f, f.pos);
        break;
      case kKeyCtrlY:
        std::memset(f.text, ' ', static_cast<std::size_t>(f.length));
        f.length = 0;
        drawFrom(f, 0, attr);
        moveTo(f, 0);
        break;
      default:
        if (key < 0) {
          if (isEndingFunctionKey(key, n_keys) || leave) result = key, done = true;
        } else if (typeIn(f, static_cast<char>(key))) {
          result = kKeyReturn;
          done = true;
        }
        break;
    }
  }

  dropClickRegions(mark);
  if (result == kKeyEsc) {
    std::memcpy(text, start, startLength + 1);
    f.length = static_cast<int>(std::min<std::size_t>(startLength, f.width));
  }
  pad(f);  // a NUL typed with Ctrl-Break ends the text: the rest of the field becomes blanks
  moveTo(f, 0);
  conSetAttr(caller.attribute);
  drawFrom(f, 0, caller.attribute);
  int end = f.width;
  while (end > 0 && text[end - 1] == ' ') --end;
  text[end] = '\0';

  conSetWindow(caller.windowLeft, caller.windowTop, caller.windowRight, caller.windowBottom);
  conGoto(caller.cursorX, caller.cursorY);
  biosSetCursorShape(static_cast<uint8_t>(callerShape.start_line | kCursorOffBit), callerShape.end_line);
  if (callerShown != 0) cursorShow();
  return result;
}

int16_t insertMode() { return g_editor.insert; }
void setInsertMode(int16_t on) { g_editor.insert = on != 0 ? 1 : 0; }

void setEditStatusPos(int16_t column, int16_t row) {
  g_editor.statusColumn = column;
  g_editor.statusRow = row;
}
void enableEditStatus(int16_t on) { g_editor.statusEnabled = on != 0 ? 1 : 0; }
void setEditStatusAttr(int16_t attr) { g_editor.statusAttr = attr; }

void resetLineEditor() { g_editor = LineEditorState{}; }
