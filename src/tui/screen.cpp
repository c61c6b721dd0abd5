// Screen, video mode and cursor services: the direct-video address, the cursor-shown and reverse
// flags, attribute switches and centred printing. Reads the console through ConsoleInfo and the
// machine through the video BIOS and the BIOS data area.
#include "tui/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/cp865.h"
#include "platform/video_bios.h"
#include "tui/console.h"

namespace {

struct ScreenState {
  FarAddress directVideo{0x0000, 0xB800};  // first cell of the active page, from directVideoRefresh
  int16_t directColumns = 80;              // cells per row, from directVideoRefresh
  int16_t retraceWait = 0;
  int16_t cursorShown = 1;
  int16_t reverse = 0;
};

ScreenState g_screen;

// Status register polls before putCell gives up on the retrace; the virtual PC's retrace bit
// toggles on every read, so this only guards against a port that never answers.
constexpr int kRetracePollLimit = 1 << 16;

ConsoleInfo info() {
  ConsoleInfo i;
  conGetInfo(&i);
  return i;
}

// What reverse video state `s` makes of attribute `a` when the state was `current`.
uint8_t reversed(uint8_t a, int16_t current, int16_t s, bool mono) {
  if (mono) return static_cast<uint8_t>((a & 0x80) | (s != 0 ? 0x70 : 0x07));
  if (s == current) return a;
  // The old foreground (0..15) becomes the background through the 4-bit background nibble: a
  // bright foreground sets the blink bit and the old blink bit is lost.
  const uint8_t fg = a & 0x0F;
  const uint8_t bg = (a >> 4) & 0x07;
  return static_cast<uint8_t>((fg << 4) | bg);
}

int16_t printCenteredText(bool newline, const char* format, va_list args) {
  if (format == nullptr) return 0;
  char buffer[kConsoleFormatMax + 1] = {};
  if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0) return 0;
  // Centred and counted by what is printed: a NUL produced by "%c" ends the text there.
  const int length = static_cast<int>(std::strlen(buffer));
  const ConsoleInfo i = info();
  const int width = i.windowRight - i.windowLeft + 1;
  const int x = width / 2 - length / 2 + 1;
  conGoto(static_cast<int16_t>(x), i.cursorY);
  conPutString(buffer);  // printed as text, never used as a format again
  if (newline) conPutString("\r\n");
  return static_cast<int16_t>(length);
}

}  // namespace

int16_t screenColumns() { return static_cast<int16_t>(biosWord(kBiosColumns)); }

int16_t screenRows() {
  const int row_bytes = biosWord(kBiosColumns) * 2;
  if (row_bytes == 0 || biosWord(kBiosPageSize) / row_bytes == 25) return 25;
  return static_cast<int16_t>(biosByte(kBiosRows) + 1);
}

int16_t ega43Active() {
  if (biosDisplayCombination() == 0x1A) return 0;
  if (biosEgaInformation(0x10) == 0x10) return 0;
  return biosByte(kBiosRows) == 42 ? 1 : 0;
}

void cursorShow() {
  if (ega43Active() != 0) {
    // With cursor emulation on, the EGA BIOS would rescale the shape for 14-line characters.
    const uint8_t ega_info = biosByte(kBiosEgaInfo);
    setBiosByte(kBiosEgaInfo, static_cast<uint8_t>(ega_info | 0x01));
    biosSetCursorShape(6, 0);
    setBiosByte(kBiosEgaInfo, static_cast<uint8_t>(ega_info & ~0x01));
  } else {
    const BiosCursor c = biosGetCursor(biosGetVideoState().page);
    biosSetCursorShape(static_cast<uint8_t>(c.start_line & ~0x20), c.end_line);
  }
  g_screen.cursorShown = 1;
}

void cursorHide() {
  const BiosCursor c = biosGetCursor(biosGetVideoState().page);
  biosSetCursorShape(static_cast<uint8_t>(c.start_line | 0x20), c.end_line);
  g_screen.cursorShown = 0;
}

int16_t cursorShown() { return g_screen.cursorShown; }

FarAddress directVideoRefresh() {
  const ConsoleInfo i = info();
  g_screen.directVideo.segment = i.videoMode == 7 ? 0xB000 : 0xB800;
  g_screen.directVideo.offset = biosWord(kBiosPageStart);
  g_screen.directColumns = i.screenWidth;
  return g_screen.directVideo;
}

void putCell(int16_t x, int16_t y, uint8_t ch, uint8_t attr) {
  // Off-screen cells are dropped: a cell beyond a row's end would land on the next row.
  if (x < 1 || y < 1 || x > g_screen.directColumns || y > screenRows()) return;
  if (g_screen.retraceWait != 0) {
    for (int polls = 0; polls < kRetracePollLimit && (inPort(0x3DA) & 0x08) == 0; ++polls) {
    }
  }
  const uint32_t cell = static_cast<uint32_t>((y - 1) * g_screen.directColumns + (x - 1)) * 2u;
  pokeTextWord(linearAddress(g_screen.directVideo) + cell, static_cast<uint16_t>((attr << 8) | ch));
}

void setRetraceWait(int16_t on) { g_screen.retraceWait = on != 0 ? 1 : 0; }

int16_t videoMode() { return info().videoMode; }

bool isMonochromeMode(int16_t mode) { return mode == 0 || mode == 2 || mode == 7; }

int16_t activePage() { return biosByte(kBiosActivePage); }

void setActivePage(int16_t page) {
  if (page < 0 || page > 7) return;
  biosSetActivePage(static_cast<uint8_t>(page));
}

uint8_t attrCurrent() { return info().attribute; }
uint8_t attrFg() { return attrCurrent() & 0x0F; }
uint8_t attrBg() { return (attrCurrent() >> 4) & 0x07; }

void setFgForMode(uint8_t colour) { conSetFg(isMonochromeMode(videoMode()) ? 7 : colour); }
void setBgForMode(uint8_t colour) { conSetBg(isMonochromeMode(videoMode()) ? 0 : colour); }

void setBlink(int16_t on) {
  const uint8_t a = attrCurrent();
  conSetAttr(static_cast<uint8_t>(on != 0 ? (a | 0x80) : (a & 0x7F)));
}

void setReverse(int16_t on) {
  const int16_t s = on != 0 ? 1 : 0;
  conSetAttr(reversed(attrCurrent(), g_screen.reverse, s, isMonochromeMode(videoMode())));
  g_screen.reverse = s;
}

int16_t reverseState() { return g_screen.reverse; }

uint8_t reverseAttr() { return reversed(attrCurrent(), g_screen.reverse, 1, isMonochromeMode(videoMode())); }

uint8_t inputFieldAttr() { return attrBg() != 0 ? 0x07 : 0x70; }

int16_t printCentered(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int16_t length = printCenteredText(false, format, args);
  va_end(args);
  return length;
}

int16_t printCenteredLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int16_t length = printCenteredText(true, format, args);
  va_end(args);
  return length;
}

void resetScreenServices() { g_screen = ScreenState{}; }

void drawBox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  directVideoRefresh();
  if (left > right || top > bottom) return;
  // Pieces: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
  const char* pieces = "┌┐└┘─│"_cp;
  const auto piece = [&](int i) { return static_cast<uint8_t>(pieces[i]); };
  const uint8_t a = attrCurrent();
  for (int x = left + 1; x < right; ++x) {
    putCell(static_cast<int16_t>(x), top, piece(4), a);
    putCell(static_cast<int16_t>(x), bottom, piece(4), a);
  }
  for (int y = top + 1; y < bottom; ++y) {
    putCell(left, static_cast<int16_t>(y), piece(5), a);
    putCell(right, static_cast<int16_t>(y), piece(5), a);
  }
  putCell(left, top, piece(0), a);
  putCell(right, top, piece(1), a);
  putCell(left, bottom, piece(2), a);
  putCell(right, bottom, piece(3), a);
}
