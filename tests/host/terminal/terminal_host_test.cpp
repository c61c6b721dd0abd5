// The terminal host's own small parts: what it reads off the terminal's replies and TERM, and the
// graphics screen's map from a terminal cell back to the PC screen in the pixel modes.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/terminal_graphics.h"
#include "host/terminal/terminal_host.h"
#include "platform/machine.h"

// The cursor style reply of a status string request, in the forms terminals send, and the
// replies that are not one.
TEST(TerminalReplies, CursorStyleFromStatusString) {
  struct Case {
    const char* body;
    int style;
  };
  const Case cases[] = {
      {"1$r2 q", 2}, {"1$r0 q", 0}, {"1$r6 q", 6}, {"0$r4 q", 4},  // older terminals' 0 for valid
      {"0$r", -1},   {"1$r q", -1}, {"1$r2 r", -1}, {"1$rx q", -1}, {"1+r2 q", -1}, {">|xterm(390)", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(cursorStyleFromReply(TermReply{ReplyKind::Dcs, c.body}), c.style) << c.body;
  EXPECT_EQ(cursorStyleFromReply(TermReply{ReplyKind::Apc, "1$r2 q"}), -1);
}

// TERM unset, empty or "dumb" cannot show the program; any other name is tried.
TEST(TerminalReplies, UnusableTerminals) {
  EXPECT_NE(unusableTerminalReason(nullptr), nullptr);
  EXPECT_NE(unusableTerminalReason(""), nullptr);
  EXPECT_NE(unusableTerminalReason("dumb"), nullptr);
  EXPECT_EQ(unusableTerminalReason("xterm-256color"), nullptr);
  EXPECT_EQ(unusableTerminalReason("linux"), nullptr);
}

// In kitty with 8x16 cells and 160x60 of them (1280x960 pixels) the 640x480 picture is drawn at
// 2x from the top left corner, so the middle of cell (column 80, row 30) is pixel 644, 488 of the
// image: 644 / 1280 and 488 / 960 of the PC screen. Off the picture there is no point.
TEST(TerminalGraphics, PixelPictureCellToScreenPoint) {
  machineReset(MachineConfig{Adapter::Vga, 3});
  GraphicsScreen screen;
  screen.active = true;
  screen.width_px = 640;
  screen.height_px = 480;
  screen.pixels.assign(640 * 480, 1);
  screen.rgb = pcPalette();
  screen.generation = 1;
  TerminalCaps caps;
  caps.mode = GraphicsMode::Kitty;
  caps.cell_width_px = 8;
  caps.cell_height_px = 16;
  TerminalGraphics g;
  g.configure(caps, CellStyle::Braille);
  const Frame& cells = g.cells(screen, 0, 160, 60);
  ASSERT_FALSE(g.pictureUpdate(screen, 0, Frame{}, cells, true, 160, 60).empty());
  const auto point = g.pointAt(screen, 160, 60, 80, 30);
  ASSERT_TRUE(point.has_value());
  EXPECT_DOUBLE_EQ(point->x, 644.0 / 1280);
  EXPECT_DOUBLE_EQ(point->y, 488.0 / 960);
  const auto corner = g.pointAt(screen, 160, 60, 0, 0, 0.0, 0.0);
  ASSERT_TRUE(corner.has_value());
  EXPECT_DOUBLE_EQ(corner->x, 0.0);
  EXPECT_DOUBLE_EQ(corner->y, 0.0);
  // 100x60 cells (800x960 pixels): 1x, centred across ((800 - 640) / 2 = 80 pixels, 10 cells) and
  // down ((960 - 480) / 2 = 240 pixels, 15 rows); column 5 lies left of it.
  const Frame& smaller = g.cells(screen, 0, 100, 60);
  g.pictureUpdate(screen, 0, cells, smaller, true, 100, 60);
  EXPECT_FALSE(g.pointAt(screen, 100, 60, 5, 30).has_value());
  const auto inside = g.pointAt(screen, 100, 60, 10, 15, 0.0, 0.0);
  ASSERT_TRUE(inside.has_value());
  EXPECT_DOUBLE_EQ(inside->x, 0.0);
  EXPECT_DOUBLE_EQ(inside->y, 0.0);
}
