// The pointer on the toolkit's screens: click regions as readKey answers them (the top window's
// only, later over earlier, the wheel, never a hot key), the form moving to a clicked field and
// stepping a choice field, the line editor's cursor under the click, the J/N prompt's letters,
// and Esc for a click outside the window or the right button. Every place is worked out from the
// window layout of the test.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "key_script.h"
#include "platform/dos.h"
#include "platform/video_bios.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/line_editor.h"
#include "tui/typed_fields.h"
#include "tui/window.h"
#include "tui_fixture.h"
#include "typed_fields_fixture.h"

namespace {

// ---- readKey and the region stack -------------------------------------------------------------

int g_hotKeyRuns = 0;
void countHotKey() { ++g_hotKeyRuns; }

}  // namespace

// Only the top window's regions answer: a click on a region of the window below, outside the top
// one, is Esc; once the top window is closed the region answers again; with no window open a click
// on no region does nothing and the wait goes on to the next key.
TEST(ClickRegions, OnlyTheTopWindowsRegionsAnswer) {
  HeadlessHost host;
  powerOn();
  ASSERT_EQ(openWindow(10, 5, 60, 18, 0x3F, 0x3E, "", kFrameDouble), 1);
  addClickRegion(12, 7, 20, 7, 'x');
  ASSERT_EQ(openWindow(30, 10, 50, 14, 0x3F, 0x3E, "", kFrameDouble), 1);
  addScript(host, "<Click 15,7>");
  EXPECT_EQ(readKey(), kKeyEsc);
  closeWindow();
  addScript(host, "<Click 15,7><Click 21,7><Click 5,3>");
  EXPECT_EQ(readKey(), 'x');
  EXPECT_EQ(readKey(), kKeyEsc);  // (21, 7), beside the region inside the window, did nothing
  closeWindow();
  addScript(host, "<Click 15,7>q");
  const int waits = host.keyWaits();
  EXPECT_EQ(readKey(), 'q');
  EXPECT_EQ(host.keyWaits() - waits, 2);
  EXPECT_EQ(clickRegionMark(), 0);  // each close took its window's regions away
}

// A region added later covers an earlier one until it is dropped; the wheel answers only over a
// region with a wheel key; moves, releases and the middle button mean nothing.
TEST(ClickRegions, LaterRegionsCoverEarlierOnesAndTheWheelNeedsARegion) {
  HeadlessHost host;
  powerOn();
  addClickRegion(1, 1, 40, 25, 'a', kKeyUp, kKeyDown);
  const int16_t mark = clickRegionMark();
  addClickRegion(10, 10, 20, 10, 'b');
  addScript(host, "<Move 15,10><MClick 15,10><Click 15,10><Click 21,10><WheelUp 15,10><WheelDown 50,10><WheelDown 5,5>");
  EXPECT_EQ(readKey(), 'b');
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(readKey(), kKeyUp);  // the later region has no wheel keys: the earlier one's
  EXPECT_EQ(readKey(), kKeyDown);  // (50, 10) is over no region: only (5, 5) answers
  dropClickRegions(mark);
  addScript(host, "<Click 15,10>");
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(host.keysLeft(), 0);
}

// A click gives the key of its region without running that key's hot-key handler; the key
// itself still runs it. The right button is Esc anywhere, a tap is a click.
TEST(ClickRegions, AClickIsNeverAHotKey) {
  HeadlessHost host;
  powerOn();
  g_hotKeyRuns = 0;
  setHotKey(1, countHotKey);
  addClickRegion(1, 1, 80, 25, kKeyF1);
  addScript(host, "<Click 3,3><Tap 4,4><F1><RClick 3,3>");
  EXPECT_EQ(readKey(), kKeyF1);
  EXPECT_EQ(readKey(), kKeyF1);
  EXPECT_EQ(g_hotKeyRuns, 0);
  EXPECT_EQ(readKey(), kKeyF1);
  EXPECT_EQ(g_hotKeyRuns, 1);
  EXPECT_EQ(readKey(), kKeyEsc);
}

// The toolkit's reset forgets every region and the click held for a polling screen: after it a
// click on the old region does nothing.
TEST(ClickRegions, TheToolkitResetForgetsThem) {
  HeadlessHost host;
  powerOn();
  addClickRegion(1, 1, 80, 25, 'x');
  addScript(host, "<Click 3,3>");
  dosIdle();  // the click arrives
  EXPECT_TRUE(clickKeyWaiting());
  resetToolkit();
  EXPECT_EQ(clickRegionMark(), 0);
  EXPECT_FALSE(clickKeyWaiting());
  addScript(host, "<Click 3,3>y");
  EXPECT_EQ(readKey(), 'y');
}

// ---- forms ------------------------------------------------------------------------------------

namespace {

// The form of the navigation tests: window (10,5)-(60,18), inside from (11,6); field k at window
// cell (2, 2 + k), screen cell (12, 7 + k): 0 text of 5 cells (12..16), 1 yes/no "Ja "/"Nei"
// (12..14), 2 int of 5 cells (12..16). The rows count from the inside's top row 6.
constexpr int kInsideTop = 6;

int fieldUnderCursor() {
  const BiosCursor c = biosGetCursor(0);
  return static_cast<int>(c.row) + 1 - kInsideTop - 1;
}

struct FormClickCase {
  const char* id;
  const char* modes;  // one digit per field: 2 editable, 1 shown only
  const char* script;
  KeyCode key;
  std::vector<int> visits;  // field under the cursor at each key wait
  int16_t yes;              // the yes/no field's value afterwards (it starts at 1)
};
void PrintTo(const FormClickCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const FormClickCase kFormClicks[] = {
    // id                        modes  script                              key  visits        yes
    {"click_on_third",           "222", "<Click 13,9><Esc>",                27, {0, 2},       1},
    {"tap_on_third",             "222", "<Tap 16,9><Esc>",                  27, {0, 2},       1},
    {"click_back_to_first",      "222", "<Ret>J<Click 16,7><Esc>",          27, {0, 1, 2, 0}, 1},
    {"click_on_the_choice_steps","222", "<Ret><Click 14,8><Esc>",           27, {0, 1, 2},    0},
    {"click_choice_from_first",  "222", "<Click 12,8><Esc>",                27, {0, 2},       0},
    {"click_choice_twice",       "222", "<Click 12,8><Tap 14,8><Esc>",      27, {0, 2, 2},    1},
    {"click_beside_the_choice",  "222", "<Click 15,8><Esc>",                27, {0, 0},       1},
    {"beside_a_field_nothing",   "222", "<Click 17,7><Click 15,8><Esc>",    27, {0, 0, 0},    1},
    {"shown_only_not_a_target",  "212", "<Click 12,8><Esc>",                27, {0, 0},       1},
    {"outside_the_window_is_esc","222", "<Ret><Click 5,3>",                 27, {0, 1},       1},
    {"right_button_is_esc",      "222", "<Ret><Ret><RClick 14,9>",          27, {0, 1, 2},    1},
    {"wheel_does_nothing",       "222", "<WheelDown 12,7><WheelUp 12,7><Esc>", 27, {0, 0, 0}, 1},
    {"middle_and_move_nothing",  "222", "<MClick 12,9><Move 12,9><Esc>",    27, {0, 0, 0},    1},
};
// clang-format on

class FormClicks : public ::testing::TestWithParam<FormClickCase> {};

}  // namespace

// A click on an editable field moves the form there from any field, a click on the choice field's
// answer steps it, current or not (and moves on as its letter does), a click beside the fields
// does nothing, and a click outside the window or the right button is Esc.
TEST_P(FormClicks, VisitsAndEnds) {
  const FormClickCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  ASSERT_EQ(openWindow(10, 5, 60, 18, 0x3F, 0x3E, " SKJEMA ", 2), 1);
  char text[6] = "abc";
  int16_t yes = 1;
  int16_t number = 42;
  void* values[3] = {text, &yes, &number};
  const int16_t types[3] = {FieldText, FieldYesNo, FieldInt};
  const int16_t widths[3] = {5, 0, 5};
  for (int i = 0; i < 3; ++i)
    formAddField(2, static_cast<int16_t>(2 + i), static_cast<int16_t>(c.modes[i] - '0'), values[i], types[i], widths[i]);
  std::vector<int> visits;
  host.setKeyWaitCheck([&] { visits.push_back(fieldUnderCursor()); });
  addScript(host, c.script);
  EXPECT_EQ(runForm(0), c.key);
  EXPECT_EQ(visits, c.visits);
  EXPECT_EQ(yes, c.yes);
  EXPECT_EQ(host.keysLeft(), 0);
  EXPECT_EQ(clickRegionMark(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointer, FormClicks, ::testing::ValuesIn(kFormClicks),
                         [](const ::testing::TestParamInfo<FormClickCase>& info) { return std::string(info.param.id); });

// A field left by a click keeps what was typed into it, as one left with Down does, and the
// number field clicked into is edited from the cell under that same click.
TEST(FormClicks, TheFieldLeftKeepsItsText) {
  HeadlessHost host;
  powerOn();
  ASSERT_EQ(openWindow(10, 5, 60, 18, 0x3F, 0x3E, " SKJEMA ", 2), 1);
  char text[6] = "abc";
  int16_t number = 42;
  formAddField(2, 2, kFieldEditable, text, FieldText, 5);
  formAddField(2, 3, kFieldEditable, &number, FieldInt, 5);
  // The number shows as "   42" in cells 12..16 of row 8; the click puts the cursor on the 4
  // (cell 15), Del takes it and "1" goes in its place: "   12".
  std::vector<int> columns;
  host.setKeyWaitCheck([&] { columns.push_back(biosGetCursor(0).column + 1); });
  addScript(host, "xy<Click 15,8><Del>1<Ret>");
  EXPECT_EQ(runForm(0), kKeyReturn);
  EXPECT_STREQ(text, "xyabc");
  EXPECT_EQ(number, 12);
  EXPECT_EQ(columns, (std::vector<int>{12, 13, 14, 15, 15, 16}));
}

// ---- the line editor --------------------------------------------------------------------------

namespace {

// The field of every case: window (4,2)-(45,13), inside (5,3)-(44,12); field from window cell
// (21,2), which is screen cell (25,4); 20 cells to the window's right edge, so wider fields wrap
// under the first cell onto row 5.
constexpr int kFieldX = 25;
constexpr int kFieldY = 4;
constexpr int kRowWidth = 20;

int cursorPosition() {
  const BiosCursor c = biosGetCursor(0);
  return (c.column + 1 - kFieldX) + (c.row + 1 - kFieldY) * kRowWidth;
}

struct EditorClickCase {
  const char* id;
  const char* start;
  int width;
  int leave;
  const char* script;
  KeyCode key;
  const char* text;
  std::vector<int> cursor;  // field position at each key wait
};
void PrintTo(const EditorClickCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const EditorClickCase kEditorClicks[] = {
    // id                      start     w   lv script                  key text                            cursor
    {"click_on_a_character",   "abcdef", 10, 0, "<Click 28,4>X<Ret>",   13, "abcXdef",                      {0, 3, 4}},
    {"click_past_the_text",    "ab",     10, 0, "<Click 31,4>X<Ret>",   13, "ab    X",                      {0, 6, 7}},
    {"click_on_the_second_row","",       30, 0, "<Click 27,5>Y<Ret>",   13, "                      Y",      {0, 22, 23}},
    {"last_row_past_the_end",  "",       25, 0, "<Click 40,5>Z",        13, "                        Z",    {0, 24}},
    {"first_cell",             "abc",    10, 0, "<End><Click 25,4>Q<Ret>", 13, "Qabc",                      {0, 3, 0, 1}},
    {"beside_the_field",       "abc",    10, 0, "<Click 35,4><Ret>",    13, "abc",                          {0, 0}},
    {"beside_with_leave",      "abc",    10, 1, "<Click 35,4><Ret>",    13, "abc",                          {0, 0}},
    {"outside_the_window",     "abc",    10, 0, "<Del><Click 2,2>",     27, "abc",                          {0, 0}},
    {"right_button",           "abc",    10, 1, "x<RClick 26,4>",       27, "abc",                          {0, 1}},
};
// clang-format on

class EditorClicks : public ::testing::TestWithParam<EditorClickCase> {};

}  // namespace

// A click on the field puts the cursor on the character under it (a click past the last cell of
// a partly filled last row on the field's last cell); beside the field a click does nothing;
// outside the window, or with the right button, it is Esc.
TEST_P(EditorClicks, CursorUnderTheClick) {
  const EditorClickCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  setInsertMode(1);
  ASSERT_EQ(openWindow(4, 2, 45, 13, 0x1F, 0x1E, "", kFrameDouble), 1);
  conGoto(21, 2);
  std::vector<int> cursor;
  host.setKeyWaitCheck([&] { cursor.push_back(cursorPosition()); });
  addScript(host, c.script);
  std::vector<char> buffer(static_cast<std::size_t>(c.width) + 1, '\0');
  std::memcpy(buffer.data(), c.start, std::strlen(c.start));
  EXPECT_EQ(editLine(buffer.data(), static_cast<int16_t>(c.width), 0x70, static_cast<int16_t>(c.leave), 0), c.key);
  EXPECT_EQ(std::string(buffer.data()), c.text);
  EXPECT_EQ(cursor, c.cursor);
  EXPECT_EQ(host.keysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointer, EditorClicks, ::testing::ValuesIn(kEditorClicks),
                         [](const ::testing::TestParamInfo<EditorClickCase>& info) { return std::string(info.param.id); });

// ---- prompts and choosers ---------------------------------------------------------------------

namespace {

struct PromptClickCase {
  const char* id;
  const char* script;
  KeyCode key;
  const char* shown;  // the three cells at the cursor afterwards
};
void PrintTo(const PromptClickCase& c, std::ostream* os) { *os << c.id; }

// The question of the overwrite window: window (10,7)-(51,9), inside from column 11 on row 8;
// " Filen eksisterer. Overskriv? (J/N) " puts '(' 30 cells in, at column 41: J at 42, '/' at
// 43, N at 44, ')' at 45; the cursor waits at 47.
const PromptClickCase kPromptClicks[] = {
    {"click_on_j", "<Click 42,8>", 'J', "Ja "},
    {"tap_on_n", "<Tap 44,8>", 'N', "Nei"},
    {"slash_then_key", "<Click 43,8><Click 45,8>n", 'N', "Nei"},
    {"outside_is_esc", "<Click 9,8>", kKeyEsc, "   "},
    {"right_button_on_j", "<RClick 42,8>", kKeyEsc, "   "},
};

class PromptClicks : public ::testing::TestWithParam<PromptClickCase> {};

}  // namespace

// A click on the J or N of the question answers it as the letter does; the other cells of the
// question do nothing; a click outside the window or the right button is Esc.
TEST_P(PromptClicks, AnswersAsItsLetter) {
  const PromptClickCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  ASSERT_EQ(openWindow(10, 7, 51, 9, 0x3F, 0x3E, " VERIFISERING ", kFrameDouble), 1);
  conPutString(" Filen eksisterer. Overskriv? (J/N) ");
  ASSERT_EQ(conWhereX() + 10, 47);
  addScript(host, c.script);
  EXPECT_EQ(askYesNo(0, 0), c.key);
  EXPECT_EQ(screenText(47, 8, 3), c.shown);
  EXPECT_EQ(host.keysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointer, PromptClicks, ::testing::ValuesIn(kPromptClicks),
                         [](const ::testing::TestParamInfo<PromptClickCase>& info) { return std::string(info.param.id); });

// A click on a chooser's answer (cells 10.. of row 5, as wide as the answer) steps it to the other
// one; a click beside it does nothing.
TEST(ChooserClicks, AClickOnTheAnswerStepsIt) {
  HeadlessHost host;
  powerOn();
  placeField();
  addScript(host, "<Click 12,5>");
  EXPECT_EQ(chooseYesNo(0, 0, 'J'), 'N');
  placeField();
  addScript(host, "<Click 10,5>");
  EXPECT_EQ(chooseYesNo(0, 0, 'N'), 'J');
  placeField();
  addScript(host, "<Click 16,5><Click 15,5>");
  EXPECT_EQ(chooseMaleFemale(0, 0, 'M'), 'K');
  EXPECT_EQ(screenText(10, 5, 6), "Kvinne");
  EXPECT_EQ(host.keysLeft(), 0);
}
