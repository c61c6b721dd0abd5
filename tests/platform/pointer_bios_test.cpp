// The pointer queue: where an event lands in each mode, and what a burst does to a full queue.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"

namespace {

struct Place {
  const char* id;
  uint16_t text_mode;  // +256: the 8x8 character set
  double fx, fy;
  int column, row;
};

}  // namespace

// A fraction of the screen becomes the cell under it: 80 columns of 1/80 each, 25 or 50 rows;
// the edges and anything past them stay on the screen.
TEST(PointerBios, FractionsBecomeTheCellUnderThem) {
  const Place places[] = {
      {"top left", 3, 0.0, 0.0, 1, 1},
      {"just inside column 2", 3, 1.0 / 80 + 1e-9, 0.5 / 25, 2, 1},
      {"centre of the last cell", 3, 79.5 / 80, 24.5 / 25, 80, 25},
      {"right and bottom edge", 3, 1.0, 1.0, 80, 25},
      {"beyond every edge", 3, 7.5, -3.0, 80, 1},
      {"50 rows", 3 + 256, 0.5, 0.5, 41, 26},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.id);
    HeadlessHost headless;
    machineReset(MachineConfig{Adapter::Vga, p.text_mode});
    ASSERT_TRUE(pushPointerAt(PointerAction::Press, PointerButton::Left, p.fx, p.fy));
    const PointerEvent e = takePointer();
    EXPECT_EQ(e.action, PointerAction::Press);
    EXPECT_EQ(e.button, PointerButton::Left);
    EXPECT_EQ(e.column, p.column);
    EXPECT_EQ(e.row, p.row);
    EXPECT_EQ(e.x_px, 0);
  }
}

// In a graphics mode the same fraction also gives the pixel: VGA's 640x480, a quarter across and
// three quarters down is pixel (160, 360).
TEST(PointerBios, GraphicsModeGivesThePixel) {
  HeadlessHost headless;
  machineReset(MachineConfig{});
  GraphicsScreen& screen = graphicsScreen();
  screen.active = true;
  screen.width_px = 640;
  screen.height_px = 480;
  ASSERT_TRUE(pushPointerAt(PointerAction::Release, PointerButton::Right, 0.25, 0.75, true));
  const PointerEvent e = takePointer();
  EXPECT_EQ(e.x_px, 160);
  EXPECT_EQ(e.y_px, 360);
  EXPECT_TRUE(e.touch);
}

// Moves in a row are one move; a burst of clicks past the queue's room gives up moves first and
// keeps every click in order, and only a queue of nothing but clicks refuses the newest. Every
// event taken in counts as an arrival (the hosts' pauses end on one), a refused one does not.
TEST(PointerBios, BurstsKeepEveryClickInOrder) {
  HeadlessHost headless;
  machineReset(MachineConfig{});
  const uint32_t arrivals = pointerArrivals();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(pushPointerAt(PointerAction::Move, PointerButton::None, i / 80.0, 0));
  EXPECT_EQ(pointerQueueLength(), 1);
  EXPECT_EQ(pointerArrivals() - arrivals, 10u);
  EXPECT_EQ(takePointer().column, 10);

  int clicks = 0;
  for (int i = 0; i < kPointerQueueCapacity; ++i) {
    pushPointerAt(PointerAction::Move, PointerButton::None, 0, 0);
    if (pushPointerAt(PointerAction::Press, PointerButton::Left, (clicks % 80) / 80.0, 0)) ++clicks;
  }
  EXPECT_EQ(clicks, kPointerQueueCapacity);
  EXPECT_EQ(pointerQueueLength(), kPointerQueueCapacity);
  const uint32_t arrivals_when_full = pointerArrivals();
  EXPECT_FALSE(pushPointerAt(PointerAction::Press, PointerButton::Left, 0, 0));
  EXPECT_FALSE(pushPointerAt(PointerAction::Move, PointerButton::None, 0, 0));
  EXPECT_EQ(pointerArrivals(), arrivals_when_full);
  for (int i = 0; i < kPointerQueueCapacity; ++i) {
    const PointerEvent e = takePointer();
    ASSERT_EQ(e.action, PointerAction::Press) << i;
    ASSERT_EQ(e.column, i % 80 + 1) << i;
  }
  EXPECT_FALSE(pointerWaiting());
  EXPECT_EQ(takePointer().action, PointerAction::Move);  // empty: where it last was
}
