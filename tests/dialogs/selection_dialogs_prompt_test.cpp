// The main-function prompt (F5) beyond its key table: a digit leaves the screen as it was, the hot
// keys pressed at it, and a main function index outside the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/selection_dialogs.h"
#include "tui/keyboard.h"
#include "tui/window.h"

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
