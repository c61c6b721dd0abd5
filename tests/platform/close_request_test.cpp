// The held close request: the key wait that may end the program sees it at once, keys go first,
// and the machine's power-on drops it.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "platform/close_request.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"

// A request that arrives while the program waits ends the wait and is taken.
TEST(CloseRequest, EndsTheWaitAndIsTaken) {
  machineReset(MachineConfig{});
  HeadlessHost host;
  host.setOutOfKeysHandler([] { requestClose(); });
  EXPECT_TRUE(waitKeyOrCloseRequest());
  EXPECT_FALSE(closeRequested());
  EXPECT_EQ(host.keyWaits(), 1);
}

// A waiting key is read first; the request stays held for the next wait.
TEST(CloseRequest, KeysFirst) {
  machineReset(MachineConfig{});
  HeadlessHost host;
  pushKeyWord(charKey('a'));
  requestClose();
  requestClose();  // twice is once
  EXPECT_FALSE(waitKeyOrCloseRequest());
  EXPECT_TRUE(closeRequested());
  EXPECT_EQ(biosTakeKey(), charKey('a'));
  EXPECT_TRUE(waitKeyOrCloseRequest());
  EXPECT_FALSE(closeRequested());
  EXPECT_EQ(host.keyWaits(), 0);
}

TEST(CloseRequest, PowerOnDropsIt) {
  requestClose();
  machineReset(MachineConfig{});
  EXPECT_FALSE(closeRequested());
}
