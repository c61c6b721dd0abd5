// The console font reader: PSF 1 and 2 files of the wanted height load whole, anything else is
// refused with its reason; the installed code page 865 fonts are what the text modes need.
#include <gtest/gtest.h>

#include <vector>

#include "host/compose/console_font.h"

namespace {

std::vector<uint8_t> psf1(int height, int glyphs = 256) {
  std::vector<uint8_t> d = {0x36, 0x04, 0x00, static_cast<uint8_t>(height)};
  for (int g = 0; g < glyphs; ++g)
    for (int line = 0; line < height; ++line) d.push_back(static_cast<uint8_t>(g + line));
  return d;
}

void put32(std::vector<uint8_t>& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// `header` is the header size the file claims; the glyphs follow the 32 bytes written unless
// the claim is larger, when they follow it.
std::vector<uint8_t> psf2(int width, int height, int glyphs, uint32_t header = 32) {
  std::vector<uint8_t> d = {0x72, 0xB5, 0x4A, 0x86};
  put32(d, 0);  // version
  put32(d, header);
  put32(d, 0);  // flags
  put32(d, static_cast<uint32_t>(glyphs));
  put32(d, static_cast<uint32_t>(height));  // bytes per glyph (8 dots wide: one per line)
  put32(d, static_cast<uint32_t>(height));
  put32(d, static_cast<uint32_t>(width));
  if (header <= 4096) d.insert(d.end(), header - d.size(), 0);
  for (int g = 0; g < glyphs; ++g)
    for (int line = 0; line < height; ++line) d.push_back(static_cast<uint8_t>(g ^ line));
  return d;
}

}  // namespace

// Both PSF versions give glyph i at index i, line by line.
TEST(ConsoleFont, ReadsPsf1AndPsf2) {
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(parseConsoleFont(psf1(14), 14, &font, &error)) << error;
  EXPECT_EQ(font.height, 14);
  EXPECT_EQ(font.glyph(0x41)[0], 0x41);
  EXPECT_EQ(font.glyph(0x41)[13], 0x41 + 13);
  ASSERT_TRUE(parseConsoleFont(psf2(8, 16, 512, 40), 16, &font, &error)) << error;
  EXPECT_EQ(font.glyph(0xC4)[5], 0xC4 ^ 5);
  EXPECT_EQ(font.glyph(0xFF)[15], 0xFF ^ 15);
}

// Each damaged or unfitting file is refused whole, with its reason.
TEST(ConsoleFont, RefusesWhatIsNotAFittingFont) {
  struct Case {
    const char* id;
    std::vector<uint8_t> data;
    int height;
    const char* error;
  };
  std::vector<uint8_t> short_psf1 = psf1(16);
  short_psf1.pop_back();
  const Case cases[] = {
      {"other height", psf1(8), 16, "not an 8x16 font"},
      {"wider glyphs", psf2(9, 16, 256), 16, "not an 8x16 font"},
      {"too few glyphs", psf2(8, 16, 128), 16, "fewer than 256 glyphs"},
      {"header beyond the file", psf2(8, 16, 256, 1u << 30), 16, "damaged header"},
      {"cut short", short_psf1, 16, "file too short"},
      {"no magic", std::vector<uint8_t>(4096, 0), 16, "not a PSF console font"},
      {"empty", {}, 16, "not a PSF console font"},
  };
  for (const Case& c : cases) {
    ConsoleFont font;
    font.height = 3;
    std::string error;
    EXPECT_FALSE(parseConsoleFont(c.data, c.height, &font, &error)) << c.id;
    EXPECT_EQ(error, c.error) << c.id;
    EXPECT_EQ(font.height, 3) << c.id << ": a refused file leaves the font alone";
  }
  std::string error;
  ConsoleFont font;
  EXPECT_FALSE(loadConsoleFont("/nonexistent/cp865-8x16.psf.gz", 16, &font, &error));
  EXPECT_EQ(error, "font /nonexistent/cp865-8x16.psf.gz: cannot read the file (is the console-data package installed?)");
}

// The installed fonts of every text height load; their full block (DBh) fills every line and the
// blank (20h) none, so glyph i is the code page's character i.
TEST(ConsoleFont, InstalledCodePage865Fonts) {
  for (const int height : {8, 14, 16}) {
    ConsoleFont font;
    std::string error;
    ASSERT_TRUE(loadConsoleFont(consoleFontPath(height), height, &font, &error)) << error;
    for (int line = 0; line < height; ++line) {
      EXPECT_EQ(font.glyph(0xDB)[line], 0xFF) << height << " line " << line;
      EXPECT_EQ(font.glyph(0x20)[line], 0x00) << height << " line " << line;
    }
  }
}
