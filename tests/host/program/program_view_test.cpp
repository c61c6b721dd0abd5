// Every text screen the program shows fits the 24 rows of an 80x24 terminal: the view drops only
// the 25th row, which holds nothing but desktop pattern, and the status line stays in sight.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless_host.h"
#include "host/terminal/screen_render.h"
#include "host/terminal/screen_view.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shell/kurvana_main.h"

// The about window at start, the menu, help, the function list over help and the about window
// from the menu: at each key wait the 24-row view starts at row 1 and row 25 is desktop alone.
TEST(ProgramView, EveryScreenFits24Rows) {
  machineReset(MachineConfig{Adapter::Vga, 3});
  HeadlessHost host;
  int checked = 0;
  host.setKeyWaitCheck([&] {
    const TextScreen screen = captureTextScreen();
    ASSERT_EQ(screen.rows, 25);
    EXPECT_EQ(viewTopRow(screen, kMinTerminalRows), 0) << "key wait " << host.keyWaits() << "\n" << screenDump();
    const std::string last = screenRow(25);
    EXPECT_EQ(last, std::string(80, static_cast<char>(0xB0))) << "key wait " << host.keyWaits();
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(screenAttr(column, 25), 0x1F) << column;
    ++checked;
  });
  host.addKeys({charKey(' '), functionKey(1), functionKey(3), charKey('x'), functionKey(10), charKey(0x1B), charKey('a')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(checked, 7);  // start, menu, help, list, menu, about, menu
}
