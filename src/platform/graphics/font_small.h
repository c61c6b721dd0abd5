// The small stroked font (font 2): our own design, every printable ASCII character as polylines on
// a grid of whole units, so that at its design size (3) each unit is one pixel and the strokes
// land exactly on pixels. Other sizes scale the grid by size / 3.
#pragma once

#include <cstdint>

// Grid: x grows right, y grows down; y 0 is the top of capitals and digits, y 6 the baseline, so a
// capital covers rows 0..6. Lower case reaches from y 2, descenders down to y 8.
inline constexpr int kSmallDesignSize = 3;  // the text size at which one grid unit is one pixel
inline constexpr int kSmallCapRows = 6;     // baseline row: a capital or digit spans rows 0..6

struct SmallGlyph {
  uint8_t advance = 0;        // grid units to the next glyph, one blank column included
  const char* strokes = "";   // polylines separated by ' ', each a run of points "xy" (one digit each)
};

// The glyph of a code page 865 byte; bytes outside 32..126 have no strokes and a space's advance.
const SmallGlyph& smallGlyph(uint8_t ch);
