// The video BIOS of the virtual PC: mode sets per adapter, scrolling, teletype, pages.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace {

struct ModeCase {
  const char* id;
  Adapter adapter;
  uint16_t start_mode;
  uint8_t mode_byte;
  uint16_t columns;
  uint16_t page_size;
  uint8_t rows_byte;
};

}  // namespace

// Starting the machine in a text mode leaves the data area as the BIOS leaves it after that mode set.
TEST(VideoBios, StartModesSetTheDataArea) {
  const ModeCase cases[] = {
      {"vga 3", Adapter::Vga, 3, 3, 80, 4096, 24},
      {"vga 1", Adapter::Vga, 1, 1, 40, 2048, 24},
      {"vga 3x50", Adapter::Vga, 0x103, 3, 80, 8000, 49},
      {"ega 3x43", Adapter::Ega, 0x103, 3, 80, 6880, 42},
      {"egamono 7", Adapter::EgaMono, 7, 7, 80, 4096, 24},
      {"herc asks 3, gets 7", Adapter::Hercules, 3, 7, 80, 4096, 24},
      {"cga 8x8 ignored", Adapter::Cga, 0x103, 3, 80, 4096, 24},
  };
  HeadlessHost headless;
  for (const ModeCase& c : cases) {
    machineReset(MachineConfig{c.adapter, c.start_mode});
    EXPECT_EQ(biosByte(kBiosVideoMode), c.mode_byte) << c.id;
    EXPECT_EQ(biosWord(kBiosColumns), c.columns) << c.id;
    EXPECT_EQ(biosWord(kBiosPageSize), c.page_size) << c.id;
    EXPECT_EQ(biosByte(kBiosRows), c.rows_byte) << c.id;
    EXPECT_EQ(peekTextWord(activePageLinear()), 0x0720) << c.id;
  }
}

// A mode set blanks every cell the mode can show, also the rows the 8x8 character set adds after
// it, whatever text memory held before.
TEST(VideoBios, ModeSetBlanksEveryRowOfTheScreen) {
  struct Case {
    const char* id;
    Adapter adapter;
    uint8_t mode;
    bool load_8x8;
    int columns, rows;
  };
  const Case cases[] = {
      {"vga 3x50", Adapter::Vga, 3, true, 80, 50},
      {"vga 1x50", Adapter::Vga, 1, true, 40, 50},
      {"ega 3x43", Adapter::Ega, 3, true, 80, 43},
      {"egamono 7x43", Adapter::EgaMono, 7, true, 80, 43},
      {"herc 7", Adapter::Hercules, 7, false, 80, 25},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    machineReset(MachineConfig{c.adapter, c.mode});
    for (uint32_t a = 0; a < kTextMemorySize; ++a) textMemory()[a] = static_cast<uint8_t>(a * 7 + 1);
    biosSetVideoMode(c.mode);
    if (c.load_8x8) biosLoad8x8CharSet();
    ASSERT_EQ(biosByte(kBiosRows) + 1, c.rows) << c.id;
    int dirty = 0;
    for (int cell = 0; cell < c.columns * c.rows; ++cell)
      if (peekTextWord(activePageLinear() + static_cast<uint32_t>(cell) * 2u) != 0x0720) ++dirty;
    EXPECT_EQ(dirty, 0) << c.id;
  }
}

// The EGA and VGA services answer only on the adapters that have them.
TEST(VideoBios, InformationServicesFollowTheAdapter) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  EXPECT_EQ(biosDisplayCombination(), 0x1A);
  EXPECT_NE(biosEgaInformation(0x10), 0x10);
  machineReset(MachineConfig{Adapter::Ega, 3});
  EXPECT_NE(biosDisplayCombination(), 0x1A);
  EXPECT_NE(biosEgaInformation(0x10), 0x10);
  machineReset(MachineConfig{Adapter::Cga, 3});
  EXPECT_EQ(biosEgaInformation(0x10), 0x10);
}

// Scrolling moves the rectangle's rows and blanks the new ones; corners beyond the screen clip.
TEST(VideoBios, ScrollMovesRowsInsideTheRectangle) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  for (int row = 0; row < 25; ++row) {
    biosSetCursorPos(0, static_cast<uint8_t>(row), 0);
    biosTeletype(static_cast<uint8_t>('A' + row), 0);
  }
  biosScrollUp(2, 0x1F, 1, 0, 200, 200);  // rows 1.. end, clipped to the screen
  EXPECT_EQ(screenChar(1, 1), 'A');
  EXPECT_EQ(screenChar(1, 2), 'D');
  EXPECT_EQ(screenChar(1, 24), ' ');
  EXPECT_EQ(screenAttr(1, 25), 0x1F);
  biosScrollDown(1, 0x2E, 0, 0, 1, 0);  // one cell wide, two rows high
  EXPECT_EQ(screenChar(1, 1), ' ');
  EXPECT_EQ(screenAttr(1, 1), 0x2E);
  EXPECT_EQ(screenChar(1, 2), 'A');
  EXPECT_EQ(screenChar(2, 2), ' ');  // outside the rectangle: untouched blank
  biosScrollUp(0, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(screenChar(1, 2), ' ');
}

// Teletype wraps at the right edge and scrolls at the bottom; the bell reaches the host.
TEST(VideoBios, TeletypeWrapsScrollsAndRings) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  biosSetCursorPos(0, 24, 79);
  biosTeletype('X', 0);
  EXPECT_EQ(screenChar(80, 24), 'X');  // scrolled up one line
  BiosCursor c = biosGetCursor(0);
  EXPECT_EQ(c.row, 24);
  EXPECT_EQ(c.column, 0);
  biosTeletype(7, 0);
  EXPECT_EQ(headless.bells(), 1);
  c = biosGetCursor(0);
  EXPECT_EQ(c.column, 0);
}

// Page selection moves the page start; writes far outside text memory are dropped.
TEST(VideoBios, PagesAndTextMemoryBounds) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  biosSetActivePage(2);
  EXPECT_EQ(biosWord(kBiosPageStart), 0x2000);
  EXPECT_EQ(activePageLinear(), 0xBA000u);
  biosSetActivePage(9);  // no such page
  EXPECT_EQ(biosByte(kBiosActivePage), 2);
  pokeText(0xC0000, 0x41);
  pokeText(0xAFFFF, 0x41);
  EXPECT_EQ(peekText(0xC0000), 0);
}
