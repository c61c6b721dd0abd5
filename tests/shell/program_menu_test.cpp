// The whole program on the headless host: the main menu's bar moved and run by letters, arrows
// and the other keys, and the entry it stands on when the menu opens again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../dialogs/file_fixture.h"
#include "platform/pc_keys.h"
#include "program_run.h"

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
