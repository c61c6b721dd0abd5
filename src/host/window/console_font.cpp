// PSF console fonts through zlib's gzread, which passes plain files through unchanged.
#include "host/window/console_font.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;  // a console font is a few KiB; anything larger is not one
// Also the number of glyphs copied: a font with more is accepted and the rest left out.
constexpr int kGlyphs = 256;

// Built byte by byte, so neither the alignment of `p` nor the machine's byte order matters; the
// caller has checked that four bytes are there.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Appends to `out`, which may hold part of the file when the result is false.
bool readAll(const std::string& path, std::vector<uint8_t>* out) {
  gzFile f = gzopen(path.c_str(), "rb");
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
    // Counts unpacked bytes, so a small gzip file cannot grow without bound: reading stops at most
    // one chunk past the limit.
    if (out->size() > kMaxFileBytes) {
      ok = false;
      break;
    }
  }
  gzclose(f);
  return ok;
}

}  // namespace

std::string consoleFontPath(int height) {
  return "/usr/share/consolefonts/cp865-8x" + std::to_string(height) + ".psf.gz";
}

// `font` is written only after every check has passed, so a failure leaves the caller's font as it
// was.
bool parseConsoleFont(std::span<const uint8_t> d, int height, ConsoleFont* font, std::string* error) {
  if (height < 1 || height > kMaxGlyphHeight) {
    *error = "no font of " + std::to_string(height) + " lines";
    return false;
  }
  std::size_t offset = 0;
  std::size_t glyph_bytes = 0;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1: magic, mode, bytes per glyph
    offset = 4;
    glyph_bytes = d[3];
    if (glyph_bytes != static_cast<std::size_t>(height)) {
      *error = "not an 8x" + std::to_string(height) + " font";
      return false;
    }
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {  // PSF2
    const uint32_t header = le32(&d[8]);
    const uint32_t count = le32(&d[16]);
    const uint32_t bytes = le32(&d[20]);
    const uint32_t h = le32(&d[24]);
    const uint32_t w = le32(&d[28]);
    // At 8 pixels wide a row is one byte, so the bytes per glyph must equal the height.
    if (w != 8 || h != static_cast<uint32_t>(height) || bytes != h) {
      *error = "not an 8x" + std::to_string(height) + " font";
      return false;
    }
    if (count < kGlyphs) {
      *error = "fewer than 256 glyphs";
      return false;
    }
    if (header < 32 || header > kMaxFileBytes) {
      *error = "damaged header";
      return false;
    }
    offset = header;
    glyph_bytes = bytes;
  } else {
    *error = "not a PSF console font";
    return false;
  }
  const std::size_t need = glyph_bytes * kGlyphs;
  // The offset is compared first because the unsigned subtraction would wrap. An 8x16 font needs
  // 16 * 256 = 4096 bytes, so with PSF1's offset of 4 the file must have at least 4100.
  if (d.size() < offset || d.size() - offset < need) {
    *error = "file too short";
    return false;
  }
  font->height = height;
  font->rows.fill(0);
  // Glyphs stay packed at `height` bytes each: in an 8x16 font glyph 65 starts at byte 1040.
  std::memcpy(font->rows.data(), d.data() + offset, need);
  return true;
}

bool loadConsoleFont(const std::string& path, int height, ConsoleFont* font, std::string* error) {
  std::vector<uint8_t> data;
  std::string why;
  if (!readAll(path, &data)) {
    why = "cannot read the file (is the console-data package installed?)";
  } else if (parseConsoleFont(data, height, font, &why)) {
    return true;
  }
  *error = "font " + path + ": " + why;
  return false;
}
