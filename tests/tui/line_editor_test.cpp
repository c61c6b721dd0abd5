// The line editor: every row of its key table as key scripts (ending key, text, cursor), the
// field's drawing and colours, the caller's state given back, fields that do not fit, the cursor
// shape of each mode and the mode text.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "key_script.h"
#include "platform/video_bios.h"
#include "tui/keyboard.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui_fixture.h"

namespace {

// The field of every case: window (5,3)-(44,12), field from window cell (21,2), which is screen
// cell (25,4); 20 cells to the window's right edge, so wider fields wrap under the first cell.
constexpr int kFieldX = 25;
constexpr int kFieldY = 4;
constexpr int kRowWidth = 20;
constexpr uint8_t kCallerAttr = 0x1F;
constexpr uint8_t kEditAttr = 0x70;

// Field position of the hardware cursor.
int cursorPosition() {
  const BiosCursor c = biosGetCursor(0);
  return (c.column + 1 - kFieldX) + (c.row + 1 - kFieldY) * kRowWidth;
}

struct EditCase {
  const char* id;
  const char* start;
  int width;
  int leave;
  int endingKeys;
  int insert;
  const char* keys;
  KeyCode key;       // ending key
  const char* text;  // text afterwards
  int cursor;        // field position at the last key wait (before the last key)
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const EditCase kEditCases[] = {
    // id                         start      w   lv n  ins keys                          key  text          cursor
    {"return_at_once",            "abc",     10, 0, 0, 1, "<Ret>",                        13, "abc",          0},
    {"insert_at_start",           "abc",     10, 0, 0, 1, "x<Ret>",                       13, "xabc",         1},
    {"replace_at_start",          "abc",     10, 0, 0, 0, "x<Ret>",                       13, "xbc",          1},
    {"typing_last_position_ends", "abcd",    5,  0, 0, 1, "<End>e",                       13, "abcde",        4},
    {"esc_brings_start_back",     "abc",     10, 0, 0, 1, "<Del>xyz<Esc>",                27, "abc",          3},
    {"esc_without_trailing_blanks","ab  ",   10, 0, 0, 1, "q<Esc>",                       27, "ab",           1},
    {"trailing_blanks_cut",       "ab  ",    10, 0, 0, 1, "<Ret>",                        13, "ab",           0},
    {"all_blank_comes_back_empty","    ",    10, 0, 0, 1, "<Ret>",                        13, "",             0},
    {"leave_left_at_start_is_up", "abc",     10, 1, 0, 1, "<Left>",                      -72, "abc",          0},
    {"leave_right_at_end_is_down","abc",     3,  1, 0, 1, "<Right><Right><Right>",       -80, "abc",          2},
    {"leave_up_on_first_row",     "abc",     10, 1, 0, 1, "<Right><Up>",                 -72, "abc",          1},
    {"leave_pgdn",                "abc",     10, 1, 0, 1, "<PgDn>",                      -81, "abc",          0},
    {"leave_other_function_key",  "abc",     10, 1, 0, 1, "<F7>",                        -65, "abc",          0},
    {"stay_left_at_start",        "abc",     10, 0, 0, 1, "<Left><Ret>",                  13, "abc",          0},
    {"stay_right_at_end",         "abc",     3,  0, 0, 1, "<Right><Right><Right><Ret>",   13, "abc",          2},
    {"stay_up_pgdn_shiftf1",      "abc",     10, 0, 0, 1, "<Up><PgDn><ShiftF1><Ret>",     13, "abc",          0},
    {"f2_ignored_without_n",      "abc",     10, 0, 0, 1, "<F2><Ret>",                    13, "abc",          0},
    {"f2_ends_with_n2",           "abc",     10, 0, 2, 1, "<F2>",                        -60, "abc",          0},
    {"f3_ignored_with_n2",        "abc",     10, 0, 2, 1, "<F3><Ret>",                    13, "abc",          0},
    {"wrap_down_by_row_width",    "",        30, 0, 0, 1, "<Right><Right><Right><Right><Right><Down>Z<Ret>",
                                                                                           13, "                         Z", 26},
    {"wrap_down_impossible",      "",        30, 1, 0, 1, "<End><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>"
                                                           "<Right><Right><Right><Right><Right><Down>",
                                                                                          -80, "",           15},
    {"wrap_up_by_row_width",      "abcdefghijklmnopqrstuvwxyz", 30, 0, 0, 0,
                                             "<End><Up>-<Ret>",                            13, "abcdef-hijklmnopqrstuvwxyz", 7},
    {"backspace_at_start",        "abc",     10, 0, 0, 1, "<BS><Ret>",                    13, "abc",          0},
    {"backspace_deletes_left",    "abc",     10, 0, 0, 1, "<End><BS><Ret>",               13, "ab",           2},
    {"backspace_behind_end_moves","abc",     10, 0, 0, 1, "<End><Right><BS>x<Ret>",       13, "abcx",         4},
    {"del_at_cursor",             "abc",     10, 0, 0, 1, "<Right><Del><Ret>",            13, "ac",           1},
    {"del_behind_end",            "abc",     10, 0, 0, 1, "<End><Del><Ret>",              13, "abc",          3},
    {"insert_full_drops_last",    "abcde",   5,  0, 0, 1, "<Right><Right><Right>x<Ret>",  13, "abcxd",        4},
    {"replace_behind_end_keeps_gap","ab",    10, 0, 0, 0, "<End><Right><Right>z<Ret>",    13, "ab  z",        5},
    {"ctrl_y_clears",             "abc",     10, 0, 0, 1, "<Right><CtrlY>z<Ret>",         13, "z",            1},
    {"home_goes_to_start",        "abc",     10, 0, 0, 1, "<End><Home>x<Ret>",            13, "xabc",         1},
    {"end_on_full_field_last_cell","abc",    3,  0, 0, 1, "<End><Ret>",                   13, "abc",          2},
    {"ctrl_break_cuts_text",      "abcdef",  10, 0, 0, 0, "<Right><Right><Brk><Ret>",     13, "ab",           3},
    {"control_bytes_are_text",    "",        10, 0, 0, 1, "\x01\x0a\x07<Ret>",            13, "\x01\x0a\x07", 3},
    {"ins_toggles_to_replace",    "abc",     10, 0, 0, 1, "<Ins>x<Ret>",                  13, "xbc",          1},
    {"long_start_text_cut",       "abcdefgh",5,  0, 0, 1, "<Ret>",                        13, "abcde",        0},
};
// clang-format on

class LineEditorKeys : public ::testing::TestWithParam<EditCase> {};

}  // namespace

// Each key sequence ends with its key, leaves its text and had the cursor where the table says.
TEST_P(LineEditorKeys, EndsWithKeyTextAndCursor) {
  const EditCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  // "long_start_text_cut" needs the start text in a buffer of its own length.
  std::vector<char> start(c.start, c.start + std::strlen(c.start) + 1);
  setInsertMode(static_cast<int16_t>(c.insert));
  conSetWindow(5, 3, 44, 12);
  conSetAttr(kCallerAttr);
  conGoto(21, 2);
  std::vector<int> cursor;
  host.setKeyWaitCheck([&] { cursor.push_back(cursorPosition()); });
  addScript(host, c.keys);
  std::vector<char> buffer(std::max<std::size_t>(start.size(), static_cast<std::size_t>(c.width) + 1), '\0');
  std::memcpy(buffer.data(), start.data(), start.size());
  const KeyCode key = editLine(buffer.data(), static_cast<int16_t>(c.width), kEditAttr, static_cast<int16_t>(c.leave),
                               static_cast<int16_t>(c.endingKeys));
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(std::string(buffer.data()), c.text);
  ASSERT_FALSE(cursor.empty());
  EXPECT_EQ(cursor.back(), c.cursor);
  EXPECT_EQ(host.keysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, LineEditorKeys, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.id); });

// While editing, the field shows its text padded to the width in the editing colour; afterwards
// the final text in the caller's colour, and the caller's window, cursor, attribute and cursor
// visibility are back. The cells around the field are untouched.
TEST(LineEditor, DrawsTheFieldAndGivesTheCallerStateBack) {
  HeadlessHost host;
  powerOn();
  paintPattern(80, 25);
  conSetWindow(5, 3, 44, 12);
  conSetAttr(kCallerAttr);
  conGoto(21, 2);
  cursorHide();
  cursorShow();
  const ConsoleInfo before = consoleInfo();
  const uint16_t shape = biosWord(kBiosCursorShape);
  const std::string row3 = screenRow(3);
  const std::string row6 = screenRow(6);
  int wait = 0;
  host.setKeyWaitCheck([&] {
    if (++wait != 2) return;
    // after "x" in a 30-cell field holding "hello": two rows, 20 and 10 cells
    EXPECT_EQ(screenText(kFieldX, 4, 20), "xhello              ");
    EXPECT_EQ(screenText(kFieldX, 5, 10), "          ");
    EXPECT_EQ(screenAttr(kFieldX, 4), kEditAttr);
    EXPECT_EQ(screenAttr(kFieldX + 19, 4), kEditAttr);
    EXPECT_EQ(screenAttr(kFieldX + 9, 5), kEditAttr);
    EXPECT_NE(screenAttr(kFieldX + 10, 5), kEditAttr);  // past the field's last cell
    EXPECT_EQ(cursorShown(), 1);
  });
  addScript(host, "x<Ret>");
  char text[31] = "hello";
  EXPECT_EQ(editLine(text, 30, kEditAttr, 0, 0), 13);
  EXPECT_STREQ(text, "xhello");
  EXPECT_EQ(screenText(kFieldX, 4, 20), "xhello              ");
  EXPECT_EQ(screenAttr(kFieldX, 4), kCallerAttr);
  EXPECT_EQ(screenAttr(kFieldX + 9, 5), kCallerAttr);
  EXPECT_EQ(screenRow(3), row3);
  EXPECT_EQ(screenRow(6), row6);
  const ConsoleInfo after = consoleInfo();
  EXPECT_EQ(after.windowLeft, before.windowLeft);
  EXPECT_EQ(after.windowTop, before.windowTop);
  EXPECT_EQ(after.windowRight, before.windowRight);
  EXPECT_EQ(after.windowBottom, before.windowBottom);
  EXPECT_EQ(after.cursorX, before.cursorX);
  EXPECT_EQ(after.cursorY, before.cursorY);
  EXPECT_EQ(after.attribute, kCallerAttr);
  EXPECT_EQ(cursorShown(), 1);
  EXPECT_EQ(biosWord(kBiosCursorShape), shape);
}

// A field that ends in the window's bottom-right cell is typed to its end without scrolling the
// window; a field one cell too long for the rows below the cursor returns 0 with nothing changed.
TEST(LineEditor, FieldAtTheBottomRightAndFieldsThatDoNotFit) {
  HeadlessHost host;
  powerOn();
  paintPattern(80, 25);
  conGoto(71, 24);  // 10 cells to the right edge, two rows: 20 cells end at (80, 25)
  addScript(host, "<End>z");
  char text[21] = "abcdefghijklmnopqrs";
  const std::string row23 = screenRow(23);
  EXPECT_EQ(editLine(text, 20, kEditAttr, 0, 0), 13);
  EXPECT_STREQ(text, "abcdefghijklmnopqrsz");
  EXPECT_EQ(screenRow(23), row23);
  EXPECT_EQ(screenText(71, 24, 10), "abcdefghij");
  EXPECT_EQ(screenText(71, 25, 10), "klmnopqrsz");

  const std::vector<uint8_t> before = textMemorySnapshot();
  char tooLong[22] = "keep";
  conGoto(71, 24);
  EXPECT_EQ(editLine(tooLong, 21, kEditAttr, 0, 0), 0);
  char zero[2] = "k";
  EXPECT_EQ(editLine(zero, 0, kEditAttr, 0, 0), 0);
  char wide[301] = "k";
  conGoto(1, 1);
  EXPECT_EQ(editLine(wide, 300, kEditAttr, 0, 0), 0);
  EXPECT_STREQ(tooLong, "keep");
  EXPECT_TRUE(textMemorySnapshot() == before);
  EXPECT_EQ(host.keyWaits(), 2);
}

// Hot keys run inside the editor's key read whether or not their key ends the editing.
TEST(LineEditor, HotKeyHandlersRunInsideTheKeyRead) {
  HeadlessHost host;
  powerOn();
  static int runs = 0;
  runs = 0;
  setHotKey(2, [] { ++runs; });
  conGoto(10, 10);
  char text[11] = "abc";
  addScript(host, "<F2><Ret>");
  EXPECT_EQ(editLine(text, 10, kEditAttr, 0, 0), 13);
  EXPECT_EQ(runs, 1);
  addScript(host, "<F2>");
  EXPECT_EQ(editLine(text, 10, kEditAttr, 1, 0), -60);
  EXPECT_EQ(runs, 2);
}

// Insert mode carries over to the next field; the cursor is the caller's shape in insert mode
// and a block in replace mode, and the caller's shape comes back at the end.
TEST(LineEditor, InsertModeCarriesOverAndShapesTheCursor) {
  HeadlessHost host;
  powerOn();
  const BiosCursor caller = biosGetCursor(0);
  ASSERT_NE(caller.start_line & 0x1F, 0);
  std::vector<int> starts;
  host.setKeyWaitCheck([&] { starts.push_back(biosGetCursor(0).start_line); });
  EXPECT_EQ(insertMode(), 1);
  conGoto(10, 10);
  char text[11] = "abc";
  addScript(host, "<Ins><Ret>");
  EXPECT_EQ(editLine(text, 10, kEditAttr, 0, 0), 13);
  EXPECT_EQ(insertMode(), 0);
  addScript(host, "x<Ins>y<Ret>");
  EXPECT_EQ(editLine(text, 10, kEditAttr, 0, 0), 13);
  EXPECT_STREQ(text, "xybc");  // x replaced a, then y was inserted
  EXPECT_EQ(insertMode(), 1);
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_EQ(starts[0], caller.start_line);  // insert
  EXPECT_EQ(starts[1], 0);                  // replace: block
  EXPECT_EQ(starts[2], 0);
  EXPECT_EQ(starts[3], 0);
  EXPECT_EQ(starts[4], caller.start_line);
  EXPECT_EQ(biosGetCursor(0).start_line, caller.start_line);
  EXPECT_EQ(biosGetCursor(0).end_line, caller.end_line);
}

// The mode text shows only once a position is set and while it is enabled, in its own attribute
// or the editing one, and Ins switches it between "Innsett" and "Erstatt".
TEST(LineEditor, ModeText) {
  HeadlessHost host;
  powerOn();
  const std::string top = screenRow(1);
  conGoto(10, 10);
  char text[11] = "abc";
  addScript(host, "<Ret>");
  editLine(text, 10, kEditAttr, 0, 0);
  EXPECT_EQ(screenRow(1), top);

  setEditStatusPos(75, 1);  // 6 cells to the right edge: cut there, never wrapped
  std::vector<std::string> shown;
  host.setKeyWaitCheck([&] { shown.push_back(screenText(70, 1, 11)); });
  addScript(host, "<Ins><Ins><Ret>");
  editLine(text, 10, kEditAttr, 0, 0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "     Innset");
  EXPECT_EQ(shown[1], "     Erstat");
  EXPECT_EQ(shown[2], "     Innset");
  EXPECT_EQ(screenAttr(75, 1), kEditAttr);
  EXPECT_EQ(screenRow(2), top);  // nothing wrapped onto the next row

  setEditStatusPos(1, 1);
  setEditStatusAttr(0x4E);
  addScript(host, "<Ret>");
  editLine(text, 10, kEditAttr, 0, 0);
  EXPECT_EQ(screenText(1, 1, 7), "Innsett");
  EXPECT_EQ(screenAttr(1, 1), 0x4E);

  enableEditStatus(0);
  setInsertMode(0);
  addScript(host, "<Ret>");
  editLine(text, 10, kEditAttr, 0, 0);
  EXPECT_EQ(screenText(1, 1, 7), "Innsett");
}
