// The text page as hosts read it from the BIOS data area, including data areas a program has
// left in a state no mode set produces.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/text_display.h"

// Page size and row byte decide the rows; a column word that is no column count reads as 80.
TEST(TextPage, SizeFromTheDataArea) {
  struct Case {
    const char* id;
    uint16_t columns_word;
    uint16_t page_size;
    uint8_t rows_byte;
    int columns;
    int rows;
  };
  const Case cases[] = {
      {"80x25", 80, 4096, 24, 80, 25},
      {"40x25", 40, 2048, 24, 40, 25},
      {"80x50", 80, 8000, 49, 80, 50},
      {"80x43", 80, 6880, 42, 80, 43},
      {"no columns", 0, 4096, 24, 80, 25},
      {"too many columns", 300, 4096, 24, 80, 25},
      {"row byte 255", 80, 8000, 255, 80, 255},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    machineReset(MachineConfig{Adapter::Vga, 3});
    setBiosWord(kBiosColumns, c.columns_word);
    setBiosWord(kBiosPageSize, c.page_size);
    setBiosByte(kBiosRows, c.rows_byte);
    EXPECT_EQ(textPageColumns(), c.columns) << c.id;
    EXPECT_EQ(textPageRows(), c.rows) << c.id;
  }
}

// The capture holds the active page's cells and the cursor of that page.
TEST(TextPage, CaptureReadsTheActivePage) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  pokeTextWord(activePageLinear() + 2 * (80 * 2 + 5), 0x1F41);  // 'A' at row 2, column 5
  setBiosWord(kBiosCursorPos, 0x0205);
  const TextPage page = captureTextPage();
  ASSERT_EQ(page.cells.size(), 80u * 25u);
  EXPECT_EQ(page.cells[80 * 2 + 5], 0x1F41);
  EXPECT_EQ(page.cursor_row, 2);
  EXPECT_EQ(page.cursor_column, 5);
  EXPECT_FALSE(page.monochrome);
}
