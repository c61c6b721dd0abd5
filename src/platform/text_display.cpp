// The active text page read from the machine, and attribute bytes to display colours.
#include "platform/text_display.h"

#include <algorithm>

#include "platform/machine.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kMonoNormal = 0xAAAAAA;
constexpr uint32_t kMonoBright = 0xFFFFFF;

}  // namespace

int textPageColumns() {
  const int columns = biosWord(kBiosColumns);
  // The result is always 1 to 255, so textPageRows can divide by it.
  return columns <= 0 || columns > 255 ? 80 : columns;
}

int textPageRows() {
  const int columns = textPageColumns();
  // Integer division absorbs the padding behind 25 rows: 4096 / (80 * 2) = 25, though the rows
  // fill only 4000 bytes. A page of 8000 bytes gives 50 and falls through to the row byte.
  if (biosWord(kBiosPageSize) / (columns * 2) == 25) return 25;
  // The byte holds the last row's index, so 24 means 25 rows.
  return std::clamp(biosByte(kBiosRows) + 1, 1, 255);
}

TextPage captureTextPage() {
  TextPage p;
  p.monochrome = biosByte(kBiosVideoMode) == 7;
  p.columns = textPageColumns();
  p.rows = textPageRows();
  p.cells.resize(static_cast<std::size_t>(p.columns * p.rows));
  const uint32_t base = activePageLinear();
  for (std::size_t i = 0; i < p.cells.size(); ++i) p.cells[i] = peekTextWord(base + static_cast<uint32_t>(i * 2));
  // The mask keeps the index within the eight cursor words.
  const uint8_t page = biosByte(kBiosActivePage) & 7;
  const uint16_t pos = biosWord(static_cast<uint16_t>(kBiosCursorPos + 2 * page));
  p.cursor_row = pos >> 8;
  p.cursor_column = pos & 0xFF;
  return p;
}

bool biosCursorShown(uint16_t shape, bool vga_class) {
  const int start = shape >> 8;
  const int end = shape & 0xFF;
  if ((start & 0x20) != 0) return false;
  if (vga_class && (start & 0x1F) > (end & 0x1F)) return false;
  return true;
}

AttributeColours attributeColours(uint8_t attr, bool monochrome) {
  if (!monochrome) {
    const auto& palette = pcPalette();
    return {palette[attr & 0x0F], palette[(attr >> 4) & 0x07], false};
  }
  // Dropping blink and intensity lets 88h match 00h and F8h match 70h; bit 3 is tested again only
  // for the remaining attributes, so 09h is bright and underlined.
  const uint8_t colours = attr & 0x77;
  if (colours == 0x00) return {kBlack, kBlack, false};
  if (colours == 0x70) return {kBlack, kMonoNormal, false};
  return {(attr & 0x08) != 0 ? kMonoBright : kMonoNormal, kBlack, colours == 0x01};
}
