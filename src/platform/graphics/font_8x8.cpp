// Reads the code page 865 8x8 console font (PSF version 1 or 2, gzip-compressed or plain) with
// zlib. Glyph i is the glyph of byte i: the file is a code page font, so its Unicode table, if
// any, is not needed.
#include "platform/graphics/font_8x8.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultPath = "/usr/share/consolefonts/cp865-8x8.psf.gz";
constexpr int kGlyphBytes = 8;
constexpr int kGlyphCount = 256;
constexpr size_t kMaxFileBytes = 1 << 20;  // a console font is a few KiB; anything larger is not one

struct FontState {
  bool loaded = false;
  std::string path;  // empty: kDefaultPath
  std::array<uint8_t, kGlyphBytes * kGlyphCount> glyphs = {};
  char error[512] = {};
};

FontState& fontState() {
  static FontState s;
  return s;
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Whole file through gzread, which passes plain files through unchanged. False on a read error.
bool readAll(const char* path, std::vector<uint8_t>* out) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t chunk[4096];
  bool ok = true;
  for (;;) {
    const int n = gzread(f, chunk, sizeof chunk);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out->insert(out->end(), chunk, chunk + n);
    if (out->size() > kMaxFileBytes) {
      ok = false;
      break;
    }
  }
  gzclose(f);
  return ok;
}

// Glyph data offset of an 8x8 PSF font with at least 256 glyphs, or -1 with `why` set.
long glyphOffset(const std::vector<uint8_t>& d, const char** why) {
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1: magic, mode, bytes per glyph
    if (d[3] != kGlyphBytes) {
      *why = "not an 8x8 font";
      return -1;
    }
    return 4;
  }
  if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {  // PSF2
    const uint32_t header = le32(&d[8]);
    const uint32_t count = le32(&d[16]);
    const uint32_t bytes = le32(&d[20]);
    const uint32_t height = le32(&d[24]);
    const uint32_t width = le32(&d[28]);
    if (width != 8 || height != 8 || bytes != kGlyphBytes) {
      *why = "not an 8x8 font";
      return -1;
    }
    if (count < kGlyphCount) {
      *why = "fewer than 256 glyphs";
      return -1;
    }
    if (header > kMaxFileBytes) {
      *why = "damaged header";
      return -1;
    }
    return static_cast<long>(header);
  }
  *why = "not a PSF console font";
  return -1;
}

}  // namespace

const char* font8x8Path() {
  const FontState& s = fontState();
  return s.path.empty() ? kDefaultPath : s.path.c_str();
}

void setFont8x8Path(const char* path) {
  FontState& s = fontState();
  const std::string wanted = path != nullptr ? path : "";
  if (wanted == s.path) return;
  s.path = wanted;
  s.loaded = false;
}

const uint8_t* font8x8Glyphs() {
  FontState& s = fontState();
  if (s.loaded) return s.glyphs.data();
  const char* path = font8x8Path();
  std::vector<uint8_t> data;
  const char* why = nullptr;
  long offset = -1;
  if (!readAll(path, &data)) {
    why = "cannot read the file (is the console-data package installed?)";
  } else {
    offset = glyphOffset(data, &why);
    if (offset >= 0 && data.size() < static_cast<size_t>(offset) + sizeof s.glyphs) {
      why = "file too short";
      offset = -1;
    }
  }
  if (offset < 0) {
    std::snprintf(s.error, sizeof s.error, "8x8 font %s: %s", path, why);
    return nullptr;
  }
  std::memcpy(s.glyphs.data(), data.data() + offset, sizeof s.glyphs);
  s.error[0] = '\0';
  s.loaded = true;
  return s.glyphs.data();
}

const char* font8x8Error() { return fontState().error; }
