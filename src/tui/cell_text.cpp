// Glyph-only text output through putCell: the safe way to show texts that come from users or files.
#include "tui/cell_text.h"

#include <algorithm>

#include "tui/console.h"
#include "tui/screen.h"

int16_t putCellText(int16_t x, int16_t y, const char* text, int16_t maxCells, uint8_t attr) {
  if (text == nullptr || maxCells <= 0) return 0;
  directVideoRefresh();  // putCell writes where the last refresh found the active page
  int16_t n = 0;
  for (; n < maxCells && text[n] != '\0'; ++n)
    putCell(static_cast<int16_t>(x + n), y, static_cast<uint8_t>(text[n]), attr);
  return n;
}

void putTextAtCursor(const char* text) {
  if (text == nullptr) return;
  ConsoleInfo info;
  conGetInfo(&info);
  const int x = info.windowLeft + info.cursorX - 1;  // absolute
  const int y = info.windowTop + info.cursorY - 1;
  const int room = info.windowRight - x + 1;
  const int written = putCellText(static_cast<int16_t>(x), static_cast<int16_t>(y), text,
                                  static_cast<int16_t>(std::max(room, 0)), info.attribute);
  const int width = info.windowRight - info.windowLeft + 1;
  conGoto(static_cast<int16_t>(std::min(info.cursorX + written, width)), info.cursorY);
}
