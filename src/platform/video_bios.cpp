// The video BIOS of the virtual PC: mode sets, cursor, scrolling, teletype, pages, the EGA/VGA
// information services and the CRT controller ports, acting on the machine state of machine.h
// exactly as the PC's ROM would. Rows and columns are 0-based here.
#include "platform/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/machine.h"

namespace {

uint8_t g_border = 0;
uint8_t g_crtc[32] = {};
uint8_t g_status = 0;  // port 3DAh: bits 0 and 3 toggle on every read

bool isTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

bool adapterHasTextMode(uint8_t mode) {
  const AdapterProfile& p = adapterProfile(machineAdapter());
  if (p.mono_text) return mode == 7;
  const Adapter a = machineAdapter();
  if (a == Adapter::Ibm8514 || a == Adapter::Att || a == Adapter::Pc3270 || a == Adapter::None) return mode == 3;
  return mode <= 3;
}

int columns() { return std::max<int>(1, biosWord(kBiosColumns)); }

// Rows of the text screen as the BIOS knows them.
int rows() {
  const AdapterProfile& p = adapterProfile(machineAdapter());
  return p.ega_info ? biosByte(kBiosRows) + 1 : 25;
}

uint32_t pageLinear(uint8_t page) {
  const uint32_t segment_base = biosByte(kBiosVideoMode) == 7 ? 0xB0000 : 0xB8000;
  return segment_base + static_cast<uint32_t>(page) * biosWord(kBiosPageSize);
}

uint32_t cellLinear(uint8_t page, int row, int column) {
  return pageLinear(page) + static_cast<uint32_t>((row * columns() + column) * 2);
}

// Page count of the current text mode: as many as fit in the mode's 32 KiB (4 KiB for mode 7).
int pageCount() {
  const int size = std::max<int>(1, biosWord(kBiosPageSize));
  const int memory = biosByte(kBiosVideoMode) == 7 ? 0x1000 : 0x8000;
  return std::clamp(memory / size, 1, 8);
}

// True when `count` cells from `linear` lie wholly in text memory, so they can be moved as a block.
bool spanInTextMemory(uint32_t linear, int count) {
  return linear >= kTextMemoryBase && linear + static_cast<uint32_t>(count) * 2u <= kTextMemoryBase + kTextMemorySize;
}

// One row's span of the scroll rectangle: copied as a block, as the ROM's string moves do; the
// cell-by-cell path keeps spans that reach past text memory as harmless as ever.
void copyCells(uint32_t to, uint32_t from, int count) {
  if (spanInTextMemory(to, count) && spanInTextMemory(from, count)) {
    std::memmove(textMemory() + (to - kTextMemoryBase), textMemory() + (from - kTextMemoryBase),
                 static_cast<std::size_t>(count) * 2u);
    return;
  }
  for (int i = 0; i < count; ++i) pokeTextWord(to + 2u * i, peekTextWord(from + 2u * i));
}

void fillCells(uint32_t to, int count, uint16_t cell) {
  if (spanInTextMemory(to, count)) {
    uint8_t* p = textMemory() + (to - kTextMemoryBase);
    for (int i = 0; i < count; ++i) {
      p[2 * i] = static_cast<uint8_t>(cell & 0xFF);
      p[2 * i + 1] = static_cast<uint8_t>(cell >> 8);
    }
    return;
  }
  for (int i = 0; i < count; ++i) pokeTextWord(to + 2u * i, cell);
}

void scroll(bool up, uint8_t lines, uint8_t fill_attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  const int last_col = std::min<int>(right, columns() - 1);
  const int last_row = std::min<int>(bottom, rows() - 1);
  if (left > last_col || top > last_row) return;
  const int height = last_row - top + 1;
  const int width = last_col - left + 1;
  const uint8_t page = biosByte(kBiosActivePage);
  const int n = (lines == 0 || lines > height) ? height : lines;
  const uint16_t blank = static_cast<uint16_t>((fill_attr << 8) | ' ');
  // Rows are visited so that each source row is read before it is overwritten.
  for (int i = 0; i < height; ++i) {
    const int row = up ? top + i : last_row - i;
    const int from = up ? row + n : row - n;
    const bool from_inside = up ? from <= last_row : from >= top;
    if (from_inside)
      copyCells(cellLinear(page, row, left), cellLinear(page, from, left), width);
    else
      fillCells(cellLinear(page, row, left), width, blank);
  }
}

}  // namespace

void biosSetVideoMode(uint8_t mode) {
  const bool keep = (mode & 0x80) != 0;
  mode &= 0x7F;
  if (!isTextMode(mode) || !adapterHasTextMode(mode)) return;
  const AdapterProfile& p = adapterProfile(machineAdapter());
  const bool wide = mode >= 2;
  setBiosByte(kBiosVideoMode, mode);
  setBiosWord(kBiosColumns, wide ? 80 : 40);
  setBiosWord(kBiosPageSize, wide ? 0x1000 : 0x800);
  setBiosWord(kBiosPageStart, 0);
  for (int page = 0; page < 8; ++page) setBiosWord(static_cast<uint16_t>(kBiosCursorPos + 2 * page), 0);
  setBiosByte(kBiosActivePage, 0);
  setBiosWord(kBiosCrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
  setBiosByte(kBiosRows, 24);
  setBiosWord(kBiosCharHeight, mode == 7 ? 14 : (p.vga_combination ? 16 : (p.ega_info ? 14 : 8)));
  if (mode == 7)
    setBiosWord(kBiosCursorShape, 0x0B0C);
  else
    setBiosWord(kBiosCursorShape, 0x0607);
  if (!keep) {
    // The ROM clears the whole buffer of the mode: 32 KiB at B800h; at B000h the 4 KiB of a
    // monochrome card, but the EGA's 32 KiB window there, so that the 43 rows the 8x8 character set
    // gives later (6880 bytes) are blank too.
    const uint32_t base = mode == 7 ? 0xB0000 : 0xB8000;
    const uint32_t size = mode == 7 && !p.ega_info ? 0x1000 : 0x8000;
    for (uint32_t a = 0; a < size; a += 2) pokeTextWord(base + a, 0x0720);
  }
  graphicsScreen().active = false;
}

void setGraphicsVideoMode(uint8_t mode) {
  setBiosByte(kBiosVideoMode, mode);
  setBiosWord(kBiosColumns, 80);
  setBiosWord(kBiosPageStart, 0);
  setBiosByte(kBiosActivePage, 0);
  setBiosByte(kBiosRows, 24);
  graphicsScreen().active = true;
}

void biosSetCursorShape(uint8_t start_line, uint8_t end_line) {
  setBiosWord(kBiosCursorShape, static_cast<uint16_t>((start_line << 8) | end_line));
}

void biosSetCursorPos(uint8_t page, uint8_t row, uint8_t column) {
  if (page > 7) return;
  setBiosWord(static_cast<uint16_t>(kBiosCursorPos + 2 * page), static_cast<uint16_t>((row << 8) | column));
}

BiosCursor biosGetCursor(uint8_t page) {
  BiosCursor c;
  const uint16_t pos = page <= 7 ? biosWord(static_cast<uint16_t>(kBiosCursorPos + 2 * page)) : 0;
  c.row = static_cast<uint8_t>(pos >> 8);
  c.column = static_cast<uint8_t>(pos & 0xFF);
  const uint16_t shape = biosWord(kBiosCursorShape);
  c.start_line = static_cast<uint8_t>(shape >> 8);
  c.end_line = static_cast<uint8_t>(shape & 0xFF);
  return c;
}

void biosSetActivePage(uint8_t page) {
  if (page >= pageCount()) return;
  setBiosByte(kBiosActivePage, page);
  setBiosWord(kBiosPageStart, static_cast<uint16_t>(page * biosWord(kBiosPageSize)));
}

void biosScrollUp(uint8_t lines, uint8_t fill_attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  scroll(true, lines, fill_attr, top, left, bottom, right);
}

void biosScrollDown(uint8_t lines, uint8_t fill_attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  scroll(false, lines, fill_attr, top, left, bottom, right);
}

uint16_t biosReadCell(uint8_t page) {
  if (page > 7) return 0;
  const BiosCursor c = biosGetCursor(page);
  return peekTextWord(cellLinear(page, c.row, c.column));
}

void biosTeletype(uint8_t ch, uint8_t page) {
  if (page > 7) return;
  BiosCursor c = biosGetCursor(page);
  int row = c.row;
  int col = c.column;
  switch (ch) {
    case 7:
      host().bell();
      return;
    case 8:
      if (col > 0) --col;
      break;
    case 13:
      col = 0;
      break;
    case 10:
      ++row;
      break;
    default: {
      const uint32_t at = cellLinear(page, row, col);
      pokeText(at, ch);  // the attribute in the cell stays
      ++col;
      if (col >= columns()) {
        col = 0;
        ++row;
      }
    }
  }
  if (row >= rows()) {
    // Scroll the whole screen; the new line takes the attribute of the cell at the cursor.
    const uint8_t attr = static_cast<uint8_t>(peekTextWord(cellLinear(page, rows() - 1, col)) >> 8);
    scroll(true, 1, attr, 0, 0, static_cast<uint8_t>(rows() - 1), static_cast<uint8_t>(columns() - 1));
    row = rows() - 1;
  }
  biosSetCursorPos(page, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

BiosVideoState biosGetVideoState() {
  BiosVideoState v;
  v.mode = biosByte(kBiosVideoMode);
  v.columns = static_cast<uint8_t>(biosWord(kBiosColumns));
  v.page = biosByte(kBiosActivePage);
  return v;
}

void biosSetBorderColour(uint8_t colour) { g_border = colour; }
uint8_t borderColour() { return g_border; }

void biosLoad8x8CharSet() {
  const AdapterProfile& p = adapterProfile(machineAdapter());
  const uint8_t mode = biosByte(kBiosVideoMode);
  if (p.rows_8x8 == 0 || !isTextMode(mode)) return;
  const int cols = columns();
  setBiosByte(kBiosRows, static_cast<uint8_t>(p.rows_8x8 - 1));
  setBiosWord(kBiosCharHeight, 8);
  setBiosWord(kBiosPageSize, static_cast<uint16_t>(cols * p.rows_8x8 * 2));
  setBiosWord(kBiosCursorShape, 0x0607);
}

uint8_t biosEgaInformation(uint8_t bl) {
  const Adapter a = machineAdapter();
  if (!adapterProfile(a).ega_info) return bl;
  return a == Adapter::Ega64 ? 0x00 : 0x03;  // memory size code: 64 KiB or 256 KiB
}

uint8_t biosDisplayCombination() { return adapterProfile(machineAdapter()).vga_combination ? 0x1A : 0x00; }

void outPortWord(uint16_t port, uint16_t value) {
  if (port == 0x3D4 || port == 0x3B4) g_crtc[value & 31] = static_cast<uint8_t>(value >> 8);
}

uint8_t inPort(uint16_t port) {
  if (port == 0x3DA || port == 0x3BA) {
    g_status ^= 0x09;
    return g_status;
  }
  return 0xFF;
}

void videoHardwareReset() {
  for (uint8_t& r : g_crtc) r = 0;
  g_status = 0;
  g_border = 0;
}

uint8_t crtcRegister(uint8_t index) { return g_crtc[index & 31]; }
