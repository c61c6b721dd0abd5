// Colour numbers, background, tint and palette of the terminal's pictures.
#include "host/terminal/picture_colours.h"

#include <algorithm>

std::array<uint8_t, 16> canonicalColours(const std::array<uint32_t, 16>& rgb) {
  std::array<uint8_t, 16> canonical = {};
  for (std::size_t c = 0; c < 16; ++c) {
    canonical[c] = static_cast<uint8_t>(c);
    // Only lower numbers are searched, from 0 up, so the first match is the lowest: if 2, 5 and 9
    // show the same colour, 5 and 9 both become 2.
    for (std::size_t k = 0; k < c; ++k)
      if (rgb[k] == rgb[c]) {
        canonical[c] = static_cast<uint8_t>(k);
        break;
      }
  }
  return canonical;
}

int backgroundOf(const GraphicsScreen& screen) {
  std::array<std::size_t, 16> total = {};
  for (const uint8_t p : screen.pixels) ++total[p & 15];
  // The first of equal maxima wins, so a tie goes to the lowest number, and a screen without
  // pixels gives 0.
  return static_cast<int>(std::max_element(total.begin(), total.end()) - total.begin());
}

uint32_t tintOf(uint32_t colour, uint32_t background) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((colour >> shift) & 0xFF), b = static_cast<int>((background >> shift) & 0xFF);
    // The sum is signed because a may be below b: a = 0 over b = 255 gives 255 - 102 = 153.
    out |= static_cast<uint32_t>(b + (a - b) * 2 / 5) << shift;
  }
  return out;
}

std::vector<uint32_t> renderPalette(const GraphicsScreen& screen, uint32_t border_rgb) {
  std::vector<uint32_t> out(screen.rgb.begin(), screen.rgb.end());
  // The border must come straight after the 16 colours, at the index kBorderIndex.
  out.push_back(border_rgb);
  return out;
}
