// The screen frame the window and web hosts keep: a first update draws everything, an unchanged
// screen nothing, a changed cell or a blink phase only the rows that show it, and a new size or
// border colour everything again; the timeout names the next blink phase.
#include "host/compose/screen_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace {

constexpr int kW = 800, kH = 600;

// 16 lines a glyph, every dot set except in the blank: a cell shows its foreground or background
// colour whole.
ConsoleFont blockFont() {
  ConsoleFont f;
  f.height = 16;
  for (int ch = 0; ch < 256; ++ch)
    for (int line = 0; line < 16; ++line) f.rows[static_cast<std::size_t>(ch * 16 + line)] = ch == ' ' ? 0 : 0xFF;
  return f;
}

class ScreenFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    machineReset(MachineConfig{Adapter::Vga, 3});
    biosSetCursorShape(0x20, 0x00);  // no cursor: only the cells change the picture
    frame.setFonts(&font, &font, &font);
  }
  // Row 13, column 41 (1-based) of page 0.
  void putCell(uint8_t ch, uint8_t attr) {
    pokeTextWord(activePageLinear() + (12 * 80 + 40) * 2, static_cast<uint16_t>(attr << 8 | ch));
  }
  // Rows of the frame that differ from `before`.
  RowSpan differing(const std::vector<uint32_t>& before) const {
    RowSpan d{-1, -1};
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (const auto i = static_cast<std::size_t>(y * frame.width() + x); frame.pixels()[i] != before[i]) {
          if (d.begin < 0) d.begin = y;
          d.end = y + 1;
          break;
        }
    return d;
  }
  ConsoleFont font = blockFont();
  ScreenFrame frame;
};

// After the first full draw, only what changes is drawn again, and all of what changes is.
TEST_F(ScreenFrameTest, DrawsWhatChanged) {
  const RowSpan first = frame.update(0, kW, kH);
  EXPECT_EQ(first.begin, 0);
  EXPECT_EQ(first.end, kH);
  EXPECT_EQ(frame.update(10, kW, kH).end, frame.update(10, kW, kH).begin) << "nothing changed";

  std::vector<uint32_t> before = frame.pixels();
  putCell('A', 0x1E);
  const RowSpan cell = frame.update(20, kW, kH);
  const RowSpan changed = differing(before);
  ASSERT_GE(changed.begin, 0);
  EXPECT_LE(cell.begin, changed.begin);
  EXPECT_GE(cell.end, changed.end);
  EXPECT_LT(cell.end - cell.begin, 2 * kH / 25) << "one text row, not the screen";
  EXPECT_GT(cell.begin, kH / 3);
  EXPECT_LT(cell.end, 2 * kH / 3);

  // Blinking: the same pixels in the visible phase, the background in the other.
  putCell('A', 0x9E);
  EXPECT_EQ(frame.update(30, kW, kH).end, frame.update(30, kW, kH).begin);
  EXPECT_EQ(frame.timeoutMs(30, UINT64_MAX), 267 - 30);
  before = frame.pixels();
  const RowSpan blink = frame.update(300, kW, kH);
  EXPECT_EQ(blink.begin, cell.begin);
  EXPECT_EQ(blink.end, cell.end);
  EXPECT_EQ(differing(before).begin, changed.begin);
}

// A new border colour, a new size and the graphics screen are drawn whole.
TEST_F(ScreenFrameTest, DrawsAllOnNewBorderSizeOrScreen) {
  frame.update(0, kW, kH);
  biosSetBorderColour(1);
  RowSpan all = frame.update(10, kW, kH);
  EXPECT_EQ(all.begin, 0);
  EXPECT_EQ(all.end, kH);
  EXPECT_EQ(frame.pixels()[0], pcPalette()[1]);
  all = frame.update(20, 640, 480);
  EXPECT_EQ(all.end - all.begin, 480);
  EXPECT_EQ(frame.width(), 640);

  registerbgidriver(&kEgaVgaDriver);
  int16_t driver = DriverDetect, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), GraphOk);
  all = frame.update(30, 640, 480);
  EXPECT_TRUE(frame.showingGraphics());
  EXPECT_EQ(all.end - all.begin, 480);
  EXPECT_EQ(frame.timeoutMs(30, UINT64_MAX), -1) << "the graphics screen has no blink of the host's";
}

// The crisp placement: whole device pixels per PC pixel where such a size is near 4:3 and fills the
// space, the monitor's fit otherwise; the figures worked out by hand from the sizes.
TEST(CrispFit, WholeNumbersWhereTheyFillElseTheMonitorsFit) {
  struct Case {
    int pw, ph, ww, wh;  // picture, window
    int x, y, w, h, sx, sy;
  } const cases[] = {
      // Text 720x400 at 2x3 (1440x1200, 10% narrower than 4:3) in 2056x1314: centred.
      {720, 400, 2056, 1314, 308, 57, 1440, 1200, 2, 3},
      // 640x480 twice over in 1300x980 (face 1300x975, picture 1220x915 inside the band).
      {640, 480, 1300, 980, 10, 10, 1280, 960, 2, 2},
      // Text in 1028x657: no whole-number size near 4:3 fits, so the face 876x657 less its band
      // of 27 and 20 pixels.
      {720, 400, 1028, 657, 103, 20, 822, 617, 1, 1},
      // 640x480 once in 1668x937 would fill only half the height: the monitor's fit (face 1249x937
      // at 209, bands of 39 and 29).
      {640, 480, 1668, 937, 248, 29, 1171, 879, 1, 1},
  };
  for (const Case& c : cases) {
    const PictureFit f = crispFit(c.pw, c.ph, c.ww, c.wh);
    EXPECT_EQ(f.x, c.x) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.y, c.y) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.w, c.w) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.h, c.h) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.scale_x, c.sx) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.scale_y, c.sy) << c.ww << "x" << c.wh;
  }
}

// Coverage taps: a frame pixel inside one picture pixel is that pixel; one straddling two is
// weighted by what it covers of each; a whole-number ratio is exact everywhere.
TEST(CoverageTaps, PixelsCoveredWholeOrByTheirShare) {
  // 2 picture pixels as 3: [0, 2/3) in pixel 0, [2/3, 4/3) half in each, [4/3, 2) in pixel 1.
  ScaleTaps t = coverageTaps(2, 3);
  EXPECT_EQ(t.first, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(t.second, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(t.weight, (std::vector<uint16_t>{0, 128, 0}));
  // 4 as 5: pixel 1 covers [4/5, 8/5): 1/5 of pixel 0 and 3/5 of pixel 1, so 3/4 of it is the second.
  t = coverageTaps(4, 5);
  EXPECT_EQ(t.first[1], 0);
  EXPECT_EQ(t.second[1], 1);
  EXPECT_EQ(t.weight[1], 192);
  // Twice over: each picture pixel is two frame pixels, none blended.
  t = coverageTaps(720, 1440);
  for (int i = 0; i < 1440; ++i) {
    ASSERT_EQ(t.first[static_cast<std::size_t>(i)], i / 2);
    ASSERT_EQ(t.weight[static_cast<std::size_t>(i)], 0);
  }
  // Halved: each frame pixel the mean of two.
  t = coverageTaps(4, 2);
  EXPECT_EQ(t.first, (std::vector<int>{0, 2}));
  EXPECT_EQ(t.second, (std::vector<int>{1, 3}));
  EXPECT_EQ(t.weight, (std::vector<uint16_t>{128, 128}));
}

}  // namespace
