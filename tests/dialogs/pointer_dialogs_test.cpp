// The dialogs answering the pointer: the grid picker's click on a cell, its wheel and its ways
// out; the message windows ending on a click as on their key; the shown-functions list toggled
// by a click on a letter; the delete question's J and N. Places are worked out from each window's
// corners as its dialog opens it.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../tui/key_script.h"
#include "dialog_fixture.h"
#include "dialogs/custom_fields.h"
#include "dialogs/edit_function_dialog.h"
#include "dialogs/grid_picker.h"
#include "dialogs/messages.h"
#include "dialogs/selection_dialogs.h"
#include "functions/function_table.h"
#include "tui/click_regions.h"
#include "tui/window.h"

namespace {

// ---- the grid picker --------------------------------------------------------------------------

struct PickerClickCase {
  const char* id;
  int count;
  int16_t left, top, right, bottom;  // the window
  int16_t start;
  const char* script;
  KeyCode key;
  int16_t selected;
};
void PrintTo(const PickerClickCase& c, std::ostream* os) { *os << c.id; }

// Cells of 11 in the colour picker's window (5,5)-(29,14): inside from (6,6) to (28,13), two
// columns (22 cells; column 28 stays free), eight lines; item 2 * line + column, in cells
// x 6..16 and 17..27 of row 6 + line.
// The list of 30 in (5,5)-(29,9) has three lines (rows 6..8); started on item 10 (line 5) it is
// scrolled to show lines 3..5, so row 6 holds items 6 and 7.
// Cells of 5 in (1,3)-(33,6): inside from (2,4), six columns (x 2..31), two lines; of its 7 items
// the second line holds item 6 only (x 2..6 of row 5).
// clang-format off
const PickerClickCase kPickerClicks[] = {
    // id                     n   window         start script                              key selected
    {"click_picks_lilla",     16, 5, 5, 29, 14,  0,  "<Click 20,8>",                       13, 5},
    {"tap_picks_gul",         16, 5, 5, 29, 14,  0,  "<Tap 6,13>",                         13, 14},
    {"free_column_nothing",   16, 5, 5, 29, 14,  3,  "<Click 28,8><Esc>",                  27, 3},
    {"frame_nothing",         16, 5, 5, 29, 14,  3,  "<Click 5,8><Click 17,14><Ret>",      13, 3},
    {"outside_is_esc",        16, 5, 5, 29, 14,  3,  "<Click 40,8>",                       27, 3},
    {"right_button_is_esc",   16, 5, 5, 29, 14,  3,  "<RClick 20,8>",                      27, 3},
    {"wheel_moves_lines",     16, 5, 5, 29, 14,  1,  "<WheelDown 50,20><WheelDown 6,6><WheelUp 6,6><Ret>", 13, 3},
    {"scrolled_list",         30, 5, 5, 29, 9,   10, "<Click 7,6>",                        13, 6},
    {"past_the_last_item",    7,  1, 3, 33, 6,   0,  "<Click 8,5><Click 6,5>",             13, 6},
};
// clang-format on

class PickerClicks : public ::testing::TestWithParam<PickerClickCase> {};

}  // namespace

// A click on a cell that holds an item ends the picker with Return on that item; the free column,
// the frame and cells past the list do nothing; outside the window or the right button is Esc with
// the highlight left where it was; the wheel moves a line.
TEST_P(PickerClicks, EndsOnTheItem) {
  const PickerClickCase& c = GetParam();
  Desktop d;
  constexpr int kCell = 11;
  const int cell = c.count == 7 ? 5 : kCell;
  std::vector<char> items(static_cast<std::size_t>(c.count * cell), '\0');
  for (int i = 0; i < c.count; ++i) items[static_cast<std::size_t>(i * cell)] = static_cast<char>('A' + i % 26);
  int16_t selected = c.start;
  GridPick pick{items.data(), static_cast<int16_t>(c.count), static_cast<int16_t>(cell), c.left, c.top, c.right,
                c.bottom, 0x3F, 0x3E, 0x07, " T ", nullptr, &selected};
  const std::string before = screenDump();
  addScript(d.host, c.script);
  EXPECT_EQ(pickFromGrid(pick), c.key);
  EXPECT_EQ(selected, c.selected);
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(screenDump(), before);
  EXPECT_EQ(clickRegionMark(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointer, PickerClicks, ::testing::ValuesIn(kPickerClicks),
                         [](const ::testing::TestParamInfo<PickerClickCase>& info) { return std::string(info.param.id); });

// ---- message windows --------------------------------------------------------------------------

namespace {

struct MessageClickCase {
  const char* id;
  void (*show)();
  const char* script;
  int waits;  // key waits until the window is gone
};
void PrintTo(const MessageClickCase& c, std::ostream* os) { *os << c.id; }

void showTheError() { showError("Ingen filer funnet"); }

// The error window (2,2)-(35,4) (its text and 17 more), help (8,4)-(71,21), the function list (10,4)-(70,20) and the
// about window (12,5)-(68,20).
const MessageClickCase kMessageClicks[] = {
    {"error_inside", showTheError, "<Click 10,3>", 1},
    {"error_outside", showTheError, "<Click 60,20>", 1},
    {"error_wheel_then_click", showTheError, "<WheelDown 10,3><Tap 3,3>", 2},
    {"help_inside", showHelp, "<Click 40,12>", 1},
    {"help_outside", showHelp, "<Tap 2,24>", 1},
    {"function_list_right_button", showFunctionList, "<RClick 40,12>", 1},
    {"about_inside", showAbout, "<Click 40,12>", 1},
    {"about_after_a_move", showAbout, "<Move 40,12><Click 13,6>", 2},
};

class MessageClicks : public ::testing::TestWithParam<MessageClickCase> {};

}  // namespace

// Each message window ends on a click anywhere (inside or outside it) or a tap, as on the key that
// ends it (Esc for the error window, any key for the others), and gives the desktop back.
TEST_P(MessageClicks, EndOnAClick) {
  const MessageClickCase& c = GetParam();
  Desktop d;
  const std::string before = screenDump();
  addScript(d.host, c.script);
  c.show();
  EXPECT_EQ(d.host.keyWaits(), c.waits);
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(screenDump(), before);
  EXPECT_EQ(openWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointer, MessageClicks, ::testing::ValuesIn(kMessageClicks),
                         [](const ::testing::TestParamInfo<MessageClickCase>& info) { return std::string(info.param.id); });

// ---- the shown-functions list and the delete question -----------------------------------------

// The list's window (3,4)-(76,16) puts a(x) .. h(x) in cells of 9 from column 4 on row 6, i(x) ..
// p(x) on row 7: c is at x 22..30 of row 6, k at x 22..30 of row 7; "Return når ferdig" stands on
// row 14, row 12 is empty. A click on a letter toggles it, one on the empty row does nothing, one on
// the Return line is Return and stores the toggles.
TEST(ShownListClicks, LettersToggleAndTheReturnLineStores) {
  DialogDesktop d;
  uint8_t expected[kFunctionCount] = {};
  std::memcpy(expected, functionTable.shown, sizeof expected);
  expected[2] ^= 1;
  expected[10] ^= 1;
  addScript(d.host, "<Click 22,6><Click 30,7><Click 8,12><Click 60,14>");
  chooseShownFunctions();
  EXPECT_EQ(std::memcmp(functionTable.shown, expected, sizeof expected), 0);
  EXPECT_EQ(d.host.keysLeft(), 0);
}

// A click outside the list's window is Esc: the toggles are dropped.
TEST(ShownListClicks, OutsideIsEscAndDropsTheToggles) {
  DialogDesktop d;
  uint8_t before[kFunctionCount] = {};
  std::memcpy(before, functionTable.shown, sizeof before);
  addScript(d.host, "<Click 22,6><Click 1,1>");
  chooseShownFunctions();
  EXPECT_EQ(std::memcmp(functionTable.shown, before, sizeof before), 0);
}

// The delete question in (20,12)-(60,14) is centred in its 39 inside cells from column 21: its 36
// characters start at column 22, so '(' is at 52, J at 53 and N at 55 on row 13. N keeps the
// functions, J deletes them.
TEST(DeleteQuestionClicks, JAndNAnswer) {
  DialogDesktop d;
  setFunctionText(0, "x");
  addScript(d.host, "<Click 55,13>");
  deleteAllFunctions();
  EXPECT_STREQ(functionTable.functions[0].text, "x");
  addScript(d.host, "<Click 54,13><Click 53,13>");
  deleteAllFunctions();
  EXPECT_STREQ(functionTable.functions[0].text, "");
  EXPECT_EQ(d.host.keysLeft(), 0);
}

// In the edit form (window (10,4)-(70,21), inside from (11,5)) a click on the colour field at
// inside (24,15), screen (34,19), moves there and opens the colour picker; the click does not
// reach the picker's window, and a click on its "gul" cell (6,13) picks colour 14, whose Return
// ends the form (the colour is its last field) and stores the record.
TEST(EditFormClicks, ColourFieldByClicks) {
  DialogDesktop d;
  addScript(d.host, "SIN(x)<Click 40,19><Click 6,13>");
  EXPECT_EQ(editFunction(5), kKeyReturn);
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  EXPECT_EQ(functionTable.functions[5].colour, 14);
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(openWindowCount(), 0);
}
