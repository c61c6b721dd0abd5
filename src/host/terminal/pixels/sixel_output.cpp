// Sixel bands: per band the colours present, each as a run-length coded row of six-bit columns.
#include "host/terminal/pixels/sixel_output.h"

#include <algorithm>
#include <array>

namespace {

// A repeat such as `!4~` takes three characters or more, so it is shorter than the plain sixels
// only from a run of four on.
void appendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// Sixel colour levels run from 0 to 100; adding 127 rounds to the nearest: 128 gives 12927 / 255 =
// 50.
int percent(uint32_t level) { return static_cast<int>((level * 100 + 127) / 255); }

}  // namespace

std::string sixelImage(const std::vector<uint8_t>& indices, int width, int height, const std::vector<uint32_t>& palette) {
  std::string out;
  // The size check keeps the row reads below inside `indices`; input that fails any check gives an
  // empty string.
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return out;
  // 256 entries, not the palette's size, so that an index past the palette can still be looked up.
  std::array<bool, 256> used = {};
  for (const uint8_t i : indices) used[i] = true;
  // P1 9: square pixels; P2 1: bits left 0 keep what is there (every pixel is set anyway).
  out += "\x1bP9;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (std::size_t c = 0; c < palette.size(); ++c) {
    if (!used[c]) continue;
    const uint32_t rgb = palette[c];
    out += '#' + std::to_string(c) + ";2;" + std::to_string(percent((rgb >> 16) & 0xFF)) + ';' +
           std::to_string(percent((rgb >> 8) & 0xFF)) + ';' + std::to_string(percent(rgb & 0xFF));
  }
  std::vector<uint8_t> bits(static_cast<std::size_t>(width));
  for (int band = 0; band < height; band += 6) {
    // The last band may be short: a height of 400 leaves 4 rows after 66 full bands.
    const int rows = std::min(6, height - band);
    std::array<bool, 256> present = {};
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < width; ++x)
        present[indices[static_cast<std::size_t>(band + r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]] = true;
    bool first_colour = true;
    // Indices past the palette are never visited here, so their pixels get no bit from any colour.
    for (std::size_t c = 0; c < palette.size(); ++c) {
      if (!present[c]) continue;
      std::fill(bits.begin(), bits.end(), uint8_t{0});
      for (int r = 0; r < rows; ++r) {
        const uint8_t* row = indices.data() + static_cast<std::size_t>(band + r) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x)
          if (row[x] == c) bits[static_cast<std::size_t>(x)] |= static_cast<uint8_t>(1u << r);
      }
      // Empty columns at the right need no output. A present colour has at least one bit, so `end`
      // stays above 0.
      int end = width;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      if (!first_colour) out += '$';  // back to the band's start for the next colour
      first_colour = false;
      out += '#' + std::to_string(c);
      int x = 0;
      while (x < end) {
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)]) ++run;
        // Bit 0 is the band's top row: rows 0 and 2 set give 5, sent as character 68, `D`.
        appendRun(out, static_cast<char>(63 + bits[static_cast<std::size_t>(x)]), run);
        x += run;
      }
    }
    if (band + 6 < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}
