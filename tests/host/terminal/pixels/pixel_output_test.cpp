// Pixel graphics: the sixel encoder decoded back to pixels, the kitty command framing and its
// deflate writer, the picture's placement at whole-number scales and shrunk with text rows, and
// region updates that send only what changed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/pixels/kitty_output.h"
#include "host/terminal/pixels/picture_deflate.h"
#include "host/terminal/pixels/pixel_frame.h"
#include "host/terminal/pixels/pixel_view.h"
#include "host/terminal/pixels/sixel_output.h"

namespace {

struct SixelPicture {
  int width = 0, height = 0;           // from the raster attributes
  std::vector<int> pixels;             // register per pixel, -1 where nothing was drawn
  std::map<int, std::vector<int>> registers;  // register -> its red, green, blue in percent
  bool ok = false;
};

// A sixel decoder for what our encoder writes: DCS header, raster attributes, colour
// definitions in RGB percent, '#' selection, '!' repeats, '$' and '-'.
SixelPicture decodeSixel(const std::string& s) {
  SixelPicture p;
  std::size_t i = s.find('q');
  if (s.rfind("\x1bP", 0) != 0 || i == std::string::npos) return p;
  ++i;
  auto number = [&]() {
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    return v;
  };
  if (s[i] == '"') {
    ++i;
    number(), ++i, number(), ++i;
    p.width = number();
    ++i;
    p.height = number();
  }
  p.pixels.assign(static_cast<std::size_t>(p.width * p.height), -1);
  int colour = 0, x = 0, band = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\x1b') {
      p.ok = s.compare(i, 2, "\x1b\\") == 0 && i + 2 == s.size();
      break;
    }
    if (c == '#') {
      ++i;
      colour = number();
      if (i < s.size() && s[i] == ';') {
        ++i;
        number();
        ++i;
        const int r = number();
        ++i;
        const int g = number();
        ++i;
        const int b = number();
        p.registers[colour] = {r, g, b};
      }
      continue;
    }
    if (c == '$') { x = 0; ++i; continue; }
    if (c == '-') { x = 0; band += 6; ++i; continue; }
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = number();
    }
    const int bits = s[i++] - 63;
    for (int k = 0; k < repeat; ++k, ++x)
      for (int r = 0; r < 6; ++r)
        if ((bits & (1 << r)) != 0 && x < p.width && band + r < p.height)
          p.pixels[static_cast<std::size_t>((band + r) * p.width + x)] = colour;
  }
  return p;
}

std::vector<uint32_t> palette17() {
  std::vector<uint32_t> p(pcPalette().begin(), pcPalette().end());
  p.push_back(0x123456);
  return p;
}

GraphicsScreen screen(int w = 640, int h = 480, uint8_t colour = 1) {
  GraphicsScreen s;
  s.active = true;
  s.width_px = w;
  s.height_px = h;
  s.pixels.assign(static_cast<std::size_t>(w * h), colour);
  s.rgb = pcPalette();
  return s;
}

void cross(GraphicsScreen& s, int x, int y, uint8_t colour) {
  for (int d = -7; d <= 7; ++d) {
    s.pixels[static_cast<std::size_t>((y + d) * s.width_px + x)] = colour;
    s.pixels[static_cast<std::size_t>(y * s.width_px + x + d)] = colour;
  }
}

}  // namespace

// Small frames of every shape the bands meet (heights 1, 6, 7, 13; long runs and single pixels)
// decode to exactly the pixels and the colours encoded, every pixel set once.
TEST(SixelEncoder, DecodesToTheSamePixels) {
  std::mt19937 random(12);  // fixed seed
  const std::vector<uint32_t> palette = palette17();
  for (const auto& [w, h] : {std::pair{1, 1}, {5, 6}, {9, 7}, {40, 13}, {17, 12}}) {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w * h));
    for (std::size_t k = 0; k < pixels.size(); ++k)
      pixels[k] = static_cast<uint8_t>(k % 3 == 0 ? random() % 17 : (k / 5) % 17);  // runs and noise
    const SixelPicture p = decodeSixel(sixelImage(pixels, w, h, palette));
    ASSERT_TRUE(p.ok) << w << "x" << h;
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      ASSERT_EQ(p.pixels[k], pixels[k]) << w << "x" << h << " pixel " << k;
      const uint32_t rgb = palette[pixels[k]];
      auto pc = [](uint32_t v) { return static_cast<int>(((v & 0xFF) * 100 + 127) / 255); };
      EXPECT_EQ(p.registers.at(pixels[k]), (std::vector<int>{pc(rgb >> 16), pc(rgb >> 8), pc(rgb)}));
    }
  }
}

// Runs are coded with repeats: a 640-pixel band of one colour is a single "!640" run.
TEST(SixelEncoder, RunLengthCoded) {
  const std::vector<uint8_t> pixels(640 * 6, 3);
  const std::string out = sixelImage(pixels, 640, 6, palette17());
  EXPECT_NE(out.find("#3!640~"), std::string::npos) << out;
  EXPECT_LT(out.size(), 60u);
}

// Kitty framing: every command carries at most 4096 bytes of base64, all but the last say m=1,
// the first carries the image keys and no reply is asked for; the payload inflates to the RGB.
TEST(KittyOutput, ChunksOfAtMost4096Bytes) {
  std::mt19937 random(7);  // fixed seed: noise compresses badly, so there are many chunks
  const int w = 120, h = 90;
  std::vector<uint8_t> rgb(static_cast<std::size_t>(w * h * 3));
  for (uint8_t& b : rgb) b = static_cast<uint8_t>(random());
  KittyPlacement at;
  at.column = 3;
  at.row = 2;
  at.x_offset_px = 5;
  const std::string out = kittyImage(42, rgb, w, h, at);
  ASSERT_EQ(out.rfind("\x1b[3;4H\x1b_G", 0), 0u);
  std::string payload;
  std::size_t pos = out.find("\x1b_G");
  int commands = 0;
  bool last_seen = false;
  while (pos != std::string::npos) {
    const std::size_t semi = out.find(';', pos);
    const std::size_t end = out.find("\x1b\\", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = out.substr(pos + 3, semi - pos - 3);
    const std::string data = out.substr(semi + 1, end - semi - 1);
    EXPECT_LE(data.size(), kKittyChunkBytes);
    EXPECT_NE(keys.find("q=2"), std::string::npos);
    if (commands == 0) {
      for (const char* k : {"a=T", "f=24", "o=z", "i=42", "s=120", "v=90", "X=5", "C=1"})
        EXPECT_NE(keys.find(k), std::string::npos) << k;
    }
    EXPECT_FALSE(last_seen);
    last_seen = keys.find("m=0") != std::string::npos;
    if (!last_seen) {
      EXPECT_NE(keys.find("m=1"), std::string::npos);
    }
    payload += data;
    ++commands;
    pos = out.find("\x1b_G", end);
  }
  EXPECT_TRUE(last_seen);
  EXPECT_GT(commands, 5);
  // base64 back to bytes, then inflate.
  std::vector<uint8_t> packed;
  uint32_t acc = 0;
  int bits = 0;
  for (const char c : payload) {
    if (c == '=') break;
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    acc = (acc << 6) | static_cast<uint32_t>(std::string_view(digits).find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      packed.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  std::vector<uint8_t> back(rgb.size());
  uLongf back_size = back.size();
  ASSERT_EQ(uncompress(back.data(), &back_size, packed.data(), packed.size()), Z_OK);
  EXPECT_EQ(back, rgb);
}

// The picture's own deflate writer gives zlib data that zlib inflates to the same bytes, for
// pictures of every kind it treats differently: rows repeated (an enlargement), long runs, noise
// with no runs at all, a single pixel, rows too long to be referenced whole, RGBA.
TEST(PictureDeflate, InflatesToTheSameBytes) {
  struct Case {
    const char* id;
    int width, height, channels;
    int kind;  // 0: runs of 37 pixels, each row twice; 1: noise; 2: one colour
  };
  const Case cases[] = {
      {"2x enlargement", 1280, 40, 3, 0}, {"noise", 97, 31, 3, 1},         {"one pixel", 1, 1, 3, 2},
      {"one colour", 640, 480, 3, 2},     {"rows past the window", 11000, 3, 3, 0}, {"RGBA", 300, 20, 4, 0},
      {"runs of 1 and 2 bytes left", 259, 2, 3, 2},
  };
  std::mt19937 random(11);  // fixed seed
  for (const Case& c : cases) {
    std::vector<uint8_t> data(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) *
                              static_cast<std::size_t>(c.channels));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int k = 0; k < c.channels; ++k) {
          const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)) *
                                    static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(k);
          data[i] = c.kind == 1 ? static_cast<uint8_t>(random()) : c.kind == 2 ? static_cast<uint8_t>(0xAA - k)
                                                                      : static_cast<uint8_t>((x / 37 + y / 2) * 50 + k);
        }
    const std::vector<uint8_t> packed = deflatePicture(data, c.width, c.height, c.channels);
    std::vector<uint8_t> back(data.size() + 16);
    uLongf back_size = back.size();
    ASSERT_EQ(uncompress(back.data(), &back_size, packed.data(), packed.size()), Z_OK) << c.id;
    back.resize(back_size);
    EXPECT_EQ(back, data) << c.id;
    if (c.kind == 2) {
      EXPECT_LT(packed.size() * 50, data.size() + 2000) << c.id;
    }
  }
  EXPECT_TRUE(deflatePicture(std::vector<uint8_t>(5), 1, 1, 3).empty());
}

// base64 of the classic test strings, padding included.
TEST(KittyOutput, Base64) {
  const std::pair<const char*, const char*> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [in, want] : cases)
    EXPECT_EQ(base64(reinterpret_cast<const uint8_t*>(in), std::strlen(in)), want) << in;
}

// The picture is the screen enlarged by the largest whole number that fits the terminal's pixels
// and its largest image, centred (on a cell corner for sixel), rows repeated more on adapters with
// tall pixels; only below one time is it shrunk, to whole cell rows at 4:3. Enlarging repeats each
// screen pixel N x N times; outside, the border index.
TEST(PixelFrame, LayoutAtWholeNumberScales) {
  struct Case {
    const char* id;
    CellArea area;
    int cell_w, cell_h;
    bool aligned;
    int max_w, max_h;
    int scale;
    PixelRect image;
    int screen_w = 640, screen_h = 480;
    int scale_y = -1;  // -1: as scale
  };
  const Case cases[] = {
      {"80x25 of 10x20", CellArea{}, 10, 20, false, 0, 0, 1, PixelRect{80, 10, 640, 480}},
      {"sixel on a cell corner", CellArea{}, 10, 20, true, 0, 0, 1, PixelRect{80, 0, 640, 480}},
      {"kitty 100x30 of 9x20", CellArea{0, 0, 100, 30}, 9, 20, false, 0, 0, 1, PixelRect{130, 60, 640, 480}},
      {"2x: 1280x960 exactly", CellArea{0, 0, 80, 30}, 16, 32, false, 0, 0, 2, PixelRect{0, 0, 1280, 960}},
      {"2x would fit, the largest image not", CellArea{0, 0, 160, 60}, 10, 20, true, 1000, 1000, 1, PixelRect{480, 360, 640, 480}},
      {"3x in a large terminal", CellArea{0, 0, 240, 80}, 9, 20, false, 0, 0, 3, PixelRect{120, 80, 1920, 1440}},
      {"shrunk: 80x24 of 6x13", CellArea{0, 0, 80, 24}, 6, 13, true, 0, 0, 0, PixelRect{30, 0, 416, 312}},
      {"CGA 640x200: rows twice", CellArea{0, 0, 100, 30}, 10, 20, false, 0, 0, 1, PixelRect{180, 100, 640, 400}, 640, 200, 2},
      {"CGA at 2x: rows five times", CellArea{0, 0, 160, 60}, 10, 20, false, 0, 0, 2, PixelRect{160, 100, 1280, 1000}, 640, 200, 5},
      {"Hercules 720x348: rows twice", CellArea{0, 0, 100, 40}, 10, 20, false, 0, 0, 1, PixelRect{140, 52, 720, 696}, 720, 348, 2},
      {"EGA 640x350: rows once at 1x", CellArea{0, 0, 100, 30}, 10, 20, false, 0, 0, 1, PixelRect{180, 125, 640, 350}, 640, 350, 1},
      {"EGA shrunk to 4:3", CellArea{0, 0, 80, 24}, 6, 13, true, 0, 0, 0, PixelRect{30, 0, 416, 312}, 640, 350, 0},
  };
  for (const Case& c : cases) {
    const PixelLayout l = pixelLayout(c.area, c.cell_w, c.cell_h, c.screen_w, c.screen_h, c.aligned, c.max_w, c.max_h);
    EXPECT_EQ(l.scale, c.scale) << c.id;
    EXPECT_EQ(l.scale_y, c.scale_y < 0 ? c.scale : c.scale_y) << c.id;
    EXPECT_EQ(l.image, c.image) << c.id;
  }
  const PixelLayout twice = pixelLayout(CellArea{0, 0, 80, 30}, 16, 32, 640, 480, false);
  GraphicsScreen g = screen();
  g.pixels[static_cast<std::size_t>(10 * 640 + 20)] = 15;
  const std::vector<uint8_t> r = renderRegion(g, twice, PixelRect{38, 18, 6, 6});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool ink = (38 + x) / 2 == 20 && (18 + y) / 2 == 10;
      EXPECT_EQ(r[static_cast<std::size_t>(y * 6 + x)], ink ? 15 : 1) << x << "," << y;
    }
  EXPECT_EQ(renderRegion(g, pixelLayout(CellArea{}, 10, 20, 640, 480, false), PixelRect{0, 0, 1, 1})[0], kBorderIndex);
}

// A sixel picture never covers the terminal's last row, where an image scrolls the screen by a
// line: at 80x24 it keeps to 23 rows (shrunk a little), in taller terminals nothing changes.
TEST(PixelFrame, SixelPictureKeepsOffTheLastRow) {
  struct Case {
    const char* id;
    CellArea area;  // the text screen's cells
    int screen_rows;
    int rows;       // what the picture may cover
  };
  const Case cases[] = {
      {"80x24", CellArea{0, 0, 80, 24}, 24, 23},
      {"80x25", CellArea{0, 0, 80, 25}, 25, 24},
      {"100x30", CellArea{10, 2, 80, 25}, 30, 25},
      {"80x26", CellArea{0, 0, 80, 25}, 26, 25},
  };
  for (const Case& c : cases) {
    const CellArea a = sixelArea(c.area, c.screen_rows);
    EXPECT_EQ(a.rows, c.rows) << c.id;
    EXPECT_EQ(a.row, c.area.row) << c.id;
    EXPECT_EQ(a.columns, c.area.columns) << c.id;
  }
  const PixelLayout l = pixelLayout(sixelArea(CellArea{0, 0, 80, 24}, 24), 10, 20, 640, 480, true, 800, 480);
  EXPECT_LE(l.image.y + l.image.height, 23 * 20);
  EXPECT_EQ(l.image.height, 460);
}

// A picture a little smaller than the screen (kitty with a small font) keeps every one-pixel
// line, in every column and row where it lies.
TEST(PixelFrame, ShrinkingKeepsOnePixelLines) {
  GraphicsScreen g = screen();
  for (int y = 0; y < 480; ++y) g.pixels[static_cast<std::size_t>(y * 640 + 319)] = 15;
  for (int x = 0; x < 640; ++x) g.pixels[static_cast<std::size_t>(227 * 640 + x)] = 14;
  const PixelLayout l = pixelLayout(CellArea{}, 8, 19, 640, 480, false);  // 640x475: 633x475
  ASSERT_LT(l.image.width, 640);
  const std::vector<uint8_t> r = renderRegion(g, l, l.image);
  // Where the two lines cross, one pixel shows one of them: at most one row without white and one
  // column without yellow.
  int rows_without = 0, columns_without = 0;
  for (int y = 0; y < l.image.height; ++y) {
    bool found = false;
    for (int x = 0; x < l.image.width; ++x) found = found || r[static_cast<std::size_t>(y * l.image.width + x)] == 15;
    rows_without += found ? 0 : 1;
  }
  for (int x = 0; x < l.image.width; ++x) {
    bool found = false;
    for (int y = 0; y < l.image.height; ++y) found = found || r[static_cast<std::size_t>(y * l.image.width + x)] == 14;
    columns_without += found ? 0 : 1;
  }
  EXPECT_LE(rows_without, 1);
  EXPECT_LE(columns_without, 1);
}

// Two far-apart changes (the cross and the readout) are two exact rectangles; equal frames none.
TEST(PixelFrame, ChangedRegions) {
  GraphicsScreen a = screen(), b = screen();
  EXPECT_TRUE(changedRegions(a.pixels, b.pixels, 640, 480).empty());
  cross(b, 200, 100, 15);
  for (int x = 321; x < 400; ++x) b.pixels[static_cast<std::size_t>(463 * 640 + x)] = 14;
  const std::vector<PixelRect> r = changedRegions(a.pixels, b.pixels, 640, 480);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (PixelRect{193, 93, 15, 15}));
  EXPECT_EQ(r[1], (PixelRect{321, 463, 79, 1}));
}

// Region updates: after the full picture, a blink phase sends only the cells (sixel) or a small
// image (kitty) over the cross, under 5 % of the full picture's bytes; the cross going away again
// costs kitty only the deletion of that image.
TEST(PixelView, BlinkSendsOnlyTheChangedRegion) {
  for (const GraphicsMode mode : {GraphicsMode::Sixel, GraphicsMode::Kitty}) {
    SCOPED_TRACE(graphicsModeName(mode));
    PixelView view(mode);
    GraphicsScreen g = screen();
    std::mt19937 random(5);  // fixed seed: a tenth of the pixels in other colours, a busy picture
    for (uint8_t& p : g.pixels)
      if (random() % 10 == 0) p = static_cast<uint8_t>(random() % 16);
    const PixelLayout layout = pixelLayout(CellArea{}, 10, 20, 640, 480, mode == GraphicsMode::Sixel);
    const std::string full = view.update(g, 0, layout);
    EXPECT_TRUE(view.showing());
    EXPECT_TRUE(view.update(g, 0, layout).empty());  // nothing changed, nothing sent
    GraphicsScreen shown = g;
    cross(shown, 300, 200, 15);
    const std::string on = view.update(shown, 0, layout);
    const std::string off = view.update(g, 0, layout);
    EXPECT_LT(on.size() * 20, full.size()) << on.size() << " of " << full.size();
    EXPECT_LT(off.size() * 20, full.size());
    if (mode == GraphicsMode::Sixel) {
      // The patch is the cells the cross touches: starts on a cell, whole cells of 10x20.
      const std::size_t q = on.find('q');
      const SixelPicture p = decodeSixel(on.substr(on.find("\x1bP")));
      EXPECT_EQ(p.width % 10, 0);
      EXPECT_EQ(p.height % 20, 0);
      EXPECT_LE(p.width, 30);
      EXPECT_LE(p.height, 40);
      EXPECT_NE(q, std::string::npos);
    } else {
      EXPECT_EQ(off, kittyDelete(kKittyFirstPatchId));
      EXPECT_EQ(view.clear(), kittyDelete(kKittyPictureId));
    }
  }
}

// A new geometry (a resize) or a repaint of the cells sends the full picture again; kitty first
// deletes what it showed.
TEST(PixelView, InvalidateSendsEverythingAgain) {
  PixelView view(GraphicsMode::Kitty);
  const GraphicsScreen g = screen();
  const std::string full = view.update(g, 0, pixelLayout(CellArea{}, 10, 20, 640, 480, false));
  view.invalidate();
  const std::string again = view.update(g, 0, pixelLayout(CellArea{}, 12, 24, 640, 480, false));
  EXPECT_EQ(again.rfind(kittyDelete(kKittyPictureId), 0), 0u);
  EXPECT_GT(again.size(), full.size() / 2);
}

// Shrunk (xterm's 6x13 font at 80x24, 23 rows for sixel): each text line gets a cell row of its
// own, whose pixels stay clear for the characters that the cells under the picture hold, at the
// columns nearest their place; the picture between keeps its one-pixel lines.
TEST(PixelFrame, ShrunkPictureGivesTextLinesRowsOfTheirOwn) {
  GraphicsScreen g = screen();
  for (int x = 0; x < 640; ++x) g.pixels[static_cast<std::size_t>(300 * 640 + x)] = 15;
  std::vector<TextRun> runs(3);
  runs[0] = TextRun{1, 0, "f(x)=SIN(x)", 14, 1};
  runs[1] = TextRun{1, 463, "X \xEE [ -10, 10 ]", 15, 1};
  runs[2] = TextRun{321, 463, "X= -10", 15, 1};
  const PixelLayout l = pixelLayout(sixelArea(CellArea{0, 0, 80, 24}, 24), 6, 13, 640, 480, true, 800, 480,
                                    textLineTops(runs, 480));
  ASSERT_EQ(l.scale, 0);
  EXPECT_EQ(l.image, (PixelRect{36, 0, 398, 299}));  // 23 rows of 13; 299 * 4 / 3 wide, centred on a cell
  EXPECT_EQ(l.text_rows, (std::vector<int>{0, 22}));
  const std::vector<uint8_t> r = renderRegion(g, l, l.image);
  auto at = [&](int x, int y) { return r[static_cast<std::size_t>(y * l.image.width + x)]; };
  for (const int y : {0, 12, 22 * 13, 22 * 13 + 12}) EXPECT_EQ(at(100, y), kClearIndex) << y;
  EXPECT_EQ(at(100, 13), 1);
  int white_rows = 0;
  for (int y = 0; y < l.image.height; ++y) white_rows += at(200, y) == 15 ? 1 : 0;
  EXPECT_EQ(white_rows, 1);

  const Frame f = cellsUnderPicture(g, runs, l, 0x111111, 80, 24);
  auto text = [&](int row, int column, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
      out += static_cast<char>(f.cells[static_cast<std::size_t>(row * 80 + column) + i].glyph);
    return out;
  };
  EXPECT_EQ(text(0, 6, 11), "f(x)=SIN(x)");
  EXPECT_EQ(f.cells[6].fg_rgb, g.rgb[14]);
  EXPECT_EQ(text(22, 6 + 33, 6), "X= -10");  // 321 of 640 pixels across 66 columns
  EXPECT_EQ(f.cells[static_cast<std::size_t>(22 * 80 + 6)].glyph, U'X');
  EXPECT_EQ(f.cells[static_cast<std::size_t>(22 * 80 + 8)].glyph, U'\u03B5');
  EXPECT_EQ(f.cells[static_cast<std::size_t>(10 * 80 + 6)].bg_rgb, 0x111111u);  // under the picture: border
  EXPECT_EQ(f.cells[static_cast<std::size_t>(22 * 80 + 70)].bg_rgb, g.rgb[1]);   // a text row: the picture's ground
  // Enlarged pictures need no cells of their own.
  const PixelLayout whole = pixelLayout(CellArea{0, 0, 100, 30}, 10, 20, 640, 480, false);
  EXPECT_EQ(cellsUnderPicture(g, runs, whole, 0x111111, 100, 30).cells, borderFrame(100, 30, 0x111111).cells);
}

// A shrunk picture (80x24 cells of 6x13 pixels: 24 rows of 13, 416 pixels wide from pixel 30,
// cell column 5) writes a unit number as characters: "5.0" with its strokes' middle at (309.5,
// 253.5) falls in cell row 12, whose screen rows 240 to 258 hold its axis at row 240, so it goes a
// row down, away from the axis, at column 32 (309.5 x 416 / 640 / 6 - 1.5, rounded) of the image:
// terminal cell 37, 13, in its colour, its cells clear and its strokes out of the picture. A
// second number, whose cells below the axis hold a curve, stays in the pixels.
TEST(PixelFrame, ShrunkPictureWritesUnitNumbersAsCharacters) {
  GraphicsScreen s;
  s.active = true;
  s.width_px = 640;
  s.height_px = 480;
  s.pixels.assign(640 * 480, 0);
  s.rgb = pcPalette();
  for (int x = 0; x < 640; ++x) s.pixels[static_cast<std::size_t>(240 * 640 + x)] = 4;       // the axis
  for (int x = 400; x < 640; ++x) s.pixels[static_cast<std::size_t>(265 * 640 + x)] = 14;    // a curve
  auto number = [&](int left, const char* text) {
    SmallText t;
    t.text = text;
    t.colour = 4;
    t.size = 3;
    t.ink_left = left;
    t.ink_top = 250;
    t.ink_right = left + 18;
    t.ink_bottom = 256;
    for (int y = 250; y <= 256; ++y)
      for (int x = left; x <= left + 18; x += 3) {
        s.pixels[static_cast<std::size_t>(y * 640 + x)] = 4;
        t.pixels.push_back(static_cast<std::size_t>(y * 640 + x));
      }
    return t;
  };
  const std::vector<SmallText> texts = {number(300, "5.0"), number(500, "8.0")};
  const PixelLayout plain = pixelLayout(CellArea{0, 0, 80, 24}, 6, 13, 640, 480, false);
  ASSERT_EQ(plain.scale, 0);
  ASSERT_EQ(plain.image, (PixelRect{30, 0, 416, 312}));
  const PixelLayout l = withPictureTexts(s, texts, plain);
  ASSERT_EQ(l.texts.size(), 1u);
  EXPECT_EQ(l.texts[0].text, "5.0");
  EXPECT_EQ(l.texts[0].column, 32);
  EXPECT_EQ(l.texts[0].row, 13);

  const Frame f = cellsUnderPicture(s, {}, l, 0x123456, 80, 24);
  EXPECT_EQ(f.cells[13 * 80 + 37].glyph, U'5');
  EXPECT_EQ(f.cells[13 * 80 + 38].glyph, U'.');
  EXPECT_EQ(f.cells[13 * 80 + 39].glyph, U'0');
  EXPECT_EQ(f.cells[13 * 80 + 37].fg_rgb, pcPalette()[4]);
  EXPECT_EQ(f.cells[13 * 80 + 37].bg_rgb, pcPalette()[0]);

  const std::vector<uint8_t> picture = renderRegion(s, l, l.image);
  auto at = [&](int x, int y) { return picture[static_cast<std::size_t>((y - l.image.y) * l.image.width + (x - l.image.x))]; };
  for (int x = 30 + 32 * 6; x < 30 + 35 * 6; ++x) EXPECT_EQ(at(x, 13 * 13 + 6), kClearIndex) << x;
  // Image row 163 shows screen rows 250 and 251, column 30 + 196 = 226 screen columns 301 and 302:
  // the strokes of "5.0" are gone there, those of "8.0" (column 30 + 325, screen 500) are not.
  EXPECT_EQ(at(30 + 195, 163), 0);
  EXPECT_EQ(at(30 + 325, 163), 4);
}
