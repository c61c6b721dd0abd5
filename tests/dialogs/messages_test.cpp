// The error window, the compile-error messages and the status line on the desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/messages.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "host/headless/headless_host.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "tui/window.h"

namespace {

struct Desktop {
  HeadlessHost host;
  explicit Desktop(Adapter adapter = Adapter::Vga, uint16_t mode = 3) {
    machineReset(MachineConfig{adapter, mode});
    applyBuiltInSetup();
    resetAllFunctions();
    paintDesktop();
  }
};

}  // namespace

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
