// The code page 865 8x8 console font, read once through the PSF reader and kept.
#include "platform/graphics/font_8x8.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/psf_font.h"

namespace {

constexpr const char* kDefaultPath = "/usr/share/consolefonts/cp865-8x8.psf.gz";
constexpr int kGlyphBytes = 8;
constexpr int kGlyphCount = 256;

struct FontState {
  bool loaded = false;
  std::string path;  // empty: kDefaultPath
  // 256 glyphs of 8 bytes make 2048; the glyph of byte c starts at c * 8, so 'A' (65) starts at
  // 520.
  std::array<uint8_t, kGlyphBytes * kGlyphCount> glyphs = {};
  char error[512] = {};
};

FontState& fontState() {
  static FontState s;
  return s;
}

}  // namespace

const char* font8x8Path() {
  const FontState& s = fontState();
  return s.path.empty() ? kDefaultPath : s.path.c_str();
}

void setFont8x8Path(const char* path) {
  FontState& s = fontState();
  const std::string wanted = path != nullptr ? path : "";
  // Compares text, not files: naming the default path explicitly while `path` is empty counts as a
  // change and forces a reload.
  if (wanted == s.path) return;
  s.path = wanted;
  s.loaded = false;
  s.error[0] = '\0';  // a failed load's reason belongs to the file it named
}

const uint8_t* font8x8Glyphs() {
  FontState& s = fontState();
  if (s.loaded) return s.glyphs.data();
  const char* path = font8x8Path();
  std::vector<uint8_t> glyphs;
  std::string why;
  // Reads into a local vector, so a failed load leaves the glyphs behind earlier pointers
  // untouched.
  if (!loadPsfFont(path, kGlyphBytes, &glyphs, &why)) {
    std::snprintf(s.error, sizeof s.error, "8x8 font %s: %s", path, why.c_str());
    return nullptr;
  }
  // Copies a fixed 2048 bytes, so a successful load must have delivered at least that many.
  std::memcpy(s.glyphs.data(), glyphs.data(), sizeof s.glyphs);
  s.error[0] = '\0';
  s.loaded = true;
  return s.glyphs.data();
}

// Never null: empty before any failure, after a successful load or after a path change.
const char* font8x8Error() { return fontState().error; }
