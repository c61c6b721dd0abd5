// The whole program on the headless host: start-up with the about window, and the windows keys
// open over it and the menu: help, the function list inside it and the about window again with the
// keys that close them, and a long paste whose letters open the menu's dialogs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../dialogs/file_fixture.h"
#include "platform/pc_keys.h"
#include "program_run.h"

// At start the desktop, the status line with the main function f and the about window show; a key
// closes the about window and the menu opens on its first entry.
TEST(Program, StartShowsDesktopAboutAndMenu) {
  ProgramRun p;
  bool desktop_checked = false;
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() == 1) {
      EXPECT_EQ(screenRow(1).substr(0, 9), " f(x) =  ");
      EXPECT_EQ(screenAttr(1, 1), 0x1F);
      EXPECT_EQ(screenAttr(80, 1), 0x1F);
      EXPECT_EQ(screenChar(1, 2), 176);
      EXPECT_EQ(screenChar(80, 25), 176);
      EXPECT_EQ(screenChar(12, 5), 0xC9);  // the about window's double frame
      EXPECT_EQ(screenAttr(12, 5), 0x5E);
      desktop_checked = true;
    }
    p.screens.push_back(screenDump());
    p.highlighted.push_back(ProgramRun::highlightedEntry());
  });
  p.host.addKeys({charKey(' '), charKey('A')});
  EXPECT_EQ(p.run(), 0);
  ASSERT_EQ(p.screens.size(), 2u);
  EXPECT_TRUE(desktop_checked);
  EXPECT_TRUE(contains(p.screens[0], "KURVANA v2.11"));
  EXPECT_TRUE(contains(p.screens[0], "Program for grafisk fremstilling av funksjoner."));
  EXPECT_TRUE(contains(p.screens[1], "═ MENY ═"));
  EXPECT_TRUE(contains(p.screens[1], "LAGRE PÅ DISK"));
  EXPECT_FALSE(contains(p.screens[1], "KURVANA v2.11"));
  EXPECT_EQ(p.highlighted[1], 0);
}

// F1 over the about window opens help; the key that closes help closes only help, and the F1 code
// then ends the about window's wait as well.
TEST(Program, HelpOverAboutThenBothClose) {
  ProgramRun p;
  p.host.addKeys({functionKey(1), charKey('x'), charKey('a')});
  EXPECT_EQ(p.run(), 0);
  ASSERT_EQ(p.screens.size(), 3u);
  EXPECT_TRUE(contains(p.screens[1], "═ HJELP ═"));
  EXPECT_TRUE(contains(p.screens[1], "Tastekoder som gjelder på tekstskjerm"));
  EXPECT_TRUE(contains(p.screens[1], "←/→        - Flytt koordinatmarkør"));
  EXPECT_FALSE(contains(p.screens[2], "HJELP"));
  EXPECT_FALSE(contains(p.screens[2], "KURVANA v2.11"));
  EXPECT_TRUE(contains(p.screens[2], "MENY"));
}

// F3 inside help opens the list over it; the key closing the list closes only the list, the F3 code
// closes help, and the F1 code reaching the menu changes nothing. The screen is then as before.
TEST(Program, FunctionListNestsInsideHelp) {
  ProgramRun p;
  p.host.addKeys({charKey(' '), functionKey(1), functionKey(3), charKey('x'), charKey('a')});
  EXPECT_EQ(p.run(), 0);
  ASSERT_EQ(p.screens.size(), 5u);
  EXPECT_TRUE(contains(p.screens[2], "HJELP"));
  EXPECT_TRUE(contains(p.screens[3], "TILGJENGELIGE FUNKSJONER"));
  EXPECT_TRUE(contains(p.screens[3], "% modulo (rest)"));
  EXPECT_EQ(p.screens[4], p.screens[1]);
  EXPECT_EQ(p.highlighted[4], 0);
}

// F1 inside help opens no second help window: it ends the first one's wait.
TEST(Program, HelpIgnoresItsOwnKey) {
  ProgramRun p;
  p.host.addKeys({charKey(' '), functionKey(1), functionKey(1), charKey('a')});
  EXPECT_EQ(p.run(), 0);
  ASSERT_EQ(p.screens.size(), 4u);
  EXPECT_EQ(p.screens[3], p.screens[1]);
}

// F10 in the menu shows the about window again.
TEST(Program, AboutOnF10) {
  ProgramRun p;
  p.host.addKeys({charKey(' '), functionKey(10), kEsc, charKey('a')});
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(contains(p.screens[2], "KURVANA v2.11"));
  EXPECT_EQ(p.screens[3], p.screens[1]);
}

// A paste of 5000 keys at the menu settles at once: every window it opens on the way plays its
// opening without pausing (the pauses only pace what a typist sees), the program ends in the
// window those keys lead to, and the keys typed after it act at once. The text is a function
// pasted into the menu instead of the edit field: its letters open dialogs, its line ends run
// the menu's entries.
TEST(Program, PasteAtTheMenuSettles) {
  TempDirectory dir;  // the set-up dialog's Return saves the standard set-up
  ProgramRun p;
  std::string text;
  while (text.size() < 5000) text += "sin(x)+cos(x)*x^2-1/x\r";
  text.resize(5000);
  uint64_t paused_before_ms = 0;
  uint64_t paused_during_ms = 0;
  p.host.setKeyWaitCheck([&] {
    p.screens.push_back(screenDump());
    if (p.host.keyWaits() == 1) paused_before_ms = p.host.delayTotalMs();
    if (p.host.keyWaits() == 2) paused_during_ms = p.host.delayTotalMs() - paused_before_ms;
  });
  p.host.addKey(charKey(' '));
  p.host.addPaste(text);
  p.host.addKeys({kEsc, kEsc, charKey('a')});
  EXPECT_EQ(p.run(), 0);
  // The menu's first pause comes before the paste has arrived; typed key by key it was 20 s.
  EXPECT_LE(paused_during_ms, 5u);
  ASSERT_EQ(p.screens.size(), 4u) << "waits: the about window, after the paste, after each Esc";
  EXPECT_TRUE(contains(p.screens[1], "╔═════ REDIGERE STANDARDOPPSETT ═════╗")) << p.screens[1];
  EXPECT_TRUE(contains(p.screens[1], "║ Standardfunksjon    : s(x)         ║")) << p.screens[1];
  EXPECT_TRUE(contains(p.screens[1], "┌─────── FARGER ────────┐")) << p.screens[1];
  EXPECT_FALSE(contains(p.screens[2], "FARGER")) << p.screens[2];
  EXPECT_TRUE(contains(p.screens[3], "═ MENY ═")) << p.screens[3];
}
