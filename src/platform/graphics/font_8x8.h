// The 8x8 bitmap font (font 0): the code page 865 glyphs of the console-data package, read at run
// time from its PSF file, never copied into the program. Owns the loaded glyphs and the reason a
// load failed; the graphics library asks for them at initgraph.
#pragma once

#include <cstdint>

// Where the font is looked for: the environment variable KURVANA_FONT_8X8 when set (tests point
// it elsewhere), otherwise the console-data location.
const char* font8x8Path();

// The 256 glyphs, 8 bytes each, top row first, bit 7 the leftmost pixel; nullptr when the file
// cannot be read or is not an 8x8 PSF font (font8x8Error then says why). Loaded once; a failed
// load is retried on the next call.
const uint8_t* font8x8Glyphs();
const char* font8x8Error();
