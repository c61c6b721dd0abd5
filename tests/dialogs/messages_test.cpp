// The error window, the compile-error messages and the status line on the desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/messages.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "host/headless/headless_host.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "tui/keyboard.h"
#include "tui/toolkit_reset.h"
#include "tui/window.h"

// The error window is 16 columns wider than its text, ignores every key but Esc, and restores the
// desktop when it closes.
TEST(ErrorWindow, WaitsForEscOnly) {
  Desktop d;
  const std::string before = screenDump();
  const char* text = "Feil under skriving av standardoppsett";  // 38 characters
  int waits_seen = 0;
  d.host.setKeyWaitCheck([&] {
    ++waits_seen;
    EXPECT_EQ(screenChar(2, 2), 0xC9);
    EXPECT_EQ(screenChar(55, 2), 0xBB);
    EXPECT_EQ(screenAttr(55, 2), 0x47);
    EXPECT_EQ(screenRow(3).substr(2, 52), std::string(" ") + text + ". Trykk ESC  ");
    EXPECT_EQ(screenAttr(3, 3), 0x4F);
    EXPECT_NE(screenRow(2).find(" FEIL "), std::string::npos);
  });
  d.host.addKeys({charKey(13), charKey('x'), scanKey(kScanDown), charKey(27)});
  showError(text);
  EXPECT_EQ(waits_seen, 4);
  EXPECT_EQ(screenDump(), before);
}

// Status 0 opens nothing; every other status shows its message.
TEST(ErrorWindow, CompileErrorMessages) {
  Desktop d;
  showCompileError(0);
  EXPECT_EQ(d.host.keyWaits(), 0);
  d.host.setKeyWaitCheck([] { EXPECT_NE(screenDump().find(" Ubalanserte parenteser. Trykk ESC"), std::string::npos); });
  d.host.addKey(charKey(27));
  showCompileError(3);
  EXPECT_EQ(d.host.keyWaits(), 1);
}

// The status line shows the main function's letter and text, the rest of the row in desktop colour.
TEST(Desktop, StatusLineFollowsTheMainFunction) {
  Desktop d;
  EXPECT_EQ(screenRow(1), " f(x) = " + std::string(72, ' '));
  std::strcpy(functionTable.functions[2].text, "SIN(x)");
  standardSetup.mainFunction = 2;
  drawStatusLine();
  EXPECT_EQ(screenRow(1).substr(0, 16), " c(x) = SIN(x)  ");
  EXPECT_EQ(screenAttr(80, 1), 0x1F);
  EXPECT_EQ(screenChar(1, 2), 176);
}

// Only text mode 3 takes the colour column; monochrome and grey modes take the other.
TEST(Desktop, ColourColumnOnlyInMode3) {
  {
    Desktop d(Adapter::Hercules, 7);
    EXPECT_EQ(screenColours.menuBar, 0x70);
    EXPECT_EQ(screenAttr(1, 2), 0x07);
  }
  Desktop d(Adapter::Vga, 2);
  EXPECT_EQ(screenColours.helpFrame, 0x07);
  EXPECT_EQ(screenColours.errorText, 0x70);
}

// With the window stack full, every message window returns at once: it reads no key, writes
// nothing and leaves the ten windows of its callers open.
TEST(MessageWindows, FullWindowStackShowsNothing) {
  Desktop d;
  for (int i = 0; i < kMaxWindows; ++i)
    ASSERT_EQ(openWindow(static_cast<int16_t>(30 + i), static_cast<int16_t>(3 + i), static_cast<int16_t>(40 + i),
                         static_cast<int16_t>(8 + i), 0x17, 0x1E, " X ", 2),
              1);
  const std::string before = screenDump();
  const TextWindow* top = topWindow();
  d.host.addKeys({charKey(27), charKey(27), charKey(27), charKey(27)});
  showError("Ingen filer funnet");
  showHelp();
  showFunctionList();
  showAbout();
  EXPECT_EQ(d.host.keysLeft(), 4);
  EXPECT_EQ(openWindowCount(), kMaxWindows);
  EXPECT_EQ(topWindow(), top);
  EXPECT_EQ(screenDump(), before);
  // The busy flags are not left set: with room again, help opens and waits for its key.
  closeWindow();
  showHelp();
  EXPECT_EQ(d.host.keysLeft(), 3);
  EXPECT_EQ(openWindowCount(), kMaxWindows - 1);
}

namespace {

// One line of a message window: where it stands, what it says, and which of the window's colours
// it takes (heading in the frame colour, text, or the blinking prompt).
enum class Ink { Heading, Text, Prompt };
struct WindowLine {
  int row;
  int column;  // of the first character
  const char* text;
  Ink ink;
};
struct WindowCase {
  const char* id;
  void (*show)();
  int left, right, bottom;  // inner columns and last inner row; the first is row 5
  std::vector<WindowLine> lines;  // every other inner row is blank
};

// The lines with letters beyond ASCII, converted apart from the table below (clang 14 fails on
// the literals inside its nested initialisers).
const char* const kTextScreenHeading = "Tastekoder som gjelder på tekstskjerm"_cp;
const char* const kGraphScreenHeading = "Tastekoder som gjelder på grafikkskjerm"_cp;
const char* const kCursorKeysLine = "\x1b/\x1a        - Flytt koordinatmarkør"_cp;

// Screen lines of the help and function-list windows, as code page 865 bytes.
const std::vector<WindowCase>& windowCases() {
  static const std::vector<WindowCase> cases = {
      {"help", showHelp, 9, 70, 20,
       {{6, 22, kTextScreenHeading, Ink::Heading},
        {7, 17, "ESC - Avbryt handling (utelate evt. endringer)", Ink::Text},
        {8, 17, "F2  - Lagre funksjoner a(x) - z(x)", Ink::Text},
        {9, 17, "F3  - Vis standardfunksjoner", Ink::Text},
        {10, 17, "F4  - Velg funksjoner som skal vises", Ink::Text},
        {11, 17, "F5  - Velg hovedfunksjon", Ink::Text},
        {13, 21, kGraphScreenHeading, Ink::Heading},
        {14, 19, "ESC/Return - Til tekstskjerm", Ink::Text},
        {15, 19, kCursorKeysLine, Ink::Text},
        {16, 19, "D          - Dump skjermbildet til skriver", Ink::Text},
        {17, 32, "(IBM Graphics-kompatibel)", Ink::Text},
        {19, 34, "Trykk en tast", Ink::Prompt}}},
      {"function_list", showFunctionList, 11, 69, 19,
       {{6, 18, "+ addisjon               - subtraksjon", Ink::Text},
        {7, 18, "* multiplikasjon         ^ potens", Ink::Text},
        {8, 18, "/ divisjon               % modulo (rest)", Ink::Text},
        {10, 18, "SIN()  sinus             COS()  cosinus", Ink::Text},
        {11, 18, "TAN()  tangens           ASIN() arcsinus", Ink::Text},
        {12, 18, "ACOS() arccosinus        ATAN() arctangens", Ink::Text},
        {14, 18, "SQRT() kvadratrot        ABS() absoluttverdi", Ink::Text},
        {15, 18, "EXP()  e^X               LN()  ln X", Ink::Text},
        {16, 43, "LOG() log X", Ink::Text},
        {18, 34, "Trykk en tast", Ink::Prompt}}},
  };
  return cases;
}

struct WindowScreen {
  const char* id;
  Adapter adapter;
  uint16_t mode;
  uint8_t heading, text, prompt;
};
const WindowScreen kWindowScreens[] = {{"colour", Adapter::Vga, 3, 0x5E, 0x5F, 0xDF},
                                       {"mono", Adapter::Hercules, 7, 0x07, 0x0F, 0x8F}};

class HotKeyWindowTexts : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

// Help and function list: every inner row holds exactly its line at its column in its colour, on
// the colour screen and on the monochrome one; any key closes the window and restores the desktop.
TEST_P(HotKeyWindowTexts, EveryRowInItsColour) {
  const WindowScreen& s = kWindowScreens[std::get<0>(GetParam())];
  const WindowCase& c = windowCases()[static_cast<std::size_t>(std::get<1>(GetParam()))];
  Desktop d(s.adapter, s.mode);
  const std::string before = screenDump();
  d.host.setKeyWaitCheck([&] {
    for (int row = 5; row <= c.bottom; ++row) {
      std::string expected(static_cast<std::size_t>(c.right - c.left + 1), ' ');
      for (const WindowLine& l : c.lines)
        if (l.row == row) expected.replace(static_cast<std::size_t>(l.column - c.left), std::strlen(l.text), l.text);
      EXPECT_EQ(cp865::toUtf8(screenRow(row).substr(static_cast<std::size_t>(c.left - 1), expected.size())),
                cp865::toUtf8(expected))
          << "row " << row;
    }
    for (const WindowLine& l : c.lines) {
      const uint8_t ink = l.ink == Ink::Heading ? s.heading : l.ink == Ink::Text ? s.text : s.prompt;
      EXPECT_EQ(screenAttr(l.column, l.row), ink) << "row " << l.row;
    }
  });
  d.host.addKey(charKey('x'));
  c.show();
  EXPECT_EQ(d.host.keyWaits(), 1);
  EXPECT_EQ(screenDump(), before);
}

INSTANTIATE_TEST_SUITE_P(Windows, HotKeyWindowTexts, ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(windowCases()[static_cast<std::size_t>(std::get<1>(info.param))].id) +
                                  "_" + kWindowScreens[std::get<0>(info.param)].id;
                         });

// The about window: name and version as its heading, the description in text colour, the prompt
// blinking; the project lines between them are not pinned down here.
TEST(MessageWindows, AboutWindowTexts) {
  Desktop d;
  d.host.setKeyWaitCheck([] {
    EXPECT_EQ(screenChar(12, 5), 0xC9);
    EXPECT_EQ(screenChar(68, 20), 0xBC);
    EXPECT_EQ(screenRow(5).substr(12, 55), std::string(55, '\xCD'));  // untitled
    EXPECT_EQ(screenRow(7).substr(12, 55), std::string(21, ' ') + "KURVANA v2.11" + std::string(21, ' '));
    EXPECT_EQ(screenAttr(34, 7), 0x5E);
    EXPECT_EQ(screenRow(9).substr(12, 55), "    Program for grafisk fremstilling av funksjoner.    ");
    EXPECT_EQ(screenAttr(17, 9), 0x5F);
    EXPECT_EQ(screenRow(18).substr(12, 55), std::string(21, ' ') + "Trykk en tast" + std::string(21, ' '));
    EXPECT_EQ(screenAttr(34, 18), 0xDF);
    EXPECT_EQ(screenRow(19).substr(12, 55), std::string(55, ' '));
  });
  d.host.addKey(charKey(27));
  showAbout();
  EXPECT_EQ(d.host.keyWaits(), 1);
}

// Hot keys inside the message windows: help opens over the error window, which stays open until
// its Esc; F1 over the function list closes help and then the list; F3 inside the list opens no
// second list.
TEST(MessageWindows, HotKeysNestOverMessageWindows) {
  {
    Desktop d;
    setHotKey(1, showHelp);
    setHotKey(3, showFunctionList);
    std::vector<std::string> screens;
    d.host.setKeyWaitCheck([&] { screens.push_back(screenDump()); });
    d.host.addKeys({functionKey(1), charKey(13), charKey(27)});
    showError("Ingen filer funnet");
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_NE(screens[1].find("═ HJELP ═"), std::string::npos);
    EXPECT_NE(screens[1].find("═ FEIL ═"), std::string::npos);  // the top of the error window shows
    EXPECT_EQ(screens[2], screens[0]);                        // help closed, error window still open
    EXPECT_EQ(openWindowCount(), 0);
  }
  {
    Desktop d;
    setHotKey(1, showHelp);
    setHotKey(3, showFunctionList);
    const std::string before = screenDump();
    std::vector<std::string> screens;
    d.host.setKeyWaitCheck([&] { screens.push_back(screenDump()); });
    d.host.addKeys({functionKey(1), charKey(' ')});
    showFunctionList();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[1].find("═ HJELP ═"), std::string::npos);
    EXPECT_EQ(screenDump(), before);
  }
  {
    Desktop d;
    setHotKey(3, showFunctionList);
    const std::string before = screenDump();
    d.host.addKeys({functionKey(3)});
    showFunctionList();
    EXPECT_EQ(d.host.keyWaits(), 1);
    EXPECT_EQ(openWindowCount(), 0);
    EXPECT_EQ(screenDump(), before);
  }
}
