// Windows: what an opening shows and changes, exact restoring on close (colour and mono), the
// stack limit, refusals, shadow area, titles, the opening animation and frames of odd sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp865.h"
#include "platform/pc_keys.h"
#include "platform/video_bios.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/window.h"
#include "tui_fixture.h"

namespace {

// Everything a window must give back, as a user and the next caller see it.
struct Observed {
  std::vector<uint8_t> text;
  ConsoleInfo info;
  int16_t cursor_shown = 0;
  int16_t reverse = 0;
  uint16_t cursor_shape = 0;
  uint16_t cursor_pos = 0;
};

Observed observe() {
  Observed o;
  o.text = textMemorySnapshot();
  o.info = consoleInfo();
  o.cursor_shown = cursorShown();
  o.reverse = reverseState();
  o.cursor_shape = biosWord(kBiosCursorShape);
  o.cursor_pos = biosWord(kBiosCursorPos);
  return o;
}

void expectSame(const Observed& a, const Observed& b, const char* id) {
  EXPECT_TRUE(a.text == b.text) << id << ": text memory differs";
  EXPECT_EQ(a.info.windowLeft, b.info.windowLeft) << id;
  EXPECT_EQ(a.info.windowTop, b.info.windowTop) << id;
  EXPECT_EQ(a.info.windowRight, b.info.windowRight) << id;
  EXPECT_EQ(a.info.windowBottom, b.info.windowBottom) << id;
  EXPECT_EQ(a.info.attribute, b.info.attribute) << id;
  EXPECT_EQ(a.info.cursorX, b.info.cursorX) << id;
  EXPECT_EQ(a.info.cursorY, b.info.cursorY) << id;
  EXPECT_EQ(a.cursor_shown, b.cursor_shown) << id;
  EXPECT_EQ(a.reverse, b.reverse) << id;
  EXPECT_EQ(a.cursor_shape, b.cursor_shape) << id;
  EXPECT_EQ(a.cursor_pos, b.cursor_pos) << id;
}

std::string utf8Text(int column, int row, int length) { return cp865::toUtf8(screenText(column, row, length)); }

}  // namespace

// After opening: frame, title, shadow, and the console narrowed to the blank inside.
TEST(Window, OpeningShowsFrameTitleShadowAndInside) {
  HeadlessHost headless;
  powerOn();
  paintPattern(80, 25);
  const uint8_t under_shadow = screenChar(41, 6);
  conSetAttr(0x17);
  setReverse(1);
  ASSERT_EQ(openWindow(10, 5, 40, 15, 0x1E, 0x1F, " T ", kFrameDouble), 1);
  EXPECT_EQ(openWindowCount(), 1);

  std::string top_row = "╔";
  for (int i = 0; i < 13; ++i) top_row += "═";
  top_row += " T ";  // column 10 + 31 / 2 - 3 / 2 = 24
  for (int i = 0; i < 13; ++i) top_row += "═";
  top_row += "╗";
  EXPECT_EQ(utf8Text(10, 5, 31), top_row);
  EXPECT_EQ(utf8Text(10, 6, 1), "║");
  EXPECT_EQ(utf8Text(40, 14, 1), "║");
  EXPECT_EQ(utf8Text(10, 15, 1), "╚");
  EXPECT_EQ(utf8Text(40, 15, 1), "╝");
  EXPECT_EQ(screenAttr(10, 5), 0x1F);
  EXPECT_EQ(screenAttr(25, 5), 0x1F);  // title in the frame attribute
  for (int y = 6; y <= 14; ++y) EXPECT_EQ(screenText(11, y, 29), std::string(29, ' ')) << y;
  EXPECT_EQ(screenAttr(20, 10), 0x1E);

  // Shadow: two columns from the second row to one below, the row below from the third column.
  EXPECT_EQ(screenAttr(41, 5), ((4 * 7 + 40) % 127) + 1);  // the pattern's own attribute
  EXPECT_EQ(screenAttr(41, 6), 0x07);
  EXPECT_EQ(screenChar(41, 6), under_shadow);
  EXPECT_EQ(screenAttr(42, 16), 0x07);
  EXPECT_EQ(screenAttr(12, 16), 0x07);
  EXPECT_NE(screenAttr(11, 16), 0x07);
  EXPECT_NE(screenAttr(43, 10), 0x07);

  const ConsoleInfo info = consoleInfo();
  EXPECT_EQ(info.windowLeft, 11);
  EXPECT_EQ(info.windowTop, 6);
  EXPECT_EQ(info.windowRight, 39);
  EXPECT_EQ(info.windowBottom, 14);
  EXPECT_EQ(info.attribute, 0x1E);
  EXPECT_EQ(conWhereX(), 1);
  EXPECT_EQ(conWhereY(), 1);
  EXPECT_EQ(reverseState(), 0);
}

// Open then close gives back screen, console window, cursor, attribute, cursor visibility and
// reverse state exactly, whatever happened inside, on a colour screen and for nested windows.
TEST(Window, CloseRestoresEverythingOnColour) {
  struct Case {
    const char* id;
    bool cursor_shown;
    bool zoom;
    int nested;
  };
  const Case cases[] = {
      {"cursor shown", true, true, 1},
      {"cursor hidden", false, true, 1},
      {"no zoom", true, false, 1},
      {"three nested", true, true, 3},
      {"ten nested, hidden", false, false, 10},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn();
    paintPattern(80, 25);
    setWindowZoom(c.zoom ? 1 : 0);
    conSetWindow(5, 3, 60, 20);
    conGoto(7, 4);
    conSetAttr(0x4E);
    if (c.cursor_shown)
      cursorShow();
    else
      cursorHide();
    const Observed before = observe();
    for (int i = 0; i < c.nested; ++i) {
      const int16_t left = static_cast<int16_t>(3 + 2 * i);
      const int16_t top = static_cast<int16_t>(2 + i);
      const int16_t style = static_cast<int16_t>(i % 3);
      ASSERT_EQ(openWindow(left, top, static_cast<int16_t>(left + 47), static_cast<int16_t>(top + 12), 0x70, 0x7F,
                           " Vindu ", style),
                1)
          << c.id;
      conPrintf("inne i vindu %d\r\n", i);
      conSetAttr(0x2A);
      setReverse(1);
      if (i % 2 == 0) cursorHide();
      else cursorShow();
      conGoto(3, 2);
    }
    for (int i = 0; i < c.nested; ++i) closeWindow();
    EXPECT_EQ(openWindowCount(), 0) << c.id;
    expectSame(observe(), before, c.id);
  }
}

// On a mono screen closing ends with 07h, or 70h when reverse was on at the opening, blink kept.
TEST(Window, CloseOnMonoGivesTheReverseStateBack) {
  struct Case {
    const char* id;
    Adapter adapter;
    uint16_t mode;
    uint8_t attr;
    int16_t reverse;
    uint8_t after;
  };
  const Case cases[] = {
      {"mode 7, 0Fh", Adapter::Hercules, 7, 0x0F, 0, 0x07},
      {"mode 7, blink 8Fh", Adapter::Hercules, 7, 0x8F, 0, 0x87},
      {"mode 7, reverse", Adapter::EgaMono, 7, 0x0F, 1, 0x70},
      {"mode 2, reverse, blink", Adapter::Vga, 2, 0x8F, 1, 0xF0},
      {"mode 0", Adapter::Vga, 0, 0x1E, 0, 0x07},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn(c.adapter, c.mode);
    setReverse(0);
    conSetAttr(c.attr);
    if (c.reverse != 0) setReverse(1);
    ASSERT_EQ(openWindow(5, 5, 20, 10, 0x70, 0x0F, nullptr, kFrameSingle), 1) << c.id;
    setReverse(1 - c.reverse);  // what the window's contents leave behind does not matter
    conSetAttr(0x8F);
    closeWindow();
    EXPECT_EQ(attrCurrent(), c.after) << c.id;
    EXPECT_EQ(reverseState(), c.reverse) << c.id;
  }
}

// The eleventh window is refused and changes nothing; closing with none open does nothing.
TEST(Window, StackHoldsTen) {
  HeadlessHost headless;
  powerOn();
  setWindowZoom(0);
  const Observed empty = observe();
  closeWindow();
  expectSame(observe(), empty, "close with none open");

  for (int16_t i = 0; i < kMaxWindows; ++i) {
    ASSERT_EQ(openWindow(static_cast<int16_t>(1 + i), 1, static_cast<int16_t>(30 + i), 10, 0x17, 0x1F, "x", 1), 1);
  }
  EXPECT_EQ(openWindowCount(), 10);
  conPrintf("top");
  const Observed full = observe();
  EXPECT_EQ(openWindow(40, 12, 70, 20, 0x4F, 0x4F, "elleve", 1), 0);
  EXPECT_EQ(openWindowCount(), 10);
  expectSame(observe(), full, "eleventh");
  for (int i = 0; i < kMaxWindows; ++i) closeWindow();
  expectSame(observe(), empty, "all closed");
}

// Which rectangles and styles open and which are refused without any change.
TEST(Window, RefusedOpeningsChangeNothing) {
  struct Case {
    const char* id;
    int16_t left, top, right, bottom, style;
    int16_t result;
  };
  const Case cases[] = {
      {"framed 3x3", 5, 5, 7, 7, 1, 1},
      {"framed 2 wide", 5, 5, 6, 7, 1, 0},
      {"framed 2 high", 5, 5, 7, 6, 2, 0},
      {"unframed 1x1", 5, 5, 5, 5, 0, 1},
      {"unframed crossed", 5, 5, 4, 5, 0, 0},
      {"style 3", 5, 5, 20, 10, 3, 0},
      {"style -1", 5, 5, 20, 10, -1, 0},
      {"whole screen unframed", 1, 1, 80, 25, 0, 1},
      {"left of the screen", 0, 1, 10, 10, 1, 0},
      {"right of the screen", 70, 1, 81, 5, 1, 0},
      {"below the screen", 1, 20, 10, 26, 0, 0},
      {"huge", -32768, -32768, 32767, 32767, 1, 0},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn();
    paintPattern(80, 25);
    const Observed before = observe();
    EXPECT_EQ(openWindow(c.left, c.top, c.right, c.bottom, 0x17, 0x1F, "t", c.style), c.result) << c.id;
    if (c.result == 1) {
      EXPECT_EQ(openWindowCount(), 1) << c.id;
      closeWindow();
    }
    EXPECT_EQ(openWindowCount(), 0) << c.id;
    expectSame(observe(), before, c.id);
  }
}

// The saved area includes the shadow columns and row that exist on the screen.
TEST(Window, ShadowAreaAtTheScreenEdges) {
  struct Case {
    const char* id;
    int16_t right, bottom, shadow;
    int16_t saved_right, saved_bottom;
  };
  const Case cases[] = {
      {"right 78", 78, 20, 1, 80, 21},
      {"right 79", 79, 20, 1, 80, 21},
      {"right 80", 80, 20, 1, 80, 21},
      {"bottom 24", 60, 24, 1, 62, 25},
      {"bottom 25", 60, 25, 1, 62, 25},
      {"shadow off", 60, 20, 0, 60, 20},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn();
    setWindowShadow(c.shadow);
    ASSERT_EQ(openWindow(50, 10, c.right, c.bottom, 0x17, 0x1F, nullptr, kFrameSingle), 1) << c.id;
    ASSERT_NE(topWindow(), nullptr);
    EXPECT_EQ(topWindow()->savedLeft, 50) << c.id;
    EXPECT_EQ(topWindow()->savedTop, 10) << c.id;
    EXPECT_EQ(topWindow()->savedRight, c.saved_right) << c.id;
    EXPECT_EQ(topWindow()->savedBottom, c.saved_bottom) << c.id;
    closeWindow();
  }

  // Right = 79: the shadow's one remaining column is column 80.
  powerOn();
  setWindowShadow(1);
  conSetAttr(0x4F);
  conClearWindow();
  ASSERT_EQ(openWindow(50, 10, 79, 20, 0x17, 0x1F, nullptr, kFrameSingle), 1);
  EXPECT_EQ(screenAttr(80, 10), 0x4F);
  for (int y = 11; y <= 21; ++y) EXPECT_EQ(screenAttr(80, y), 0x07) << y;
  EXPECT_EQ(screenAttr(51, 21), 0x4F);
  EXPECT_EQ(screenAttr(52, 21), 0x07);
  closeWindow();
  EXPECT_EQ(screenAttr(80, 21), 0x4F);
}

// Titles: centred on the top frame row (the help window's at column 37), cut between the corners
// when too long, absent on unframed windows.
TEST(Window, TitlePosition) {
  HeadlessHost headless;
  powerOn();
  setWindowZoom(0);
  ASSERT_EQ(openWindow(8, 4, 71, 21, 0x1F, 0x1E, " HJELP ", kFrameDouble), 1);
  EXPECT_EQ(screenText(37, 4, 7), " HJELP ");
  EXPECT_EQ(utf8Text(36, 4, 1), "═");
  EXPECT_EQ(utf8Text(44, 4, 1), "═");
  EXPECT_EQ(screenAttr(37, 4), 0x1E);
  closeWindow();

  ASSERT_EQ(openWindow(10, 2, 19, 6, 0x1F, 0x1E, "ABCDEFGHIJKLMNOP", kFrameSingle), 1);
  EXPECT_EQ(utf8Text(10, 2, 10), "┌ABCDEFGH┐");
  EXPECT_EQ(utf8Text(20, 2, 1), " ");
  closeWindow();

  ASSERT_EQ(openWindow(10, 2, 19, 6, 0x1F, 0x1E, "UNFRAMED", kFrameNone), 1);
  EXPECT_EQ(screenText(10, 2, 10), std::string(10, ' '));
  closeWindow();
}

// The opening animation draws growing frames, one per 20 ms pause, as the example window shows:
// A = 29, 25, ..., 1 with B = 7 down to 0, after a 1 ms pause.
TEST(Window, OpeningAnimationFrames) {
  HeadlessHost headless;
  powerOn();
  std::vector<uint32_t> delays;
  std::vector<std::string> corners;
  int step = 0;
  headless.setDelayHook([&](uint32_t delay_ms) {
    delays.push_back(delay_ms);
    if (delay_ms != 20) return;
    const int a = 29 - 4 * step;
    const int b = 7 - step;
    corners.push_back(utf8Text(10 + a, 4 + b, 1) + utf8Text(69 - a, 19 - b, 1));
    EXPECT_EQ(screenAttr(10 + a, 4 + b), 0x1F) << "step " << step;
    if (a > 1) {
      EXPECT_EQ(screenAttr(10 + a - 4, 4 + b), 0x07) << "step " << step;  // the next frame: not drawn yet
    }
    ++step;
  });
  ASSERT_EQ(openWindow(10, 4, 69, 19, 0x17, 0x1F, nullptr, kFrameDouble), 1);
  EXPECT_EQ(delays, (std::vector<uint32_t>{1, 20, 20, 20, 20, 20, 20, 20, 20}));
  EXPECT_EQ(headless.delayTotalMs(), 161u);
  // Every step shows its top-left and bottom-right corners where A and B put them.
  ASSERT_EQ(corners.size(), 8u);
  EXPECT_EQ(corners[2], "╔╝");
  EXPECT_EQ(corners[7], "╔╝");
  closeWindow();
}

// No animation for a window with A or B below 3, or with zoom off.
TEST(Window, NoAnimationForSmallWindows) {
  struct Case {
    const char* id;
    int16_t left, top, right, bottom, zoom;
  };
  const Case cases[] = {
      {"5 wide", 10, 5, 14, 20, 1},
      {"6 high", 10, 5, 40, 10, 1},
      {"zoom off", 10, 4, 69, 19, 0},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn();
    setWindowZoom(c.zoom);
    const uint64_t before = headless.delayTotalMs();
    ASSERT_EQ(openWindow(c.left, c.top, c.right, c.bottom, 0x17, 0x1F, nullptr, kFrameSingle), 1) << c.id;
    EXPECT_EQ(headless.delayTotalMs(), before) << c.id;
    closeWindow();
  }
}

// Frames smaller than 3 by 3 cells: lines for one row or column, corners only for 2 by 2.
TEST(Window, NarrowFrames) {
  struct Case {
    const char* id;
    int16_t left, top, right, bottom;
    std::vector<std::string> rows;  // from row `top`, from column `left`
  };
  const Case cases[] = {
      {"1x1", 5, 5, 5, 5, {"─"}},
      {"1 row", 5, 5, 9, 5, {"─────"}},
      {"1 column", 5, 5, 5, 8, {"│", "│", "│", "│"}},
      {"2x2", 5, 5, 6, 6, {"┌┐", "└┘"}},
      {"2x3", 5, 5, 6, 7, {"┌┐", "││", "└┘"}},
  };
  HeadlessHost headless;
  for (const Case& c : cases) {
    powerOn();
    setWindowShadow(0);
    drawFrame(c.left, c.top, c.right, c.bottom, 0x17, 0x1F, kFrameSingle);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const int width = c.right - c.left + 1;
      EXPECT_EQ(utf8Text(c.left, c.top + static_cast<int>(r), width), c.rows[r]) << c.id << " row " << r;
    }
    EXPECT_EQ(screenChar(c.right + 1, c.top), ' ') << c.id;
    EXPECT_EQ(screenAttr(c.right + 1, c.top), 0x07) << c.id;
  }

  // A one-row line still casts its shadow to the right and below.
  powerOn();
  setWindowShadow(1);
  drawFrame(10, 5, 12, 5, 0x17, 0x1F, kFrameSingle);
  conSetAttr(0x07);
  EXPECT_EQ(screenAttr(13, 5), 0x07);
  EXPECT_EQ(screenAttr(12, 6), 0x07);

  // Style 0 blanks only; crossed or off-screen rectangles write nothing off the screen.
  powerOn();
  paintPattern(80, 25);
  drawFrame(3, 3, 6, 6, 0x20, 0x2F, kFrameNone);
  EXPECT_EQ(screenText(3, 3, 4), "    ");
  EXPECT_EQ(screenAttr(3, 3), 0x20);
  const std::vector<uint8_t> before = textMemorySnapshot();
  drawFrame(9, 9, 3, 3, 0x20, 0x2F, kFrameSingle);
  EXPECT_EQ(textMemorySnapshot(), before);
  drawFrame(-10, -10, 200, 200, 0x20, 0x2F, kFrameDouble);
  const std::vector<uint8_t> after = textMemorySnapshot();
  for (std::size_t a = 0; a < after.size(); ++a)
    if (a < 0x8000 || a >= 0x8000 + 4000) {
      ASSERT_EQ(after[a], before[a]) << "offset " << a;
    }
  EXPECT_EQ(screenAttr(40, 12), 0x20);
}

// The cursor stays visible in a window opened with the cursor shown, and hidden otherwise.
TEST(Window, CursorVisibilityInsideTheWindow) {
  HeadlessHost headless;
  powerOn();
  cursorShow();
  ASSERT_EQ(openWindow(5, 5, 30, 12, 0x17, 0x1F, nullptr, kFrameSingle), 1);
  EXPECT_EQ(cursorShown(), 1);
  EXPECT_EQ(biosWord(kBiosCursorShape) & 0x2000, 0);
  EXPECT_EQ(biosWord(kBiosCursorPos), (5 << 8) | 5);  // hardware cursor on the inside's first cell
  cursorHide();
  ASSERT_EQ(openWindow(8, 8, 40, 20, 0x17, 0x1F, nullptr, kFrameSingle), 1);
  EXPECT_EQ(cursorShown(), 0);
  EXPECT_NE(biosWord(kBiosCursorShape) & 0x2000, 0);
  closeWindow();
  EXPECT_EQ(cursorShown(), 0);
  closeWindow();
  EXPECT_EQ(cursorShown(), 1);
  EXPECT_EQ(biosWord(kBiosCursorShape) & 0x2000, 0);
}

namespace {

// A help-style hot key: opens its window over whatever screen is reading keys, waits for Esc.
void helpHotKey() {
  if (openWindow(8, 4, 71, 21, 0x1F, 0x1E, " HJELP ", kFrameDouble) == 0) return;
  printCenteredLine("%s", "Trykk Esc");
  while (readKey() != kKeyEsc) {
  }
  closeWindow();
}

}  // namespace

// Driven by a key script: F1 opens the help window inside an outer key read, the key-wait check
// sees it on screen, Esc closes it, and the outer read gets F1 with the screen as it was.
TEST(Window, HotKeyWindowInsideAKeyRead) {
  HeadlessHost headless;
  powerOn();
  setWindowZoom(0);
  ASSERT_EQ(openWindow(20, 8, 60, 14, 0x70, 0x7F, " MENY ", kFrameSingle), 1);
  conPrintf("Velg");
  const Observed menu = observe();
  setHotKey(1, helpHotKey);
  std::vector<std::string> seen;
  headless.setKeyWaitCheck([&] { seen.push_back(screenText(37, 4, 7)); });
  headless.addKeys({functionKey(1), charKey('x'), charKey(27), charKey(13)});
  EXPECT_EQ(readKey(), kKeyF1);
  expectSame(observe(), menu, "after the help window");
  EXPECT_EQ(readKey(), kKeyReturn);
  // One check per key handed over: the menu, the help window twice (x is ignored), the menu again.
  const std::string blank(7, ' ');
  EXPECT_EQ(seen, (std::vector<std::string>{blank, " HJELP ", " HJELP ", blank}));
  closeWindow();
}

// Control bytes in a title show as their glyphs on the frame row: nothing moves the cursor, rings,
// or scrolls the screen beside or below the window.
TEST(Window, TitleControlBytesShowAsGlyphs) {
  HeadlessHost headless;
  powerOn();
  paintPattern(80, 25);
  const std::vector<uint8_t> before = textMemorySnapshot();
  ASSERT_EQ(openWindow(70, 22, 80, 25, 0x17, 0x1E, "\r\n\b\a\n\n\n", 1), 1);
  EXPECT_EQ(headless.bells(), 0);
  EXPECT_EQ(screenText(72, 22, 7), "\r\n\b\a\n\n\n");
  EXPECT_EQ(screenAttr(72, 22), 0x1E);
  closeWindow();
  EXPECT_TRUE(textMemorySnapshot() == before);
}
