// The text-mode fonts of the window and web hosts through the platform's PSF reader, kept in
// fixed-size glyph tables.
#include "host/compose/console_font.h"

#include <cstring>
#include <vector>

#include "platform/graphics/psf_font.h"

namespace {

// Both ways of getting a font test the height first, then let the PSF reader fill a local vector,
// and copy it into the caller's font only after both succeed. A failed call therefore leaves a
// font loaded earlier as it was.
bool heightFits(int height, std::string* error) {
  if (height >= 1 && height <= kMaxGlyphHeight) return true;
  *error = "no font of " + std::to_string(height) + " lines";
  return false;
}

void keep(const std::vector<uint8_t>& glyphs, int height, ConsoleFont* font) {
  font->height = height;
  font->rows.fill(0);
  // Glyphs lie packed at `height` bytes each, the stride glyph() uses: character 65 of a 16-line
  // font starts at byte 1040.
  std::memcpy(font->rows.data(), glyphs.data(), glyphs.size());
}

}  // namespace

std::string consoleFontPath(int height) {
  return "/usr/share/consolefonts/cp865-8x" + std::to_string(height) + ".psf.gz";
}

bool parseConsoleFont(std::span<const uint8_t> d, int height, ConsoleFont* font, std::string* error) {
  std::vector<uint8_t> glyphs;
  if (!heightFits(height, error) || !parsePsfFont(d, height, &glyphs, error)) return false;
  keep(glyphs, height, font);
  return true;
}

bool loadConsoleFont(const std::string& path, int height, ConsoleFont* font, std::string* error) {
  std::vector<uint8_t> glyphs;
  std::string why;
  // Either step leaves its reason in `why`, so one message below can put the path before it.
  if (heightFits(height, &why) && loadPsfFont(path, height, &glyphs, &why)) {
    keep(glyphs, height, font);
    return true;
  }
  *error = "font " + path + ": " + why;
  return false;
}
