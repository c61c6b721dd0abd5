// How a PC display shows text: the colours of a cell's attribute byte on a colour or a monochrome
// display, and the blink rates of the CRT controller. Shared by every host that draws text memory;
// what a cell's glyph looks like and where it goes is each host's own business.
#pragma once

#include <cstdint>

// Half periods of the two blinks, as the CRT controller runs them at about 60 frames a second:
// the cursor every 8 frames, blinking text every 16 (the PC's 1.9 Hz).
inline constexpr uint64_t kCursorBlinkHalfMs = 133;
inline constexpr uint64_t kTextBlinkHalfMs = 267;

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
