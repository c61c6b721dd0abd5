// The keyboard queue and the headless host's key script.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"

// Scripted keys arrive one at a time, each after a key wait that runs the test's check.
TEST(KeyboardBios, ScriptDeliversKeysOneAtATime) {
  HeadlessHost headless;
  machineReset(MachineConfig{});
  headless.addKeys({charKey('a'), functionKey(3)});
  int checks = 0;
  headless.setKeyWaitCheck([&] { ++checks; });
  EXPECT_EQ(biosTakeKey(), 0x1E61);
  EXPECT_EQ(biosTakeKey(), 0x3D00);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(headless.keysLeft(), 0);
}

// Ctrl-Break queues 0000h and sets bit 7 of the break flag byte.
TEST(KeyboardBios, CtrlBreakSetsTheFlag) {
  HeadlessHost headless;
  machineReset(MachineConfig{});
  headless.addCtrlBreak();
  EXPECT_EQ(biosTakeKey(), 0);
  EXPECT_EQ(biosByte(kBiosCtrlBreak) & 0x80, 0x80);
}

// A full queue drops the key with a bell instead of overwriting the oldest.
TEST(KeyboardBios, FullQueueDropsWithBell) {
  HeadlessHost headless;
  machineReset(MachineConfig{});
  for (int i = 0; i < kKeyQueueCapacity; ++i) EXPECT_TRUE(pushKeyWord(charKey('x')));
  EXPECT_FALSE(pushKeyWord(charKey('y')));
  EXPECT_EQ(headless.bells(), 1);
  EXPECT_EQ(keyQueueLength(), kKeyQueueCapacity);
}

// Waiting with an empty script ends the process with a message instead of hanging.
TEST(KeyboardBiosDeathTest, EmptyScriptFailsClearly) {
  EXPECT_DEATH(
      {
        HeadlessHost headless;
        machineReset(MachineConfig{});
        biosTakeKey();
      },
      "key script is empty");
}

// Key words of the PC keyboard for characters and Alt letters.
TEST(PcKeys, KeyWords) {
  EXPECT_EQ(charKey(25), 0x1519);  // Ctrl-Y
  EXPECT_EQ(charKey(13), 0x1C0D);
  EXPECT_EQ(charKey(27), 0x011B);
  EXPECT_EQ(charKey('G'), 0x2247);
  EXPECT_EQ(charKey(0x91), 0x0091);  // æ: no key of its own
  EXPECT_EQ(altLetterKey('x'), 0x2D00);
}
