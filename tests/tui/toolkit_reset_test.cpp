// The toolkit-wide reset: whatever one case left behind (open windows, hot keys, the idle hook,
// cursor and reverse flags, the line editor's mode, a half-defined form, custom callbacks), the
// next starts from the start state.
#include <gtest/gtest.h>

#include "key_script.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui/toolkit_reset.h"
#include "tui/window.h"
#include "tui_fixture.h"

namespace {
int g_handlerRuns = 0;
void countingHandler() { ++g_handlerRuns; }
}  // namespace

TEST(ToolkitReset, NothingOfOneRunLeaksIntoTheNext) {
  HeadlessHost host;
  powerOn();
  ASSERT_EQ(openWindow(5, 5, 30, 12, 0x17, 0x1E, " A ", 1), 1);
  ASSERT_EQ(openWindow(8, 6, 40, 14, 0x17, 0x1E, " B ", 2), 1);
  setHotKey(3, countingHandler);
  setIdleHook(countingHandler);
  setWindowZoom(0);
  setWindowShadow(0);
  cursorHide();
  setReverse(1);
  setInsertMode(0);
  setEditStatusPos(1, 1);
  int16_t value = 0;
  formAddField(1, 1, kFieldEditable, &value, FieldYesNo, 0);
  formSetRedrawAll(0);
  formSetCustomType([](void*, int16_t, uint8_t, int16_t, int16_t) -> KeyCode { return 13; }, nullptr);

  powerOn();  // machineReset and resetToolkit
  g_handlerRuns = 0;
  EXPECT_EQ(openWindowCount(), 0);
  EXPECT_EQ(topWindow(), nullptr);
  EXPECT_EQ(cursorShown(), 1);
  EXPECT_EQ(reverseState(), 0);
  EXPECT_EQ(insertMode(), 1);
  EXPECT_EQ(formFieldCount(), 0);
  EXPECT_EQ(runForm(0), 0);
  const ConsoleInfo info = consoleInfo();
  EXPECT_EQ(info.windowLeft, 1);
  EXPECT_EQ(info.windowRight, 80);
  EXPECT_EQ(info.windowBottom, 25);
  addScript(host, "<F3>");
  EXPECT_EQ(readKey(), -61);
  EXPECT_EQ(g_handlerRuns, 0);  // neither the hot key nor the idle hook ran
  // Zoom and shadow are on again: an opening animates and throws a shadow.
  ASSERT_EQ(openWindow(10, 5, 69, 19, 0x17, 0x1E, nullptr, 1), 1);
  EXPECT_GT(host.delayTotalMs(), 0u);
  EXPECT_EQ(screenAttr(70, 10), 0x07);
  // No mode text: the status position is gone.
  const std::string top = screenRow(1);
  char text[6] = "ab";
  conGoto(2, 2);
  addScript(host, "<Ret>");
  editLine(text, 5, 0x70, 0, 0);
  EXPECT_EQ(screenRow(1), top);
}
