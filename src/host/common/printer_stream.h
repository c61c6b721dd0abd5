// Reading an IBM Graphics printer byte stream into the paper it makes: where the print head puts
// each bit-image column, on continuous paper. Text is not drawn (it moves the head by the current
// pitch), other commands are skipped with their parameters. Every byte is looked at once, so any
// input ends in time linear in its length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Head positions are whole units: 1/240 inch across (the finest bit-image density), 1/216 inch
// down (the finest line feed).
inline constexpr int kUnitsPerInchX = 240;
inline constexpr int kUnitsPerInchY = 216;
inline constexpr int kDotPitchY = 3;           // the pins are 1/72 inch apart
inline constexpr int64_t kLineWidthX = 8 * kUnitsPerInchX;  // the 8-inch print line
inline constexpr int64_t kPageHeightY = 11 * kUnitsPerInchY;

// One ESC K, L, Y or Z: `columns` bytes of eight dots each (bit 7 the top pin), the first column
// at (x, y), each next one `step` units to the right.
struct BitImage {
  int64_t x = 0;
  int64_t y = 0;
  int step = 2;      // 4: 60 dpi (K), 2: 120 dpi (L, Y), 1: 240 dpi (Z)
  std::vector<uint8_t> columns;
};

struct PrinterPaper {
  std::vector<BitImage> images;
  int64_t paper_used_y = 0;    // how far the paper has been fed, units
  int pictures = 0;            // runs of bit images on consecutive print lines
  int columns_beyond_edge = 0; // bit-image columns past the print line, not printed
  int text_bytes = 0;          // printable bytes, taken as blanks
  int unknown_commands = 0;    // ESC sequences this reader does not know, skipped as two bytes
  // What made the stream unusable, with its byte offset; empty for a sound stream. Reading stops
  // at the first such fault, keeping what was printed before it.
  std::string fault;
};

// The paper that `stream` makes, from the top of the first page.
PrinterPaper readPrinterStream(std::span<const uint8_t> stream);
