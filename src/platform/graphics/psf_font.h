// PSF console font files (version 1 or 2, gzip-compressed or plain) of 8-dot glyphs: the one
// reader behind the graphics library's 8x8 font and the window host's text-mode fonts. Glyph i is
// the glyph of byte i: the files are code page fonts, so a Unicode table, if any, is not needed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The first 256 glyphs of a PSF font whose glyphs are 8 dots wide and `height` scan lines high, at
// least 256 of them, to `glyphs`: `height` bytes a glyph, top line first, bit 7 the leftmost dot.
// False with `why` set for anything else ("not an 8x16 font", "fewer than 256 glyphs", "damaged
// header", "file too short", "not a PSF console font"); `glyphs` is then left alone.
bool parsePsfFont(std::span<const uint8_t> data, int height, std::vector<uint8_t>* glyphs, std::string* why);

// Reads `path` through zlib, which passes plain files through unchanged, and parses it; a file
// that cannot be read, or of more than a MiB (a console font is a few KiB), gives "cannot read the
// file (is the console-data package installed?)".
bool loadPsfFont(const std::string& path, int height, std::vector<uint8_t>* glyphs, std::string* why);
