// The text-mode character sets of the window and web hosts: the code page 865 console fonts of
// Debian's console-data package (8x8, 8x14, 8x16), read at run time from their PSF files and never
// copied into the program. The platform's PSF reader parses them; the host keeps the loaded fonts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kMaxGlyphHeight = 32;

// 256 glyphs of one height, 8 dots wide: one byte per scan line, bit 7 the leftmost dot.
struct ConsoleFont {
  int height = 0;  // scan lines per glyph; 0: not loaded
  std::array<uint8_t, 256 * kMaxGlyphHeight> rows = {};
  const uint8_t* glyph(uint8_t ch) const { return rows.data() + static_cast<std::size_t>(ch) * height; }
};

// Where console-data keeps the code page 865 font of `height` scan lines (8, 14 or 16).
std::string consoleFontPath(int height);

// Parses a PSF (version 1 or 2) font of 8-dot glyphs, at least 256 of them, `height` lines each.
// False with `error` set for anything else: a damaged, short or differently sized file never
// yields a half-loaded font.
bool parseConsoleFont(std::span<const uint8_t> data, int height, ConsoleFont* font, std::string* error);

// Reads `path` (gzip-compressed or plain) and parses it. False with `error` naming the file and why.
bool loadConsoleFont(const std::string& path, int height, ConsoleFont* font, std::string* error);
