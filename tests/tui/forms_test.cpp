// Forms: the navigation table as key scripts (which field is edited at each key wait, the ending
// key), Esc keeping the values of fields already left, shown-only fields, redraw-all, custom
// callbacks, the table's limits, forms that cannot run, and a form opened from a hot key inside
// another form's field.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "key_script.h"
#include "platform/video_bios.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/window.h"
#include "tui_fixture.h"

namespace {

// Fields stand in column 12 of window rows 2, 3, 4, ... of a window whose inside starts at (11, 6).
constexpr int kInsideLeft = 11;
constexpr int kInsideTop = 6;

void openFormWindow() { ASSERT_EQ(openWindow(10, 5, 60, 18, 0x3F, 0x3E, " SKJEMA ", 2), 1); }

// Index of the field the cursor stands on (its row), -1 elsewhere.
int fieldUnderCursor() {
  const BiosCursor c = biosGetCursor(0);
  const int row = c.row + 1 - kInsideTop + 1;
  return row - 2;
}

struct NavCase {
  const char* id;
  const char* modes;  // one digit per field: 2 editable, 1 shown only
  int start;
  const char* keys;
  KeyCode key;
  std::vector<int> visits;  // field under the cursor at each key wait
};
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const NavCase kNavCases[] = {
    // Fields: 0 text (5 cells), 1 yes/no, 2 int (5 cells).
    {"return_through_all",   "222", 0, "<Ret>J<Ret>",             13, {0, 1, 2}},
    {"down_off_the_last",    "222", 0, "<Down><Down><Down>",     -80, {0, 1, 2}},
    {"pgup_from_third",      "222", 0, "<Ret><Ret><PgUp><Esc>",   27, {0, 1, 2, 0}},
    {"pgdn_anywhere",        "222", 0, "<Ret><PgDn>",            -81, {0, 1}},
    {"up_on_first_stays",    "222", 0, "<Up><Esc>",               27, {0, 0}},
    {"up_on_second",         "222", 0, "<Ret><Up><Esc>",          27, {0, 1, 0}},
    {"left_on_yes_no_stays", "222", 0, "<Ret><Left><Right>n<Esc>",27, {0, 1, 1, 1, 2}},
    {"right_off_text_field", "222", 0, "<Right><Right><Right><Right><Right><Esc>", 27, {0, 0, 0, 0, 0, 1}},
    {"hot_key_stays",        "222", 0, "<F9><Ret><Esc>",          27, {0, 0, 1}},
    {"start_on_second",      "222", 1, "<Up><Esc>",               27, {1, 0}},
    {"shown_only_skipped",   "212", 0, "<Ret><Up><Esc>",          27, {0, 2, 0}},
    {"shown_only_at_start",  "122", 0, "<Up><Esc>",               27, {1, 1}},
    {"shown_only_at_end",    "221", 0, "<Ret>J",                  13, {0, 1}},
};
// clang-format on

class FormNavigation : public ::testing::TestWithParam<NavCase> {};

// Each key sequence visits the fields in the table's order and ends the form with its key.
TEST_P(FormNavigation, VisitsAndEndsWithKey) {
  const NavCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  openFormWindow();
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
  addScript(host, c.keys);
  EXPECT_EQ(runForm(static_cast<int16_t>(c.start)), c.key);
  EXPECT_EQ(visits, c.visits);
  EXPECT_EQ(host.keysLeft(), 0);
  EXPECT_EQ(formFieldCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, FormNavigation, ::testing::ValuesIn(kNavCases),
                         [](const ::testing::TestParamInfo<NavCase>& info) { return std::string(info.param.id); });

}  // namespace

// All fields are drawn before the first is edited; Esc in the third field keeps the new values
// of the first two and the old value of the third.
TEST(Forms, EscKeepsTheFieldsAlreadyLeft) {
  HeadlessHost host;
  powerOn();
  openFormWindow();
  char text[6] = "abc";
  int16_t yes = 1;
  int16_t number = 42;
  formAddField(2, 2, kFieldEditable, text, FieldText, 5);
  formAddField(2, 3, kFieldEditable, &yes, FieldYesNo, 0);
  formAddField(2, 4, kFieldEditable, &number, FieldInt, 5);
  bool checked = false;
  host.setKeyWaitCheck([&] {
    if (checked) return;
    checked = true;
    EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 1, 5), "abc  ");
    EXPECT_EQ(screenAttr(kInsideLeft + 1, kInsideTop + 1), 0x07);  // inputFieldAttr on cyan
    EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 2, 3), "Ja ");
    EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 3, 5), "   42");
    EXPECT_EQ(screenAttr(kInsideLeft + 1, kInsideTop + 3), 0x3F);
  });
  addScript(host, "<CtrlY>xy<Ret>n<CtrlY>7<Esc>");
  EXPECT_EQ(runForm(0), 27);
  EXPECT_STREQ(text, "xy");
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 1, 5), "xy   ");
  EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 2, 3), "Nei");
  EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 3, 5), "   42");
}

// A form that cannot run ends at once with 0 and reads no key: an empty table, a second runForm,
// only shown-only fields, a field too wide for the window, one outside it, an unknown type and a
// custom field without callbacks.
TEST(Forms, FormsThatCannotRunEndWithZero) {
  HeadlessHost host;
  powerOn();
  openFormWindow();
  const std::vector<uint8_t> empty_screen = textMemorySnapshot();
  EXPECT_EQ(runForm(0), 0);
  EXPECT_TRUE(textMemorySnapshot() == empty_screen);
  EXPECT_EQ(runForm(0), 0);

  char text[200] = "abc";
  int16_t yes = 1;
  struct Layout {
    const char* id;
    int16_t column, row, mode, type, width;
  };
  const Layout layouts[] = {
      {"shown only", 2, 2, kFieldShown, FieldText, 5},  {"too wide", 2, 12, kFieldEditable, FieldText, 150},
      {"right of window", 60, 2, kFieldEditable, FieldYesNo, 0}, {"below window", 2, 13, kFieldEditable, FieldYesNo, 0},
      {"before window", 0, 2, kFieldEditable, FieldYesNo, 0},   {"unknown type", 2, 2, kFieldEditable, 9, 5},
      {"custom without callbacks", 2, 2, kFieldEditable, FieldCustom, 5},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.id);
    formAddField(2, 3, kFieldShown, &yes, FieldYesNo, 0);
    formAddField(l.column, l.row, l.mode, l.type == FieldYesNo ? static_cast<void*>(&yes) : text, l.type, l.width);
    EXPECT_EQ(runForm(0), 0);
    EXPECT_EQ(formFieldCount(), 0);
  }
  EXPECT_EQ(host.keyWaits(), 0);
  EXPECT_EQ(screenText(kInsideLeft + 1, kInsideTop + 2, 3), "Ja ");  // shown-only fields are drawn
}

// The table holds 99 fields: the hundredth is refused, and a form of 99 runs through them all.
TEST(Forms, AtMost99Fields) {
  HeadlessHost host;
  powerOn();
  int16_t values[kFormMaxFields] = {};
  for (int i = 0; i < kFormMaxFields; ++i)
    EXPECT_EQ(formAddField(1, static_cast<int16_t>(1 + i % 20), kFieldEditable, &values[i], FieldYesNo, 0), 1);
  int16_t extra = 0;
  EXPECT_EQ(formAddField(1, 1, kFieldEditable, &extra, FieldYesNo, 0), 0);
  EXPECT_EQ(formFieldCount(), kFormMaxFields);
  for (int i = 0; i < kFormMaxFields; ++i) addScript(host, "J");
  EXPECT_EQ(runForm(0), 13);
  for (int16_t v : values) EXPECT_EQ(v, 1);
}

namespace {

int16_t g_outerSecond = 5;
int16_t g_innerValue = 0;
KeyCode g_innerResult = 0;

// A hot-key dialog with a window and a form of its own, as F4 and F5 have: its field stands in
// screen row 2.
void nestedFormHotKey() {
  if (openWindow(40, 1, 70, 4, 0x3F, 0x3E, " INDRE ", 2) == 0) return;
  formAddField(2, 1, kFieldEditable, &g_innerValue, FieldYesNo, 0);
  g_innerResult = runForm(0);
  closeWindow();
}

void changeSecondFieldHotKey() { g_outerSecond = 9; }

struct CustomCall {
  void* value = nullptr;
  int16_t width = 0;
  uint8_t attr = 0;
  int16_t leave = 0;
  int16_t endingKeys = -1;
};
CustomCall g_customCall;
int g_customDisplays = 0;

}  // namespace

// A form run from a hot key inside a field of another form leaves the outer form's fields as
// they were: the outer form goes on to its second field afterwards.
TEST(Forms, FormInsideAHotKeyLeavesTheOuterForm) {
  HeadlessHost host;
  powerOn();
  openFormWindow();
  setHotKey(4, nestedFormHotKey);
  char text[6] = "abc";
  int16_t second = 0;
  formAddField(2, 2, kFieldEditable, text, FieldText, 5);
  formAddField(2, 3, kFieldEditable, &second, FieldYesNo, 0);
  std::vector<int> visits;
  host.setKeyWaitCheck([&] { visits.push_back(fieldUnderCursor()); });
  addScript(host, "<F4>J<Ret>J");
  EXPECT_EQ(runForm(0), 13);
  EXPECT_EQ(g_innerResult, 13);
  EXPECT_EQ(g_innerValue, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(visits, (std::vector<int>{0, -5, 0, 1}));  // -5: the inner field, in screen row 2
}

// With redraw-all on, every editable field is drawn again before each field is edited, so a value
// changed by a hot key shows at once; with it off (as the program runs) it shows when reached.
TEST(Forms, RedrawAll) {
  for (int16_t redraw : {1, 0}) {
    SCOPED_TRACE(redraw);
    HeadlessHost host;
    powerOn();
    openFormWindow();
    formSetRedrawAll(redraw);
    setHotKey(5, changeSecondFieldHotKey);
    g_outerSecond = 5;
    int16_t first = 1;
    formAddField(2, 2, kFieldEditable, &first, FieldYesNo, 0);
    formAddField(2, 3, kFieldEditable, &g_outerSecond, FieldInt, 3);
    formAddField(2, 4, kFieldEditable, &first, FieldYesNo, 0);
    std::vector<std::string> second;
    host.setKeyWaitCheck([&] { second.push_back(screenText(kInsideLeft + 1, kInsideTop + 2, 3)); });
    addScript(host, "<F5><Ret><Ret><Esc>");
    EXPECT_EQ(runForm(0), 27);
    ASSERT_EQ(second.size(), 4u);
    // F5 in the first field changes the second field's value; the first field is then edited
    // again (its key moves nowhere), and only redraw-all draws the second field before that.
    EXPECT_EQ(second[0], "  5");
    EXPECT_EQ(second[1], redraw != 0 ? "  9" : "  5");
    EXPECT_EQ(second[2], "  9");  // reached: its editor shows the value it edits
  }
}

// Custom fields are drawn and edited through the installed callbacks, with the field's width,
// the input-field attribute, leave-at-edges 1 and no ending function keys.
TEST(Forms, CustomFieldCallbacks) {
  HeadlessHost host;
  powerOn();
  openFormWindow();
  g_customDisplays = 0;
  formSetCustomType(
      [](void* value, int16_t width, uint8_t attr, int16_t leave, int16_t endingKeys) -> KeyCode {
        g_customCall = CustomCall{value, width, attr, leave, endingKeys};
        return readKey();
      },
      [](const void*, int16_t) { ++g_customDisplays; });
  double value = 1.5;
  formAddField(2, 2, kFieldEditable, &value, FieldCustom, 10);
  addScript(host, "<Ret>");
  EXPECT_EQ(runForm(0), 13);
  EXPECT_EQ(g_customCall.value, &value);
  EXPECT_EQ(g_customCall.width, 10);
  EXPECT_EQ(g_customCall.attr, 0x07);
  EXPECT_EQ(g_customCall.leave, 1);
  EXPECT_EQ(g_customCall.endingKeys, 0);
  EXPECT_EQ(g_customDisplays, 2);  // drawn at the start and, redraw-all being on, before editing
}
