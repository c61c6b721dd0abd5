// The whole program on the headless host: the hot-key windows over the about window and the
// menu, help, the function list inside it and the about window again, and the keys that close them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "program_run.h"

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
