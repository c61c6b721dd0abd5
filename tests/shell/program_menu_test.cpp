// The whole program on the headless host: start-up, and the main menu's bar moved and run by
// letters, arrows and the other keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dialogs/file_fixture.h"
#include "functions/function_table.h"
#include "host/headless/headless_host.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/video_bios.h"
#include "program_run.h"
#include "shell/kurvana_main.h"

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

namespace {

struct MenuCase {
  const char* id;
  std::vector<uint16_t> keys;  // pressed in the menu, after the about window is closed
  int expected;                // entry highlighted at the next key wait in the menu
  std::vector<uint16_t> leave_action = {};  // keys that end the action the last key started
};

class MenuNavigation : public ::testing::TestWithParam<MenuCase> {};

}  // namespace

// Letters, arrows, Home/End and PgUp/PgDn move the bar without wrapping; Esc and other keys do
// nothing; after an action the menu reopens on the entry that ran.
TEST_P(MenuNavigation, BarEndsOnEntry) {
  const MenuCase& c = GetParam();
  TempDirectory dir;  // the load dialog searches the current directory
  ProgramRun p;
  p.host.addKey(charKey(' '));
  for (const uint16_t k : c.keys) p.host.addKey(k);
  for (const uint16_t k : c.leave_action) p.host.addKey(k);
  p.host.addKey(charKey('a'));
  EXPECT_EQ(p.run(), 0);
  const std::size_t menu_wait = c.keys.size() + c.leave_action.size() + 1;
  ASSERT_GE(p.highlighted.size(), menu_wait + 1);
  EXPECT_EQ(p.highlighted[menu_wait], c.expected) << p.screens[menu_wait];
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuNavigation,
    ::testing::Values(
        MenuCase{"up_at_top", {scanKey(kScanUp)}, 0},
        MenuCase{"down_twice", {scanKey(kScanDown), scanKey(kScanDown)}, 2},
        MenuCase{"down_past_end", {scanKey(kScanEnd), scanKey(kScanDown)}, 6},
        MenuCase{"end_then_home", {scanKey(kScanEnd), scanKey(kScanHome)}, 0},
        MenuCase{"pgdn", {scanKey(kScanPgDn)}, 6},
        MenuCase{"pgdn_pgup", {scanKey(kScanPgDn), scanKey(kScanPgUp)}, 0},
        MenuCase{"esc_ignored", {scanKey(kScanDown), kEsc}, 1},
        MenuCase{"other_letter_ignored", {charKey('x'), charKey('1')}, 0},
        MenuCase{"letter_g_runs_graph", {charKey('g')}, 1, {kEsc}},  // Esc leaves the graph screen
        MenuCase{"capital_O_runs_setup", {charKey('O')}, 5, {kEsc}},
        MenuCase{"return_runs_selected", {scanKey(kScanDown), scanKey(kScanDown), kReturn}, 2, {kEsc}},
        MenuCase{"unbound_f6", {functionKey(6)}, 0},
        MenuCase{"bound_f2_matches_no_entry", {scanKey(kScanDown), functionKey(2)}, 1, {kEsc}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.id); });
