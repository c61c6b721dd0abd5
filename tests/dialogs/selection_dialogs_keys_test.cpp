// The key rules of the main-function prompt (F5) and the status line they redraw: the table of
// keys, a digit that leaves the screen as it was, the hot keys pressed at it, and a main function
// index outside the table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/selection_dialogs.h"
#include "expr/expr.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

struct MainCase {
  const char* id;
  std::vector<uint16_t> keys;
  int16_t expected;  // main function afterwards; it starts as f (5)
};

void PrintTo(const MainCase& c, std::ostream* out) { *out << c.id; }

class MainFunctionKeys : public ::testing::TestWithParam<MainCase> {};

}  // namespace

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

// A digit at the F5 prompt changes nothing on the screen; the prompt waits for the next key.
TEST(MainFunction, DigitLeavesPromptUnchanged) {
  DialogDesktop d;
  std::vector<std::string> screens;
  d.host.setKeyWaitCheck([&] { screens.push_back(screenDump()); });
  d.host.addKeys({charKey('1'), charKey('c')});
  chooseMainFunction();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1], screens[0]);
}

// F5 pressed at its own prompt opens no second window, and the F5 code is ignored by the prompt;
// F4 pressed there opens the shown-functions window over it.
TEST(MainFunction, OwnHotKeyIgnoredOthersStack) {
  DialogDesktop d;
  setHotKey(4, chooseShownFunctions);
  setHotKey(5, chooseMainFunction);
  std::vector<int> windows;
  d.host.setKeyWaitCheck([&] { windows.push_back(openWindowCount()); });
  d.host.addKeys({functionKey(5), functionKey(4), charKey('q'), charKey(13), charKey('d')});
  chooseMainFunction();
  EXPECT_EQ(windows, (std::vector<int>{1, 1, 2, 2, 1}));
  EXPECT_EQ(standardSetup.mainFunction, 3);
  EXPECT_EQ(functionTable.shown[16], 1);
  EXPECT_EQ(openWindowCount(), 0);
}

// A main function index outside 0 to 25 never indexes past the table: the status line and the F5
// prompt take it as a, as the graph screen does, and Return there makes it a for good.
TEST(MainFunction, StrayIndexTakenAsA) {
  DialogDesktop d;
  setFunctionText(0, "COS(x)");
  for (const int16_t bad : {int16_t{26}, int16_t{-1}, int16_t{32767}}) {
    standardSetup.mainFunction = bad;
    drawStatusLine();
    EXPECT_EQ(screenTextAt(1, 1, 16), " a(x) = COS(x)  ");
  }
  d.host.setKeyWaitCheck([] { EXPECT_EQ(screenChar(30, 3), 'a'); });
  d.host.addKey(charKey(13));
  chooseMainFunction();
  EXPECT_EQ(standardSetup.mainFunction, 0);
}
