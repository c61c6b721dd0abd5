// The text console's state and operations: output window, cursor copy and attribute, characters
// straight into text memory, and the BIOS calls for scrolling, clearing, cursor and mode changes.
// Every coordinate that reaches text memory is checked against the screen first, so no argument
// can make the console write outside the visible page.
#include "tui/console.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/video_bios.h"

namespace {

static_assert(std::endian::native == std::endian::little,
              "saved cells are copied as text memory holds them: low byte character, high attribute");

// Console state, in the order the record has always had.
struct ConsoleState {
  bool initialised = false;
  uint8_t windowLeft = 0;  // 0-based absolute, inclusive
  uint8_t windowTop = 0;
  uint8_t windowRight = 0;
  uint8_t windowBottom = 0;
  uint16_t rowStride = 0;  // bytes per screen row
  uint8_t cursorColumn = 0;  // 0-based absolute
  uint8_t cursorRow = 0;
  FarAddress textMemory;   // first cell of the active page
  uint8_t attribute = 0;
  uint8_t normalAttribute = 0;
};

ConsoleState g_con;

constexpr uint16_t kBlankCell = 0x0720;

// Columns from the data area; never 0 so that the arithmetic below stays sane in odd states.
int consoleColumns() { return std::clamp<int>(biosWord(kBiosColumns), 1, 255); }

// Rows: 25 unless an EGA or VGA BIOS answers, then the rows byte plus 1.
int consoleRows() {
  if (biosEgaInformation(0x10) == 0x10) return 25;
  return biosByte(kBiosRows) + 1;
}

uint8_t activePageNumber() { return biosByte(kBiosActivePage); }

void syncCursorFromBios() {
  const uint16_t pos = biosWord(static_cast<uint16_t>(kBiosCursorPos + 2 * std::min<int>(activePageNumber(), 7)));
  g_con.cursorColumn = static_cast<uint8_t>(pos & 0xFF);
  g_con.cursorRow = static_cast<uint8_t>(pos >> 8);
}

void setHardwareCursor() { biosSetCursorPos(activePageNumber(), g_con.cursorRow, g_con.cursorColumn); }

void ensureInitialised() {
  if (!g_con.initialised) conInitialise();
}

bool onScreen(int column, int row) {
  return column >= 0 && row >= 0 && column < consoleColumns() && row < consoleRows();
}

uint32_t cellLinear(int column, int row) {
  return linearAddress(g_con.textMemory) + static_cast<uint32_t>(row) * g_con.rowStride +
         static_cast<uint32_t>(column) * 2u;
}

void lineFeed() {
  int row = g_con.cursorRow + 1;
  if (row > g_con.windowBottom) {
    biosScrollUp(1, g_con.attribute, g_con.windowTop, g_con.windowLeft, g_con.windowBottom, g_con.windowRight);
    row = g_con.windowBottom;
  }
  g_con.cursorRow = static_cast<uint8_t>(row);
}

// One character, control characters acting; the hardware cursor is left to the caller.
void writeChar(uint8_t ch) {
  switch (ch) {
    case 10:
      lineFeed();
      return;
    case 13:
      g_con.cursorColumn = g_con.windowLeft;
      return;
    case 7:
      biosTeletype(7, 0);
      return;
    case 8:
      if (g_con.cursorColumn > g_con.windowLeft) --g_con.cursorColumn;
      return;
    default:
      break;
  }
  if (onScreen(g_con.cursorColumn, g_con.cursorRow))
    pokeTextWord(cellLinear(g_con.cursorColumn, g_con.cursorRow), static_cast<uint16_t>((g_con.attribute << 8) | ch));
  const int column = g_con.cursorColumn + 1;
  if (column > g_con.windowRight) {
    g_con.cursorColumn = g_con.windowLeft;
    lineFeed();
  } else {
    g_con.cursorColumn = static_cast<uint8_t>(column);
  }
}

void writeText(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) writeChar(static_cast<uint8_t>(*p));
}

// Walks the rows of an absolute 1-based rectangle, handing each row's on-screen span to `visit`
// as (row index in the rectangle, first on-screen column index, cells on screen, linear address).
template <typename Visit>
void forEachRectRow(int16_t left, int16_t top, int16_t right, int16_t bottom, Visit visit) {
  const int columns = consoleColumns();
  const int rows = consoleRows();
  const int first = std::max<int>(left, 1);
  const int last = std::min<int>(right, columns);
  for (int y = top; y <= bottom; ++y) {
    const int index = y - top;
    if (y < 1 || y > rows || first > last) {
      visit(index, 0, 0, 0u);
      continue;
    }
    visit(index, first - left, last - first + 1, cellLinear(first - 1, y - 1));
  }
}

}  // namespace

void conForget() { g_con = ConsoleState{}; }

void conInitialise() {
  g_con.initialised = true;
  uint16_t segment = biosByte(kBiosVideoMode) == 7 ? 0xB000 : 0xB800;
  const uint16_t start = biosWord(kBiosPageStart);
  segment = static_cast<uint16_t>(segment + start / 16);
  g_con.textMemory = FarAddress{static_cast<uint16_t>(start % 16), segment};
  const uint16_t cell = biosReadCell(activePageNumber());
  g_con.attribute = static_cast<uint8_t>(cell >> 8);
  g_con.normalAttribute = g_con.attribute;
  g_con.windowLeft = 0;
  g_con.windowTop = 0;
  g_con.windowRight = static_cast<uint8_t>(consoleColumns() - 1);
  g_con.windowBottom = static_cast<uint8_t>(std::clamp(consoleRows(), 1, 256) - 1);
  g_con.rowStride = static_cast<uint16_t>(consoleColumns() * 2);
  syncCursorFromBios();
}

uint8_t conPutChar(uint8_t ch) {
  ensureInitialised();
  syncCursorFromBios();
  writeChar(ch);
  setHardwareCursor();
  return ch;
}

void conPutString(const char* text) {
  ensureInitialised();
  if (text == nullptr) return;
  syncCursorFromBios();
  writeText(text);
  setHardwareCursor();
}

int16_t conPrintf(const char* format, ...) {
  ensureInitialised();
  if (format == nullptr) return 0;
  char buffer[kConsoleFormatMax + 1] = {};
  va_list args;
  va_start(args, format);
  const int produced = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (produced <= 0) return 0;
  // What did not fit in the buffer is dropped; the result counts what was written.
  const int length = std::min(produced, kConsoleFormatMax);
  // Written as conPutString writes, so a NUL produced by "%c" ends the output; the result still
  // counts every character formatted.
  syncCursorFromBios();
  writeText(buffer);
  setHardwareCursor();
  return static_cast<int16_t>(length);
}

void conSetAttr(uint8_t attr) {
  ensureInitialised();
  g_con.attribute = attr;
}

void conSetFg(uint8_t colour) {
  ensureInitialised();
  g_con.attribute = static_cast<uint8_t>((g_con.attribute & 0xF0) | (colour & 0x0F));
}

void conSetBg(uint8_t colour) {
  ensureInitialised();
  g_con.attribute = static_cast<uint8_t>((g_con.attribute & 0x0F) | ((colour & 0x0F) << 4));
}

void conSetWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  ensureInitialised();
  const int columns = consoleColumns();
  const int rows = consoleRows();
  const int l = std::clamp<int>(left, 1, columns);
  const int r = std::clamp<int>(right, 1, columns);
  const int t = std::clamp<int>(top, 1, rows);
  const int b = std::clamp<int>(bottom, 1, rows);
  if (l > r || t > b) return;
  g_con.windowLeft = static_cast<uint8_t>(l - 1);
  g_con.windowTop = static_cast<uint8_t>(t - 1);
  g_con.windowRight = static_cast<uint8_t>(r - 1);
  g_con.windowBottom = static_cast<uint8_t>(b - 1);
  g_con.cursorColumn = g_con.windowLeft;
  g_con.cursorRow = g_con.windowTop;
  setHardwareCursor();
}

void conClearWindow() {
  ensureInitialised();
  biosScrollUp(0, g_con.attribute, g_con.windowTop, g_con.windowLeft, g_con.windowBottom, g_con.windowRight);
  g_con.cursorColumn = g_con.windowLeft;
  g_con.cursorRow = g_con.windowTop;
  setHardwareCursor();
}

void conClearEol() {
  ensureInitialised();
  syncCursorFromBios();
  if (g_con.cursorColumn > g_con.windowRight) return;
  biosScrollUp(0, g_con.attribute, g_con.cursorRow, g_con.cursorColumn, g_con.cursorRow, g_con.windowRight);
}

void conInsertLine() {
  ensureInitialised();
  syncCursorFromBios();
  if (g_con.cursorRow < g_con.windowTop || g_con.cursorRow > g_con.windowBottom) return;
  biosScrollDown(1, g_con.attribute, g_con.cursorRow, g_con.windowLeft, g_con.windowBottom, g_con.windowRight);
}

void conDeleteLine() {
  ensureInitialised();
  syncCursorFromBios();
  if (g_con.cursorRow < g_con.windowTop || g_con.cursorRow > g_con.windowBottom) return;
  biosScrollUp(1, g_con.attribute, g_con.cursorRow, g_con.windowLeft, g_con.windowBottom, g_con.windowRight);
}

void conGoto(int16_t x, int16_t y) {
  ensureInitialised();
  // Before the window's left or top edge counts as on that edge, so a text centred in a window too
  // narrow for it starts at the window's first column instead of outside the window.
  const int column = g_con.windowLeft + std::max<int>(x, 1) - 1;
  const int row = g_con.windowTop + std::max<int>(y, 1) - 1;
  if (column > g_con.windowRight || row > g_con.windowBottom) return;
  g_con.cursorColumn = static_cast<uint8_t>(column);
  g_con.cursorRow = static_cast<uint8_t>(row);
  setHardwareCursor();
}

int16_t conWhereX() {
  ensureInitialised();
  return static_cast<int16_t>(g_con.cursorColumn - g_con.windowLeft + 1);
}

int16_t conWhereY() {
  ensureInitialised();
  return static_cast<int16_t>(g_con.cursorRow - g_con.windowTop + 1);
}

void conGetInfo(ConsoleInfo* info) {
  ensureInitialised();
  if (info == nullptr) return;
  syncCursorFromBios();
  info->windowLeft = static_cast<uint8_t>(g_con.windowLeft + 1);
  info->windowTop = static_cast<uint8_t>(g_con.windowTop + 1);
  info->windowRight = static_cast<uint8_t>(g_con.windowRight + 1);
  info->windowBottom = static_cast<uint8_t>(g_con.windowBottom + 1);
  info->attribute = g_con.attribute;
  info->normalAttribute = g_con.normalAttribute;
  info->videoMode = biosByte(kBiosVideoMode);
  info->screenHeight = static_cast<uint8_t>(consoleRows());
  info->screenWidth = static_cast<uint8_t>(consoleColumns());
  info->cursorX = static_cast<uint8_t>(g_con.cursorColumn - g_con.windowLeft + 1);
  info->cursorY = static_cast<uint8_t>(g_con.cursorRow - g_con.windowTop + 1);
}

void conSaveRect(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t* cells) {
  ensureInitialised();
  if (cells == nullptr || left > right || top > bottom) return;
  const int width = right - left + 1;
  forEachRectRow(left, top, right, bottom, [&](int index, int skip, int count, uint32_t linear) {
    uint16_t* row = cells + static_cast<std::ptrdiff_t>(index) * width;
    std::fill(row, row + width, kBlankCell);
    if (count == 0) return;
    const uint32_t end = linear + static_cast<uint32_t>(count) * 2u;
    if (linear < kTextMemoryBase || end > kTextMemoryBase + kTextMemorySize) return;
    std::memcpy(row + skip, textMemory() + (linear - kTextMemoryBase), static_cast<std::size_t>(count) * 2u);
  });
}

void conRestoreRect(int16_t left, int16_t top, int16_t right, int16_t bottom, const uint16_t* cells) {
  ensureInitialised();
  if (cells == nullptr || left > right || top > bottom) return;
  const int width = right - left + 1;
  forEachRectRow(left, top, right, bottom, [&](int index, int skip, int count, uint32_t linear) {
    if (count == 0) return;
    const uint32_t end = linear + static_cast<uint32_t>(count) * 2u;
    if (linear < kTextMemoryBase || end > kTextMemoryBase + kTextMemorySize) return;
    const uint16_t* row = cells + static_cast<std::ptrdiff_t>(index) * width;
    std::memcpy(textMemory() + (linear - kTextMemoryBase), row + skip, static_cast<std::size_t>(count) * 2u);
  });
}

void conSetMode(int16_t mode) {
  biosSetVideoMode(static_cast<uint8_t>(mode & 0xFF));
  if ((mode & 0x100) != 0 && biosEgaInformation(0x10) != 0x10) {
    biosSetActivePage(0);
    biosLoad8x8CharSet();
    if (biosByte(kBiosRows) == 42) {
      // The EGA's cursor emulation would turn the 8x8 shape into garbage: switch it off while the
      // shape is set, then give the byte back as it was.
      const uint8_t info = biosByte(kBiosEgaInfo);
      setBiosByte(kBiosEgaInfo, static_cast<uint8_t>(info | 0x01));
      biosSetCursorShape(6, 0);
      setBiosByte(kBiosEgaInfo, info);
    }
    outPortWord(0x3D4, 0x0714);  // underline location := 7
  }
  conInitialise();
}

FarAddress conTextMemory() {
  ensureInitialised();
  return g_con.textMemory;
}
