// Text: the 8x8 console font and the small stroked font, their sizes, the position, clipping and
// the style errors.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics_test_support.h"

namespace {

// The ink of `text` drawn at (x, y) in the current style on a cleared screen, as rows of '#'/'.'
// over the box [x, x + w) x [y, y + h).
std::vector<std::string> rendered(const char* text, int x, int y, int w, int h) {
  clearScreen();
  setcolor(15);
  outtextxy(x, y, text);
  std::vector<std::string> rows;
  for (int r = y; r < y + h; ++r) {
    std::string row;
    for (int c = x; c < x + w; ++c) row += pixelAt(c, r) != 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct MetricCase {
  int font;
  int size;
  const char* text;
  int width;
  int height;
};

}  // namespace

// Widths and heights in both fonts at sizes 1 and 3: font 0 is 8 pixels per character and size;
// font 2 advances 6 per digit, 3 for the point and 5 for the minus at size 3, a third at size 1.
TEST(GraphicsText, TextWidthAndHeight) {
  startGraphics(Adapter::Vga);
  const MetricCase cases[] = {
      {FontDefault, 1, "A", 8, 8},        {FontDefault, 1, "", 0, 8},        {FontDefault, 3, "AB", 48, 24},
      {FontDefault, 1, "X \xEE [", 40, 8}, {FontSmall, 3, "0", 6, 7},         {FontSmall, 3, "-10.0", 26, 7},
      {FontSmall, 3, ".", 3, 7},          {FontSmall, 3, "-", 5, 7},          {FontSmall, 3, "123.25", 33, 7},
      {FontSmall, 1, "-10.0", 9, 3},      {FontSmall, 1, "0", 2, 3},          {FontSmall, 6, "-10.0", 52, 13},
  };
  for (const MetricCase& c : cases) {
    settextstyle(c.font, kHorizontalDir, c.size);
    EXPECT_EQ(textwidth(c.text), c.width) << c.font << " " << c.size << " '" << c.text << "'";
    EXPECT_EQ(textheight(c.text), c.height) << c.font << " " << c.size << " '" << c.text << "'";
  }
  EXPECT_EQ(graphresult(), GraphOk);
}

// Character 238 of font 0 is the code page's epsilon, at size 1 and as 3x3 blocks at size 3.
TEST(GraphicsText, Font0ShowsCodePage865Glyphs) {
  startGraphics(Adapter::Vga);
  const std::vector<std::string> epsilon = {
      "...####.", "..##....", ".##.....", ".######.", ".##.....", "..##....", "...####.", "........",
  };
  EXPECT_EQ(rendered("\xEE", 16, 8, 8, 8), epsilon);
  const std::vector<std::string> o_slash = {
      "........", "......#.", ".#####..", "##..###.", "##.#.##.", "###..##.", ".#####..", "#.......",
  };
  EXPECT_EQ(rendered("\x9B", 0, 0, 8, 8), o_slash);  // ø
  settextstyle(FontDefault, kHorizontalDir, 3);
  const std::vector<std::string> big = rendered("\xEE", 0, 0, 24, 24);
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 24; ++c) EXPECT_EQ(big[r][c], epsilon[r / 3][c / 3]) << r << "," << c;
}

// At size 3 the minus is a 4-pixel stroke at mid height and the point a 2x2 dot on the baseline;
// the ten digits are all different and each fills the text height.
TEST(GraphicsText, SmallFontDigitsPointAndMinusAreLegible) {
  startGraphics(Adapter::Vga);
  settextstyle(FontSmall, kHorizontalDir, 3);
  EXPECT_EQ(rendered("-", 10, 10, 5, 7),
            (std::vector<std::string>{".....", ".....", ".....", "####.", ".....", ".....", "....."}));
  EXPECT_EQ(rendered(".", 10, 10, 3, 7),
            (std::vector<std::string>{"...", "...", "...", "...", "...", "##.", "##."}));
  std::set<std::vector<std::string>> shapes;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const char text[2] = {digit, '\0'};
    shapes.insert(rendered(text, 10, 10, 6, 7));
    const Ink ink = inkOf(graphicsScreen());
    EXPECT_EQ(ink.top, 10) << digit;
    EXPECT_EQ(ink.bottom, 16) << digit;
    EXPECT_GE(ink.left, 10) << digit;
    EXPECT_LE(ink.right, 14) << digit;
    EXPECT_GE(ink.count, 9) << digit;
  }
  EXPECT_EQ(shapes.size(), 10u);
}

// What textwidth and textheight say is what is drawn: the ink of a unit number reaches from its
// left edge to the end of its last digit, which leaves the digit advance's blank column (one at
// size 3, two at size 6) to the right, and from its top to textheight - 1.
TEST(GraphicsText, SmallFontSizesMatchTheInk) {
  startGraphics(Adapter::Vga);
  const char* texts[] = {"-10.0", "0.5", "-3", "23.25", "-0.002", "9"};
  for (int size : {3, 6}) {
    settextstyle(FontSmall, kHorizontalDir, size);
    for (const char* text : texts) {
      rendered(text, 40, 30, 1, 1);
      const Ink ink = inkOf(graphicsScreen());
      EXPECT_EQ(ink.left, 40) << text << " size " << size;
      EXPECT_EQ(ink.right, 40 + textwidth(text) - 2 * size / 3) << text << " size " << size;
      EXPECT_EQ(ink.top, 30) << text << " size " << size;
      EXPECT_EQ(ink.bottom, 30 + textheight(text) - 1) << text << " size " << size;
    }
  }
}

// outtext draws at the position and advances it by the text's width, in either font, so two
// calls draw what one call with both texts draws; outtextxy leaves the position alone.
TEST(GraphicsText, OuttextAdvancesThePosition) {
  startGraphics(Adapter::Vga);
  for (int font : {FontDefault, FontSmall}) {
    settextstyle(font, kHorizontalDir, 3);
    const std::vector<std::string> once = rendered("-12.5", 5, 5, 120, 24);
    clearScreen();
    setcolor(15);
    moveto(5, 5);
    outtext("-1");
    outtextxy(300, 100, "junk");
    bar(300, 100, 400, 130);  // fill colour 0 from clearScreen: the junk is gone again
    outtext("2.5");
    std::vector<std::string> twice;
    for (int r = 5; r < 29; ++r) {
      std::string row;
      for (int c = 5; c < 125; ++c) row += pixelAt(c, r) != 0 ? '#' : '.';
      twice.push_back(row);
    }
    EXPECT_EQ(twice, once) << "font " << font;
  }
}

// Text is drawn in the current colour over what is there, and cut off pixel by pixel at the
// edge of the clip box.
TEST(GraphicsText, TextIsTransparentAndClipped) {
  startGraphics(Adapter::Vga);
  setfillstyle(kSolidFill, 1);
  bar(0, 0, 639, 479);
  setcolor(14);
  outtextxy(0, 0, "A");  // "..###..." on top, a blank bottom row
  EXPECT_EQ(pixelAt(2, 0), 14);
  EXPECT_EQ(pixelAt(0, 0), 1);
  EXPECT_EQ(pixelAt(2, 7), 1);

  clearScreen();
  setcolor(15);
  outtextxy(636, 0, "\xDB\xDB");  // four columns of the full block fit
  outtextxy(-3, 100, "\xDB");     // and five here
  Ink ink = inkOf(graphicsScreen());
  EXPECT_EQ(ink.count, 4 * 8 + 5 * 8);
  setviewport(10, 10, 20, 20, 1);
  clearScreen();
  setviewport(10, 10, 20, 20, 1);
  settextstyle(FontSmall, kHorizontalDir, 3);
  outtextxy(-2, -2, "888888");
  ink = inkOf(graphicsScreen());
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 20);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 20);
  EXPECT_GT(ink.count, 20);
}

// Font 2 needs its registration; unknown fonts and directions are refused and the style in force
// stays; sizes outside 1 to 10 are taken as the nearest.
TEST(GraphicsText, TextStyleErrors) {
  MachineConfig config;
  machineReset(config);
  registerbgidriver(&kEgaVgaDriver);
  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), GraphOk);
  settextstyle(FontDefault, kHorizontalDir, 3);
  settextstyle(FontSmall, kHorizontalDir, 3);
  EXPECT_EQ(graphresult(), GraphFontMissing);
  EXPECT_STREQ(grapherrormsg(GraphFontMissing), "Font not found (not registered)");
  EXPECT_EQ(textheight("0"), 24);
  settextstyle(1, kHorizontalDir, 1);
  EXPECT_EQ(graphresult(), GraphInvalidFont);
  EXPECT_STREQ(grapherrormsg(GraphInvalidFont), "Unknown font number");
  settextstyle(FontDefault, 1, 1);
  EXPECT_EQ(graphresult(), GraphInvalidTextStyle);
  EXPECT_STREQ(grapherrormsg(GraphInvalidTextStyle), "Unsupported text direction");
  EXPECT_EQ(textheight("0"), 24);

  registerbgifont(&kSmallFont);
  settextstyle(FontSmall, kHorizontalDir, 3);
  EXPECT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(textheight("0"), 7);
  settextstyle(FontDefault, kHorizontalDir, 0);
  EXPECT_EQ(textheight("0"), 8);
  settextstyle(FontDefault, kHorizontalDir, 99);
  EXPECT_EQ(textheight("0"), 80);
  EXPECT_EQ(graphresult(), GraphOk);
}
