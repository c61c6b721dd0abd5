// The whole program on the headless host: start-up, the main menu, the hot-key windows over it,
// and every way out with its exit code and the text mode it leaves behind.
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
#include "shell/kurvana_main.h"

namespace {

constexpr uint16_t kReturn = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;

// Runs the program on a fresh PC and keeps what the screen showed at every key wait.
struct ProgramRun {
  HeadlessHost host;
  std::vector<std::string> screens;      // UTF-8 dump at each key wait
  std::vector<int> highlighted;          // menu entry under the bar at each key wait, -1: none
  explicit ProgramRun(Adapter adapter = Adapter::Vga, uint16_t mode = 3) {
    machineReset(MachineConfig{adapter, mode});
    host.setKeyWaitCheck([this] {
      screens.push_back(screenDump());
      highlighted.push_back(highlightedEntry());
    });
  }
  // The menu's entries stand on screen rows 7 to 13 from column 7; the bar is black on cyan.
  static int highlightedEntry() {
    for (int entry = 0; entry < 7; ++entry)
      if (screenAttr(7, 7 + entry) == 0x30 && screenAttr(22, 7 + entry) == 0x30) return entry;
    return -1;
  }
  int run() { return kurvanaMain(); }
};

bool contains(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

}  // namespace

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

namespace {

struct ExitCase {
  const char* id;
  Adapter adapter;
  uint16_t start_mode;
  uint16_t running_columns;  // while the menu is shown
  uint8_t running_mode;
  uint16_t final_columns;    // after the program has ended
  uint8_t final_rows_byte;
  int16_t menu_frame_attr;   // colour column or monochrome column
};

class ExitPaths : public ::testing::TestWithParam<ExitCase> {};

}  // namespace

// "AVSLUTTE" ends with 0 and gives back the start-up text mode, cleared in light grey, cursor shown;
// 40-column and 43/50-line starts run in 80x25; mode 7 uses the monochrome colours; the set-up
// holds the detected driver and mode. One case per adapter the program accepts.
TEST_P(ExitPaths, NormalEndRestoresStartMode) {
  const ExitCase& c = GetParam();
  ProgramRun p(c.adapter, c.start_mode);
  int checked = 0;
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    EXPECT_EQ(biosWord(kBiosColumns), c.running_columns);
    EXPECT_EQ(biosByte(kBiosVideoMode), c.running_mode);
    EXPECT_EQ(biosWord(kBiosPageSize), 4096);
    EXPECT_EQ(screenAttr(5, 5), c.menu_frame_attr);
    EXPECT_EQ(standardSetup.graphDriver, adapterProfile(c.adapter).driver);  // as detected
    EXPECT_EQ(standardSetup.graphMode, adapterProfile(c.adapter).best_mode);
    ++checked;
  });
  p.host.addKeys({charKey(' '), charKey('a')});
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(biosByte(kBiosVideoMode), c.start_mode & 0xFF);
  EXPECT_EQ(biosWord(kBiosColumns), c.final_columns);
  EXPECT_EQ(biosByte(kBiosRows), c.final_rows_byte);
  EXPECT_EQ(screenChar(1, 1), ' ');
  EXPECT_EQ(screenAttr(1, 1), 0x07);
  EXPECT_EQ(biosGetCursor(0).start_line & 0x20, 0);  // cursor shown
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, ExitPaths,
    ::testing::Values(ExitCase{"vga_mode3", Adapter::Vga, 3, 80, 3, 80, 24, 0x1F},
                      ExitCase{"vga_40_columns", Adapter::Vga, 1, 80, 3, 40, 24, 0x1F},
                      ExitCase{"vga_50_lines", Adapter::Vga, 0x103, 80, 3, 80, 49, 0x1F},
                      ExitCase{"ega_43_lines", Adapter::Ega, 0x103, 80, 3, 80, 42, 0x1F},
                      ExitCase{"cga_grey_40", Adapter::Cga, 0, 80, 2, 40, 24, 0x07},
                      ExitCase{"hercules_mono", Adapter::Hercules, 7, 80, 7, 80, 24, 0x07},
                      ExitCase{"ega_mono", Adapter::EgaMono, 7, 80, 7, 80, 24, 0x07},
                      ExitCase{"ega_mono_43_lines", Adapter::EgaMono, 0x107, 80, 7, 80, 42, 0x07},
                      ExitCase{"ega64_mode3", Adapter::Ega64, 3, 80, 3, 80, 24, 0x1F},
                      ExitCase{"mcga_40_columns", Adapter::Mcga, 1, 80, 3, 40, 24, 0x1F},
                      ExitCase{"vga_40_columns_50_lines", Adapter::Vga, 0x101, 80, 3, 40, 49, 0x1F}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.id); });

namespace {

// Runs the program in a child process that prints the final text screen when it exits.
void runAndDumpAtExit(Adapter adapter) {
  HeadlessHost host;
  machineReset(MachineConfig{adapter, 3});
  host.setExitHook([](int) { fprintf(stderr, "%s", screenDump().c_str()); });
  kurvanaMain();
}

}  // namespace

// Adapters the graph screen cannot drive end with 255 and the two-line message on a cleared screen.
TEST(ProgramDeathTest, UnsupportedAdaptersStopWith255) {
  for (Adapter a : {Adapter::Ibm8514, Adapter::Att, Adapter::Pc3270}) {
    EXPECT_EXIT(runAndDumpAtExit(a), ::testing::ExitedWithCode(255),
                "Feil: Programmet virker bare med et av f.*lgende skjermkort:[ ]*\n"
                "      Hercules, CGA, MCGA, EGA, VGA")
        << adapterProfile(a).name;
  }
}

// With no adapter at all, detection fails and the graphics failure message ends the program.
TEST(ProgramDeathTest, NoAdapterStopsThroughGraphicsFailure) {
  EXPECT_EXIT(runAndDumpAtExit(Adapter::None), ::testing::ExitedWithCode(255), "KURVANA avbrutt\\. --> ");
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
