// The text console: window-relative output, wrapping and scrolling, control characters, cursor
// synchronisation, attributes, rectangles, mode changes and the limits of formatted output.
#include <gtest/gtest.h>

#include <string>

#include "platform/video_bios.h"
#include "tui/console.h"
#include "tui_fixture.h"

namespace {

uint16_t biosCursorWord() { return biosWord(kBiosCursorPos); }

}  // namespace

// Initialisation takes the attribute under the BIOS cursor and the whole screen as the window.
TEST(Console, InitialisationReadsTheScreen) {
  HeadlessHost headless;
  machineReset(MachineConfig{Adapter::Vga, 3});
  biosSetCursorPos(0, 3, 7);
  pokeTextWord(activePageLinear() + (3 * 80 + 7) * 2, 0x1E41);
  conInitialise();
  const ConsoleInfo info = consoleInfo();
  EXPECT_EQ(info.attribute, 0x1E);
  EXPECT_EQ(info.normalAttribute, 0x1E);
  EXPECT_EQ(info.windowLeft, 1);
  EXPECT_EQ(info.windowTop, 1);
  EXPECT_EQ(info.windowRight, 80);
  EXPECT_EQ(info.windowBottom, 25);
  EXPECT_EQ(info.videoMode, 3);
  EXPECT_EQ(info.screenWidth, 80);
  EXPECT_EQ(info.screenHeight, 25);
  EXPECT_EQ(info.cursorX, 8);
  EXPECT_EQ(info.cursorY, 4);
  EXPECT_EQ(conTextMemory().segment, 0xB800);
  EXPECT_EQ(conTextMemory().offset, 0);
}

// Text goes to window-relative positions, wraps at the window's right edge and scrolls only the
// window when it runs past the bottom-right cell.
TEST(Console, WrapsAndScrollsInsideTheWindow) {
  HeadlessHost headless;
  powerOn();
  pokeTextWord(activePageLinear() + (5 * 80 + 30) * 2, 0x0758);  // 'X' at (31, 6), beside the window
  conSetWindow(10, 5, 30, 12);
  conSetAttr(0x1F);
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(conWhereY(), 1);

  conGoto(21, 2);
  conPutChar('A');  // last column: the cursor goes to the next row's first column
  EXPECT_EQ(screenChar(30, 6), 'A');
  EXPECT_EQ(screenAttr(30, 6), 0x1F);
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(conWhereY(), 3);

  conGoto(21, 8);
  conPutChar('B');  // bottom-right cell: the window scrolls up, the cursor stays on the bottom row
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(conWhereY(), 8);
  EXPECT_EQ(screenChar(30, 5), 'A');
  EXPECT_EQ(screenChar(30, 11), 'B');
  EXPECT_EQ(screenChar(30, 12), ' ');
  EXPECT_EQ(screenAttr(30, 12), 0x1F);
  EXPECT_EQ(screenChar(31, 6), 'X');
  EXPECT_EQ(screenAttr(9, 12), 0x07);
  // The hardware cursor follows the console's copy (0-based row 11, column 9).
  EXPECT_EQ(biosCursorWord(), (11 << 8) | 9);
}

// Line feed keeps the column, CR LF starts the next line, backspace stops at the left edge and
// erases nothing, bell goes to the speaker without moving the cursor.
TEST(Console, ControlCharacters) {
  HeadlessHost headless;
  powerOn();
  conSetWindow(10, 5, 30, 12);
  conPutString("ab\ncd");
  EXPECT_EQ(screenText(10, 5, 2), "ab");
  EXPECT_EQ(screenText(12, 6, 2), "cd");
  conPutString("\r\nx");
  EXPECT_EQ(screenChar(10, 7), 'x');
  conPutString("\b\b\b");
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(screenChar(10, 7), 'x');
  conPutString("\a");
  EXPECT_EQ(headless.bells(), 1);
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(conWhereY(), 3);
}

// conGoto: beyond the right or bottom edge is ignored, below 1 counts as the window's edge.
TEST(Console, GotoIsWindowRelative) {
  struct Case {
    const char* id;
    int16_t x, y;
    int16_t whereX, whereY;  // after conGoto from (3, 4)
  };
  const Case cases[] = {
      {"inside", 5, 6, 5, 6},
      {"last column", 21, 1, 21, 1},
      {"bottom row", 20, 8, 20, 8},
      {"right of the window", 22, 1, 3, 4},
      {"below the window", 1, 9, 3, 4},
      {"x below 1", 0, 2, 1, 2},
      {"y below 1", 7, -3, 7, 1},
      {"both below 1", -32768, -32768, 1, 1},
      {"far right", 32767, 1, 3, 4},
  };
  HeadlessHost headless;
  powerOn();
  conSetWindow(10, 5, 30, 12);
  for (const Case& c : cases) {
    conGoto(3, 4);
    conGoto(c.x, c.y);
    EXPECT_EQ(conWhereX(), c.whereX) << c.id;
    EXPECT_EQ(conWhereY(), c.whereY) << c.id;
    conPutChar('*');
    EXPECT_EQ(screenChar(10 + c.whereX - 1, 5 + c.whereY - 1), '*') << c.id;
  }
}

// The console picks up cursor moves made through the BIOS when it writes, not in conWhereX.
TEST(Console, CursorIsReReadFromTheBiosWhenWriting) {
  HeadlessHost headless;
  powerOn();
  conGoto(1, 1);
  biosSetCursorPos(0, 9, 19);
  EXPECT_EQ(conWhereX(), 1);
  conPutString("hi");
  EXPECT_EQ(screenText(20, 10, 2), "hi");
  EXPECT_EQ(conWhereX(), 22);
  EXPECT_EQ(conWhereY(), 10);
}

// Foreground, background and attribute arithmetic.
TEST(Console, ColourSetters) {
  HeadlessHost headless;
  powerOn();
  conSetAttr(0x1E);
  conSetFg(12);
  EXPECT_EQ(consoleInfo().attribute, 0x1C);
  conSetAttr(0x1E);
  conSetBg(9);  // 8..15 reach the blink bit
  EXPECT_EQ(consoleInfo().attribute, 0x9E);
  conSetAttr(0x9E);
  conSetFg(0xF3);  // only the low nibble counts
  EXPECT_EQ(consoleInfo().attribute, 0x93);
}

// Clearing to the end of the line, inserting and deleting lines act on the window only.
TEST(Console, ClearEolInsertAndDeleteLine) {
  HeadlessHost headless;
  powerOn();
  paintPattern(80, 25);
  const std::string row6 = screenRow(6);
  const std::string row7 = screenRow(7);
  const std::string row8 = screenRow(8);
  const std::string row9 = screenRow(9);
  conSetWindow(10, 5, 30, 8);
  conSetAttr(0x4F);

  conGoto(5, 1);
  conClearEol();
  EXPECT_EQ(screenText(14, 5, 17), std::string(17, ' '));
  EXPECT_EQ(screenAttr(30, 5), 0x4F);
  EXPECT_NE(screenChar(13, 5), ' ');
  EXPECT_NE(screenChar(31, 5), ' ');
  EXPECT_EQ(conWhereX(), 5);

  conGoto(1, 2);
  conInsertLine();
  EXPECT_EQ(screenText(10, 6, 21), std::string(21, ' '));
  EXPECT_EQ(screenText(10, 7, 21), row6.substr(9, 21));
  EXPECT_EQ(screenText(10, 8, 21), row7.substr(9, 21));
  EXPECT_EQ(screenRow(9), row9);  // below the window: untouched
  EXPECT_EQ(screenText(31, 7, 10), row7.substr(30, 10));

  conDeleteLine();
  EXPECT_EQ(screenText(10, 6, 21), row6.substr(9, 21));
  EXPECT_EQ(screenText(10, 7, 21), row7.substr(9, 21));
  EXPECT_EQ(screenText(10, 8, 21), std::string(21, ' '));
  EXPECT_EQ(screenText(1, 8, 9), row8.substr(0, 9));
}

// conPrintf counts control characters, stops writing at 399 characters and never overruns.
TEST(Console, PrintfCountsAndTruncates) {
  HeadlessHost headless;
  powerOn();
  EXPECT_EQ(conPrintf("%d\r\n%s", 42, "ab"), 6);
  EXPECT_EQ(screenText(1, 1, 2), "42");
  EXPECT_EQ(screenText(1, 2, 2), "ab");

  conGoto(1, 1);
  const std::string long_text(1000, 'y');
  EXPECT_EQ(conPrintf("%s", long_text.c_str()), 399);
  // 399 cells from (1, 1): four full rows and 79 cells of the fifth.
  EXPECT_EQ(screenChar(79, 5), 'y');
  EXPECT_EQ(screenChar(80, 5), ' ');
  EXPECT_EQ(conWhereX(), 80);
  EXPECT_EQ(conWhereY(), 5);
  EXPECT_EQ(conPrintf("%s", ""), 0);
}

// Saved rectangles come back exactly; parts beyond the screen are never read or written.
TEST(Console, SaveAndRestoreRectangles) {
  HeadlessHost headless;
  powerOn();
  paintPattern(80, 25);
  std::vector<uint16_t> cells(5 * 3);
  conSaveRect(10, 4, 14, 6, cells.data());
  EXPECT_EQ(cells[0], peekTextWord(activePageLinear() + (3 * 80 + 9) * 2));
  EXPECT_EQ(cells[14], peekTextWord(activePageLinear() + (5 * 80 + 13) * 2));
  conSetAttr(0x70);
  conClearWindow();
  conRestoreRect(10, 4, 14, 6, cells.data());
  for (int i = 0; i < 15; ++i) {
    const int x = 10 + i % 5;
    const int y = 4 + i / 5;
    EXPECT_EQ(peekTextWord(activePageLinear() + static_cast<uint32_t>(((y - 1) * 80 + x - 1) * 2)), cells[i]);
  }

  // Rectangle hanging over the right and bottom edges: off-screen cells save as blanks and are
  // skipped on restore.
  powerOn();
  std::vector<uint16_t> edge(11 * 11, 0xFFFF);
  conSaveRect(75, 20, 85, 30, edge.data());
  EXPECT_EQ(edge[6], 0x0720);        // column 81, row 20
  EXPECT_EQ(edge[11 * 6], 0x0720);   // row 26
  std::fill(edge.begin(), edge.end(), static_cast<uint16_t>(0x2E5A));
  const std::vector<uint8_t> clean = textMemorySnapshot();
  conRestoreRect(75, 20, 85, 30, edge.data());
  const std::vector<uint8_t> after = textMemorySnapshot();
  for (std::size_t a = 0; a < after.size(); ++a) {
    const bool on_screen = a >= 0x8000 && a < 0x8000 + 4000;
    if (!on_screen) {
      ASSERT_EQ(after[a], clean[a]) << "offset " << a;
    }
  }
  EXPECT_EQ(screenChar(80, 25), 'Z');
  EXPECT_EQ(screenChar(74, 25), ' ');

  // A crossed rectangle or a null buffer copies nothing.
  conSaveRect(20, 5, 10, 6, nullptr);
  conRestoreRect(20, 5, 10, 6, edge.data());
  EXPECT_EQ(textMemorySnapshot(), after);
}

// Window corners are kept on the screen, and a crossed window is refused, so output stays on it.
TEST(Console, WindowCornersStayOnTheScreen) {
  HeadlessHost headless;
  powerOn();
  conSetWindow(70, 20, 200, 100);
  ConsoleInfo info = consoleInfo();
  EXPECT_EQ(info.windowRight, 80);
  EXPECT_EQ(info.windowBottom, 25);
  conSetWindow(30, 10, 20, 12);  // crossed: ignored
  info = consoleInfo();
  EXPECT_EQ(info.windowLeft, 70);
  EXPECT_EQ(info.windowTop, 20);
  const std::vector<uint8_t> before = textMemorySnapshot();
  for (int i = 0; i < 500; ++i) conPutChar('#');
  const std::vector<uint8_t> after = textMemorySnapshot();
  for (std::size_t a = 0; a < after.size(); ++a) {
    const std::size_t cell = (a - 0x8000) / 2;
    const bool in_window = a >= 0x8000 && a < 0x8000 + 4000 && cell % 80 >= 69 && cell / 80 >= 19;
    if (!in_window) {
      ASSERT_EQ(after[a], before[a]) << "offset " << a;
    }
  }
}

// Mode changes set the screen up as the adapter gives it and re-initialise the console.
TEST(Console, SetModeReinitialises) {
  struct Case {
    const char* id;
    Adapter adapter;
    int16_t mode;
    uint8_t mode_byte;
    uint8_t width;
    uint8_t height;
    uint16_t segment;
    bool underline_set;  // CRT register 14h written with 7
  };
  const Case cases[] = {
      {"vga 3+256", Adapter::Vga, 3 + 256, 3, 80, 50, 0xB800, true},
      {"vga 3", Adapter::Vga, 3, 3, 80, 25, 0xB800, false},
      {"vga 1", Adapter::Vga, 1, 1, 40, 25, 0xB800, false},
      {"ega 3+256", Adapter::Ega, 3 + 256, 3, 80, 43, 0xB800, true},
      {"egamono 7+256", Adapter::EgaMono, 7 + 256, 7, 80, 43, 0xB000, true},
      {"herc 7", Adapter::Hercules, 7, 7, 80, 25, 0xB000, false},
      {"cga 3+256", Adapter::Cga, 3 + 256, 3, 80, 25, 0xB800, false},
      {"mcga 3+256", Adapter::Mcga, 3 + 256, 3, 80, 25, 0xB800, false},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    machineReset(MachineConfig{c.adapter, 3});
    outPortWord(0x3D4, 0x0014);  // the register keeps its value across machine resets
    conSetWindow(5, 5, 10, 10);
    conSetAttr(0x4E);
    conSetMode(c.mode);
    const ConsoleInfo info = consoleInfo();
    EXPECT_EQ(info.videoMode, c.mode_byte) << c.id;
    EXPECT_EQ(info.screenWidth, c.width) << c.id;
    EXPECT_EQ(info.screenHeight, c.height) << c.id;
    EXPECT_EQ(info.windowLeft, 1) << c.id;
    EXPECT_EQ(info.windowTop, 1) << c.id;
    EXPECT_EQ(info.windowRight, c.width) << c.id;
    EXPECT_EQ(info.windowBottom, c.height) << c.id;
    EXPECT_EQ(info.attribute, 0x07) << c.id;  // the BIOS cleared the screen in 07h
    EXPECT_EQ(conTextMemory().segment, c.segment) << c.id;
    EXPECT_EQ(crtcRegister(0x14), c.underline_set ? 7 : 0) << c.id;
  }
}

// On an EGA in 43 rows the mode change sets the cursor shape 6..0 with emulation off, then gives
// the EGA information byte back unchanged.
TEST(Console, Ega43ModeSetsTheCursorShape) {
  HeadlessHost headless;
  powerOn(Adapter::Ega, 3);
  const uint8_t ega_info = biosByte(kBiosEgaInfo);
  conSetMode(3 + 256);
  EXPECT_EQ(biosWord(kBiosCursorShape), 0x0600);
  EXPECT_EQ(biosByte(kBiosEgaInfo), ega_info);
  EXPECT_EQ(biosByte(kBiosRows), 42);
}

// The console follows the active page: its text memory starts at the page's offset.
TEST(Console, TextMemoryFollowsTheActivePage) {
  HeadlessHost headless;
  powerOn();
  biosSetActivePage(1);
  conInitialise();
  EXPECT_EQ(conTextMemory().segment, 0xB900);
  EXPECT_EQ(conTextMemory().offset, 0);
  conPutString("P1");
  EXPECT_EQ(peekText(0xB8000 + 0x1000), 'P');
  EXPECT_EQ(screenChar(1, 1), 'P');
}
