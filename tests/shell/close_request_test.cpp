// Closing the machine's window: at the main menu the program leaves as through "AVSLUTTE";
// anywhere else the request waits until the user is back at the menu.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless_host.h"
#include "platform/close_request.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shell/kurvana_main.h"

namespace {

constexpr uint16_t kEsc = 0x011B;

// The program run to its end; what the text screen holds afterwards and how many key waits it had.
struct Ending {
  int code = -1;
  std::string screen;
  int key_waits = 0;
};

Ending runWith(HeadlessHost& host) {
  Ending e;
  e.code = kurvanaMain();
  e.screen = screenDump();
  e.key_waits = host.keyWaits();
  return e;
}

}  // namespace

// A close at the menu ends the program exactly as the leave entry does: same code, same screen.
TEST(CloseRequest, AtTheMenuLeavesAsTheLeaveEntry) {
  Ending by_entry, by_close;
  {
    machineReset(MachineConfig{});
    HeadlessHost host;
    host.addKeys({charKey(' '), charKey('A')});
    by_entry = runWith(host);
  }
  {
    machineReset(MachineConfig{});
    HeadlessHost host;
    host.addKey(charKey(' '));
    host.setOutOfKeysHandler([] { requestClose(); });
    by_close = runWith(host);
  }
  EXPECT_EQ(by_close.code, 0);
  EXPECT_EQ(by_close.code, by_entry.code);
  EXPECT_EQ(by_close.screen, by_entry.screen);
  EXPECT_EQ(by_close.key_waits, 2) << "the about window's wait and the menu's";
}

// A close while a hot-key window is open keeps it open; the program leaves once back at the menu,
// without another key.
TEST(CloseRequest, ElsewhereHeldUntilTheMenu) {
  machineReset(MachineConfig{});
  HeadlessHost host;
  host.addKeys({charKey(' '), functionKey(1), kEsc});
  bool held_seen = false;
  bool help_open = false;
  host.setKeyWaitCheck([&] {
    if (host.keyWaits() == 3) {  // the help window waits for its key
      help_open = screenDump().find("═ HJELP ═") != std::string::npos;
      requestClose();
    }
    if (host.keyWaits() == 4) held_seen = closeRequested();
  });
  host.setOutOfKeysHandler([&] { FAIL() << "the program waited at the menu instead of leaving:\n" << screenDump(); });
  const Ending e = runWith(host);
  EXPECT_EQ(e.code, 0);
  EXPECT_TRUE(help_open);
  EXPECT_EQ(host.keysLeft(), 0);
  EXPECT_FALSE(held_seen) << "no key wait after the help window";
  EXPECT_EQ(e.key_waits, 3);
}
