// The main-function choice (F5) on colour and monochrome screens: the prompt's window, text and
// colours, the cursor on the current letter, and the desktop back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "dialogs/selection_dialogs.h"
#include "selection_dialogs_fixture.h"
#include "tui/window.h"

namespace {

std::string screenName(const ::testing::TestParamInfo<ScreenKind>& info) { return info.param.id; }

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
