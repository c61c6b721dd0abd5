// The main-function choice (F5), with scripted keys on colour and monochrome screens: the prompt's
// window, text and colours, and the key rules with the status line they redraw.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/selection_dialogs.h"
#include "expr/expr.h"
#include "selection_dialogs_fixture.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

std::string screenName(const ::testing::TestParamInfo<ScreenKind>& info) { return info.param.id; }

struct MainCase {
  const char* id;
  std::vector<uint16_t> keys;
  int16_t expected;  // main function afterwards; it starts as f (5)
};

void PrintTo(const MainCase& c, std::ostream* out) { *out << c.id; }

class MainFunctionKeys : public ::testing::TestWithParam<MainCase> {};

}  // namespace

// F5: the prompt in its untitled window, the current letter in the input-field colour on the blank
// before "(x)" with the cursor on it; the window closes and the desktop is back afterwards.
TEST_P(OnScreen, MainFunctionPrompt) {
  const ScreenKind& s = GetParam();
  DialogDesktop d(s);
  const std::string before = screenDump();
  d.host.setKeyWaitCheck([&] {
    EXPECT_EQ(screenChar(2, 2), 0xC9);
    EXPECT_EQ(screenChar(36, 4), 0xBC);
    EXPECT_EQ(screenRow(2).substr(2, 33), std::string(33, '\xCD'));  // no title
    EXPECT_EQ(screenAttr(2, 2), s.dialogFrame);
    EXPECT_EQ(screenTextAt(3, 3, 33), " Velg hovedfunksjon (a-z): f(x)  ");
    EXPECT_EQ(screenAttr(3, 3), s.dialogText);
    EXPECT_EQ(screenAttr(30, 3), s.inputField);
    EXPECT_EQ(screenAttr(31, 3), s.dialogText);
    EXPECT_EQ(cursorColumn(), 30);
    EXPECT_EQ(cursorRow(), 3);
  });
  d.host.addKey(charKey(27));
  chooseMainFunction();
  EXPECT_EQ(d.host.keyWaits(), 1);
  EXPECT_EQ(screenDump(), before);
  EXPECT_EQ(openWindowCount(), 0);
}

// Both screens for every OnScreen test, the shown-functions layout included.
INSTANTIATE_TEST_SUITE_P(Screens, OnScreen, ::testing::Values(kColourScreen, kMonoScreen), screenName);

// F5 key rules: Return keeps the main function, capitals count as small letters, digits and other
// keys are ignored, Esc changes nothing. The status line is redrawn in every case.
TEST_P(MainFunctionKeys, SetsMainFunction) {
  const MainCase& c = GetParam();
  DialogDesktop d;
  setFunctionText(5, "SIN(x)");
  setFunctionText(2, "x^2");
  for (const uint16_t k : c.keys) d.host.addKey(k);
  chooseMainFunction();
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(standardSetup.mainFunction, c.expected);
  const std::string text = functionTable.functions[c.expected].text;
  EXPECT_EQ(screenTextAt(1, 1, 20), std::string(" ") + static_cast<char>('a' + c.expected) + "(x) = " + text +
                                         std::string(20 - 8 - text.size(), ' '));
  EXPECT_EQ(screenAttr(1, 1), 0x1F);
  EXPECT_EQ(functionTable.modified, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainFunctionKeys,
    ::testing::Values(MainCase{"return_keeps", {charKey(13)}, 5}, MainCase{"small_letter", {charKey('c')}, 2},
                      MainCase{"capital_letter", {charKey('C')}, 2},
                      MainCase{"digit_ignored_then_letter", {charKey('1'), scanKey(kScanDown), charKey('c')}, 2},
                      MainCase{"esc_keeps", {charKey('7'), charKey(27)}, 5},
                      MainCase{"z_is_last", {charKey('z')}, 25}),
    [](const ::testing::TestParamInfo<MainCase>& info) { return std::string(info.param.id); });
