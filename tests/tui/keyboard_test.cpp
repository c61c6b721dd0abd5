// readKey over key scripts: key codes, hot keys running before their key is returned, the
// Ctrl-Break flag and the idle hook.
#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard_bios.h"
#include "platform/pc_keys.h"
#include "tui/keyboard.h"
#include "tui_fixture.h"

namespace {

std::vector<int> g_log;  // what the handlers saw, in order

void logF1() { g_log.push_back(1); }
void logF3() { g_log.push_back(3); }
void logF10() { g_log.push_back(10); }
int g_idle_calls = 0;
void countIdle() { ++g_idle_calls; }

// F1 handler that reads a key of its own, as a help window does.
void readInsideF1() {
  g_log.push_back(100);
  g_log.push_back(readKey());
}

// The handlers' records start empty in every test.
struct Keyboard : testing::Test {
  void SetUp() override {
    g_log.clear();
    g_idle_calls = 0;
  }
};

}  // namespace

// Key words from the keyboard BIOS become the documented key codes.
TEST_F(Keyboard, KeyCodes) {
  struct Case {
    const char* id;
    uint16_t word;
    KeyCode code;
  };
  const Case cases[] = {
      {"Backspace", charKey(8), kKeyBackspace},    {"Tab", charKey(9), kKeyTab},
      {"Return", charKey(13), kKeyReturn},         {"Ctrl-Y", charKey(25), kKeyCtrlY},
      {"Esc", charKey(27), kKeyEsc},               {"letter keeps case", charKey('q'), 'q'},
      {"capital", charKey('Q'), 'Q'},              {"Norwegian letter", charKey(0x9B), 0x9B},
      {"F1", functionKey(1), kKeyF1},              {"F10", functionKey(10), kKeyF10},
      {"Home", scanKey(kScanHome), kKeyHome},      {"Up", scanKey(kScanUp), kKeyUp},
      {"PgUp", scanKey(kScanPgUp), kKeyPgUp},      {"Left", scanKey(kScanLeft), kKeyLeft},
      {"Right", scanKey(kScanRight), kKeyRight},   {"End", scanKey(kScanEnd), kKeyEnd},
      {"Down", scanKey(kScanDown), kKeyDown},      {"PgDn", scanKey(kScanPgDn), kKeyPgDn},
      {"Ins", scanKey(kScanIns), kKeyIns},         {"Del", scanKey(kScanDel), kKeyDel},
      {"Shift-F1", scanKey(kScanShiftF1), -84},    {"Alt-X", altLetterKey('x'), -45},
      {"F12", scanKey(kScanF12), -134},
  };
  HeadlessHost headless;
  powerOn();
  for (const Case& c : cases) headless.addKey(c.word);
  for (const Case& c : cases) EXPECT_EQ(readKey(), c.code) << c.id;
}

// A bound function key runs its handler inside readKey, and the key is still returned after it;
// unbound, cleared and shifted function keys are returned without running anything.
TEST_F(Keyboard, HotKeysRunBeforeTheKeyIsReturned) {
  HeadlessHost headless;
  powerOn();
  setHotKey(1, logF1);
  setHotKey(3, logF3);
  setHotKey(10, logF10);
  headless.addKeys({functionKey(3), functionKey(6), scanKey(kScanShiftF1), functionKey(10), charKey('a')});

  EXPECT_EQ(readKey(), kKeyF3);
  EXPECT_EQ(g_log, (std::vector<int>{3}));
  EXPECT_EQ(readKey(), kKeyF6);
  EXPECT_EQ(readKey(), kKeyShiftF1);
  EXPECT_EQ(g_log, (std::vector<int>{3}));
  EXPECT_EQ(readKey(), kKeyF10);
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(g_log, (std::vector<int>{3, 10}));

  clearHotKey(3);
  headless.addKeys({functionKey(3)});
  EXPECT_EQ(readKey(), kKeyF3);
  EXPECT_EQ(g_log, (std::vector<int>{3, 10}));
  setHotKey(3, logF3);  // binding again enables it again
  headless.addKeys({functionKey(3)});
  EXPECT_EQ(readKey(), kKeyF3);
  EXPECT_EQ(g_log, (std::vector<int>{3, 10, 3}));
}

// A handler may read keys itself; the outer readKey returns its own key afterwards.
TEST_F(Keyboard, HandlerCanReadKeysNested) {
  HeadlessHost headless;
  powerOn();
  setHotKey(1, readInsideF1);
  headless.addKeys({functionKey(1), charKey(27), charKey('z')});
  EXPECT_EQ(readKey(), kKeyF1);
  EXPECT_EQ(g_log, (std::vector<int>{100, kKeyEsc}));
  EXPECT_EQ(readKey(), 'z');
}

// Numbers outside 1..10 and null handlers are ignored rather than trusted.
TEST_F(Keyboard, BadHotKeyNumbersAreIgnored) {
  HeadlessHost headless;
  powerOn();
  setHotKey(0, logF1);
  setHotKey(11, logF1);
  setHotKey(-5, logF1);
  clearHotKey(42);
  setHotKey(2, nullptr);
  headless.addKeys({functionKey(1), functionKey(2), functionKey(10)});
  EXPECT_EQ(readKey(), kKeyF1);
  EXPECT_EQ(readKey(), kKeyF2);
  EXPECT_EQ(readKey(), kKeyF10);
  EXPECT_TRUE(g_log.empty());
}

// Ctrl-Break gives 0 and readKey clears the BIOS's break flag.
TEST_F(Keyboard, CtrlBreakGivesZeroAndClearsTheFlag) {
  HeadlessHost headless;
  powerOn();
  setBiosByte(kBiosCtrlBreak, 0x01);
  headless.addCtrlBreak();
  headless.addKey(charKey('k'));
  EXPECT_EQ(readKey(), kKeyCtrlBreak);
  EXPECT_EQ(biosByte(kBiosCtrlBreak), 0x01);
  EXPECT_EQ(readKey(), 'k');
}

// While no key waits, the idle hook runs after each DOS idle call, and only when enabled.
TEST_F(Keyboard, IdleHookRunsWhileWaiting) {
  HeadlessHost headless;
  powerOn();
  int idle_calls = 0;
  headless.setOutOfKeysHandler([&] {
    if (++idle_calls == 4) pushKeyWord(charKey('w'));
  });
  setIdleHook(countIdle);
  EXPECT_EQ(readKey(), 'w');
  EXPECT_EQ(g_idle_calls, 3);

  idle_calls = 0;
  clearIdleHook();
  EXPECT_EQ(readKey(), 'w');
  EXPECT_EQ(idle_calls, 4);
  EXPECT_EQ(g_idle_calls, 3);
}

// A key already queued is taken without waiting: the host sees no key wait.
TEST_F(Keyboard, QueuedKeyIsTakenAtOnce) {
  HeadlessHost headless;
  powerOn();
  pushKeyWord(charKey('e'));
  EXPECT_EQ(readKey(), 'e');
  EXPECT_EQ(headless.keyWaits(), 0);
}
