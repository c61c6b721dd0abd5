// How a PC display shows text: the active text page as the BIOS data area describes it, whether
// its cursor shape shows a cursor, the colours of a cell's attribute byte on a colour or a
// monochrome display, and the blink rates of the CRT controller. Shared by every host that draws
// text memory; what a cell's glyph looks like and where it goes is each host's own business.
#pragma once

#include <cstdint>
#include <vector>

// The text page's size: the BIOS column count (80 when the word is no usable count), and 25 rows
// unless the page size says otherwise, when the BIOS row byte counts (1 to 255).
int textPageColumns();
int textPageRows();

// The active text page and the BIOS cursor position on it.
struct TextPage {
  int columns = 80;
  int rows = 25;
  std::vector<uint16_t> cells;  // rows * columns, character low byte, attribute high byte
  bool monochrome = false;      // BIOS mode 7: attributes as a monochrome display shows them
  int cursor_column = 0;        // 0-based; may lie off the page
  int cursor_row = 0;
};
TextPage captureTextPage();

// Half periods of the two blinks, as the CRT controller runs them at about 60 frames a second:
// the cursor every 8 frames, blinking text every 16 (the PC's 1.9 Hz).
inline constexpr uint64_t kCursorBlinkHalfMs = 133;
inline constexpr uint64_t kTextBlinkHalfMs = 267;

// Whether a BIOS cursor shape (start line high byte, end line low byte) shows a cursor: bit 5 of
// the start line switches it off; a start line below the end line also hides it on VGA-class
// adapters, while the older ones wrap it round into a visible split cursor.
bool biosCursorShown(uint16_t shape, bool vga_class);

struct AttributeColours {
  uint32_t fg_rgb = 0;  // 0xRRGGBB
  uint32_t bg_rgb = 0;
  bool underline = false;  // monochrome attributes with foreground 1 on background 0
};

// The colours of attribute `attr` in its visible blink phase (bit 7 blinks; it is never a bright
// background). Colour: the low nibble through the PC palette on bits 4-6. Monochrome: 00h and 08h
// (with or without blink) show nothing, 70h is reverse video, foreground 1 on background 0 is
// underlined, bit 3 is intensity; every other attribute is normal text on black, as the display
// ignores the colour bits.
AttributeColours attributeColours(uint8_t attr, bool monochrome);
