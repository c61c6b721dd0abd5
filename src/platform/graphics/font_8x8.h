// The 8x8 bitmap font (font 0): the code page 865 glyphs of the console-data package, read at run
// time from its PSF file, never copied into the program. Owns the loaded glyphs and the reason a
// load failed; the graphics library asks for them at initgraph.
#pragma once

#include <cstdint>

// Where the font is looked for: the console-data location unless setFont8x8Path chose another
// file. The program reads no environment variable for it; tests and hosts set it explicitly.
const char* font8x8Path();
// Chooses the font file (nullptr or "" for the console-data location). A different file is read
// on the next font8x8Glyphs call; a pointer handed out before stays valid, and a successful load
// overwrites its glyphs in place.
void setFont8x8Path(const char* path);

// The 256 glyphs, 8 bytes each, top row first, bit 7 the leftmost pixel; nullptr when the file
// cannot be read or is not an 8x8 PSF font (font8x8Error then says why). Loaded once; a failed
// load is retried on the next call.
const uint8_t* font8x8Glyphs();
const char* font8x8Error();
