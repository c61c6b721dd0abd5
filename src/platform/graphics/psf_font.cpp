// PSF1 (magic 36 04, bytes per glyph) and PSF2 (magic 72 B5 4A 86, little-endian header with its
// own size, glyph count, bytes per glyph, height and width) headers, then the glyphs.
#include "platform/graphics/psf_font.h"

#ifndef KURVANA_NO_ZLIB
#include <zlib.h>
#else
#include <cstdio>
#endif

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;  // a console font is a few KiB; anything larger is not one
constexpr std::size_t kGlyphs = 256;

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

#ifdef KURVANA_NO_ZLIB
// Without zlib (the browser build, whose page unpacks the fonts before the program starts) the
// file is read as it is. False on a read error or a file too large to be a font.
bool readAll(const std::string& path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && out->size() <= kMaxFileBytes)
    out->insert(out->end(), chunk, chunk + n);
  const bool ok = std::ferror(f) == 0 && out->size() <= kMaxFileBytes;
  std::fclose(f);
  return ok;
}
#else
// The whole file through gzread. False on a read error or a file too large to be a font.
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
    if (out->size() > kMaxFileBytes) {
      ok = false;
      break;
    }
  }
  gzclose(f);
  return ok;
}
#endif

}  // namespace

bool parsePsfFont(std::span<const uint8_t> d, int height, std::vector<uint8_t>* glyphs, std::string* why) {
  const std::string wrong_size = "not an 8x" + std::to_string(height) + " font";
  if (height < 1) {
    *why = wrong_size;
    return false;
  }
  std::size_t offset = 0;
  std::size_t glyph_bytes = 0;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1: magic, mode, bytes per glyph
    offset = 4;
    glyph_bytes = d[3];
    if (glyph_bytes != static_cast<std::size_t>(height)) {
      *why = wrong_size;
      return false;
    }
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {  // PSF2
    const uint32_t header = le32(&d[8]);
    const uint32_t count = le32(&d[16]);
    const uint32_t bytes = le32(&d[20]);
    const uint32_t h = le32(&d[24]);
    const uint32_t w = le32(&d[28]);
    if (w != 8 || h != static_cast<uint32_t>(height) || bytes != h) {
      *why = wrong_size;
      return false;
    }
    if (count < kGlyphs) {
      *why = "fewer than 256 glyphs";
      return false;
    }
    if (header < 32 || header > kMaxFileBytes) {
      *why = "damaged header";
      return false;
    }
    offset = header;
    glyph_bytes = bytes;
  } else {
    *why = "not a PSF console font";
    return false;
  }
  const std::size_t need = glyph_bytes * kGlyphs;
  if (d.size() < offset || d.size() - offset < need) {
    *why = "file too short";
    return false;
  }
  glyphs->assign(d.begin() + static_cast<std::ptrdiff_t>(offset), d.begin() + static_cast<std::ptrdiff_t>(offset + need));
  return true;
}

bool loadPsfFont(const std::string& path, int height, std::vector<uint8_t>* glyphs, std::string* why) {
  std::vector<uint8_t> data;
  if (!readAll(path, &data)) {
    *why = "cannot read the file (is the console-data package installed?)";
    return false;
  }
  return parsePsfFont(data, height, glyphs, why);
}
