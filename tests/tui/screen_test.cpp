// Screen services: screen size and the EGA 43-row test per adapter, cursor visibility, direct
// cells, attribute switches and reverse video, input-field attribute, centred printing, boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp865.h"
#include "platform/video_bios.h"
#include "tui/screen.h"
#include "tui_fixture.h"

// screenRows trusts the page size when it holds exactly 25 rows, otherwise the rows byte.
TEST(Screen, RowsFromPageSize) {
  struct Case {
    const char* id;
    uint16_t columns, page_size;
    uint8_t rows_byte;
    int16_t rows;
  };
  const Case cases[] = {
      {"80 x 4096, rows byte ignored", 80, 4096, 49, 25},
      {"40 x 2048", 40, 2048, 24, 25},
      {"80 x 8000, rows byte 49", 80, 8000, 49, 50},
      {"80 x 6880, rows byte 42", 80, 6880, 42, 43},
      {"columns 0", 0, 4096, 24, 25},
  };
  HeadlessHost headless;
  powerOn();
  for (const Case& c : cases) {
    setBiosWord(kBiosColumns, c.columns);
    setBiosWord(kBiosPageSize, c.page_size);
    setBiosByte(kBiosRows, c.rows_byte);
    EXPECT_EQ(screenRows(), c.rows) << c.id;
  }
}

// Screen size and ega43Active for each adapter and start mode.
TEST(Screen, SizeAndEga43PerAdapter) {
  struct Case {
    const char* id;
    Adapter adapter;
    uint16_t start_mode;
    int16_t columns, rows, ega43, mode;
  };
  const Case cases[] = {
      {"vga 3", Adapter::Vga, 3, 80, 25, 0, 3},
      {"vga 1", Adapter::Vga, 1, 40, 25, 0, 1},
      {"vga 50", Adapter::Vga, 0x103, 80, 50, 0, 3},
      {"ega 3", Adapter::Ega, 3, 80, 25, 0, 3},
      {"ega 43", Adapter::Ega, 0x103, 80, 43, 1, 3},
      {"ega64 43", Adapter::Ega64, 0x103, 80, 43, 1, 3},
      {"ega mono 7", Adapter::EgaMono, 7, 80, 25, 0, 7},
      {"ega mono 43", Adapter::EgaMono, 0x107, 80, 43, 1, 7},
      {"mcga 3", Adapter::Mcga, 3, 80, 25, 0, 3},
      {"cga 1", Adapter::Cga, 1, 40, 25, 0, 1},
      {"hercules 7", Adapter::Hercules, 7, 80, 25, 0, 7},
      {"8514 3", Adapter::Ibm8514, 3, 80, 25, 0, 3},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn(c.adapter, c.start_mode);
    EXPECT_EQ(screenColumns(), c.columns) << c.id;
    EXPECT_EQ(screenRows(), c.rows) << c.id;
    EXPECT_EQ(ega43Active(), c.ega43) << c.id;
    EXPECT_EQ(videoMode(), c.mode) << c.id;
    EXPECT_EQ(consoleInfo().screenHeight, c.rows) << c.id;
  }
}

// Hiding sets the cursor-off bit and clears the flag; showing gives the same shape back.
TEST(Screen, CursorHideAndShowKeepTheShape) {
  HeadlessHost headless;
  powerOn();
  EXPECT_EQ(cursorShown(), 1);
  biosSetCursorShape(0x0B, 0x0D);
  cursorHide();
  EXPECT_EQ(cursorShown(), 0);
  EXPECT_EQ(biosWord(kBiosCursorShape), 0x2B0D);
  cursorShow();
  EXPECT_EQ(cursorShown(), 1);
  EXPECT_EQ(biosWord(kBiosCursorShape), 0x0B0D);
}

// On an EGA with 43 rows, showing the cursor sets the 6..0 shape with emulation switched off for
// the moment and leaves bit 0 of the EGA information byte clear.
TEST(Screen, CursorShowOnEga43) {
  HeadlessHost headless;
  powerOn(Adapter::Ega, 0x103);
  setBiosByte(kBiosEgaInfo, 0x61);
  cursorHide();
  cursorShow();
  EXPECT_EQ(biosWord(kBiosCursorShape), 0x0600);
  EXPECT_EQ(biosByte(kBiosEgaInfo), 0x60);
}

// Direct video follows mode and page; putCell writes through it (also with retrace wait) and drops
// cells off the screen.
TEST(Screen, DirectVideoAndPutCell) {
  HeadlessHost headless;
  powerOn();
  FarAddress a = directVideoRefresh();
  EXPECT_EQ(a.segment, 0xB800);
  EXPECT_EQ(a.offset, 0);
  setActivePage(2);
  EXPECT_EQ(activePage(), 2);
  conInitialise();
  a = directVideoRefresh();
  EXPECT_EQ(a.offset, 0x2000);
  putCell(80, 25, 'Q', 0x4E);
  EXPECT_EQ(peekTextWord(0xB8000 + 0x2000 + (24 * 80 + 79) * 2), 0x4E51);
  setRetraceWait(1);
  putCell(1, 1, 'R', 0x17);
  EXPECT_EQ(screenChar(1, 1), 'R');
  setRetraceWait(0);

  const std::vector<uint8_t> before = textMemorySnapshot();
  const int16_t outside[][2] = {{0, 1}, {1, 0}, {81, 1}, {1, 26}, {-300, 5}, {32767, 32767}};
  for (const auto& p : outside) putCell(p[0], p[1], 'X', 0x70);
  EXPECT_EQ(textMemorySnapshot(), before);

  powerOn(Adapter::Hercules, 7);
  a = directVideoRefresh();
  EXPECT_EQ(a.segment, 0xB000);
  putCell(2, 1, 'M', 0x07);
  EXPECT_EQ(peekText(0xB0002), 'M');
}

// setReverse, reverseAttr and the colour setters on colour and monochrome screens.
TEST(Screen, ReverseVideo) {
  struct Step {
    int16_t on;
    uint8_t attr;  // after setReverse(on)
  };
  struct Case {
    const char* id;
    Adapter adapter;
    uint16_t mode;
    uint8_t start;
    Step steps[3];
  };
  const Case cases[] = {
      {"colour 17h", Adapter::Vga, 3, 0x17, {{1, 0x71}, {1, 0x71}, {0, 0x17}}},
      {"colour 1Eh loses its colour", Adapter::Vga, 3, 0x1E, {{1, 0xE1}, {0, 0x16}, {0, 0x16}}},
      {"colour blink lost", Adapter::Vga, 3, 0x97, {{1, 0x71}, {0, 0x17}, {1, 0x71}}},
      {"mono 87h", Adapter::Hercules, 7, 0x87, {{1, 0xF0}, {0, 0x87}, {0, 0x87}}},
      {"mono 0Fh always rewritten", Adapter::Hercules, 7, 0x0F, {{0, 0x07}, {1, 0x70}, {1, 0x70}}},
      {"mode 2 is mono", Adapter::Vga, 2, 0x1E, {{1, 0x70}, {0, 0x07}, {0, 0x07}}},
      {"mode 0 is mono", Adapter::Vga, 0, 0x9E, {{1, 0xF0}, {0, 0x87}, {1, 0xF0}}},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn(c.adapter, c.mode);
    setReverse(0);
    conSetAttr(c.start);
    for (const Step& s : c.steps) {
      const uint8_t attr_before = attrCurrent();
      const int16_t state_before = reverseState();
      const uint8_t predicted = s.on != 0 ? reverseAttr() : 0;
      if (s.on != 0) {
        EXPECT_EQ(attrCurrent(), attr_before) << c.id << ": reverseAttr changed the attribute";
        EXPECT_EQ(reverseState(), state_before) << c.id;
      }
      setReverse(s.on);
      EXPECT_EQ(attrCurrent(), s.attr) << c.id;
      EXPECT_EQ(reverseState(), s.on) << c.id;
      if (s.on != 0) {
        EXPECT_EQ(predicted, s.attr) << c.id << ": reverseAttr";
      }
    }
  }
}

// Attribute queries and the mode-aware setters.
TEST(Screen, AttributeHelpers) {
  HeadlessHost headless;
  powerOn();
  conSetAttr(0x9E);
  EXPECT_EQ(attrFg(), 0x0E);
  EXPECT_EQ(attrBg(), 0x01);
  setBlink(0);
  EXPECT_EQ(attrCurrent(), 0x1E);
  setBlink(1);
  EXPECT_EQ(attrCurrent(), 0x9E);
  setFgForMode(4);
  setBgForMode(2);
  EXPECT_EQ(attrCurrent(), 0x24);
  conSetAttr(0x1F);
  EXPECT_EQ(inputFieldAttr(), 0x07);
  conSetAttr(0x0F);
  EXPECT_EQ(inputFieldAttr(), 0x70);
  conSetAttr(0x8F);  // blink is not background
  EXPECT_EQ(inputFieldAttr(), 0x70);

  powerOn(Adapter::Hercules, 7);
  conSetAttr(0x70);
  setFgForMode(4);
  setBgForMode(2);
  EXPECT_EQ(attrCurrent(), 0x07);
}

// Centred printing on the cursor's row: 10 characters in 40 columns start in column 16; a text
// wider than the window starts at its first column; the line form ends with CR LF.
TEST(Screen, PrintCentered) {
  HeadlessHost headless;
  powerOn();
  conSetWindow(21, 5, 60, 15);  // 40 columns wide
  conGoto(3, 4);
  EXPECT_EQ(printCentered("%s", "0123456789"), 10);
  EXPECT_EQ(screenText(21 + 15, 8, 10), "0123456789");
  EXPECT_EQ(conWhereY(), 4);

  conGoto(1, 6);
  EXPECT_EQ(printCenteredLine("%d%%", 50), 3);  // "50%": printed once, not formatted again
  EXPECT_EQ(screenText(21 + 19, 10, 3), "50%");
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(conWhereY(), 7);

  const std::string wide(50, 'w');
  conGoto(1, 9);
  EXPECT_EQ(printCentered("%s", wide.c_str()), 50);
  EXPECT_EQ(screenText(21, 13, 40), std::string(40, 'w'));
  EXPECT_EQ(screenText(21, 14, 11), std::string(10, 'w') + " ");
  EXPECT_EQ(screenChar(20, 13), ' ');

  const std::string huge(1000, 'h');
  conGoto(1, 1);
  EXPECT_EQ(printCentered("%s", huge.c_str()), 399);

  // A NUL from %c ends what is printed: "ab" is centred and counted, "xyz" never shows.
  conClearWindow();
  conGoto(1, 2);
  EXPECT_EQ(printCentered("ab%cxyz", 0), 2);
  EXPECT_EQ(screenText(21 + 19, 6, 5), "ab   ");
  EXPECT_EQ(conWhereX(), 22);
}

// drawBox: single-line pieces in the current attribute, corners last.
TEST(Screen, DrawBox) {
  HeadlessHost headless;
  powerOn();
  conSetAttr(0x1B);
  drawBox(3, 2, 7, 5);
  EXPECT_EQ(cp865::toUtf8(screenText(3, 2, 5)), "┌───┐");
  EXPECT_EQ(cp865::toUtf8(screenText(3, 3, 5)), "│   │");
  EXPECT_EQ(cp865::toUtf8(screenText(3, 5, 5)), "└───┘");
  EXPECT_EQ(screenAttr(7, 5), 0x1B);
  EXPECT_EQ(screenAttr(4, 3), 0x07);  // inside untouched
  const std::vector<uint8_t> before = textMemorySnapshot();
  drawBox(9, 9, 3, 3);  // crossed: nothing
  EXPECT_EQ(textMemorySnapshot(), before);
}
