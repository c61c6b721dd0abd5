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

}  // namespace
