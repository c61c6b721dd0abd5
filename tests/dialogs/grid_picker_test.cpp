// The grid picker and the colour picker: movement as key scripts (item highlighted at the end),
// scrolling by lines, blank cells past the list, starting positions outside the window or the
// list, Esc, refusals, and the colour picker's exact screen in colour and mono.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../tui/key_script.h"
#include "../tui/tui_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/custom_fields.h"
#include "dialogs/grid_picker.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/screen.h"
#include "tui/toolkit_reset.h"
#include "tui/window.h"

namespace {

// Items "i0", "i1", ... in slots of `cellWidth` bytes.
std::vector<char> numberedItems(int count, int cellWidth) {
  std::vector<char> items(static_cast<std::size_t>(count * cellWidth), '\0');
  for (int i = 0; i < count; ++i) {
    const std::string text = "i" + std::to_string(i);
    text.copy(items.data() + i * cellWidth, static_cast<std::size_t>(cellWidth - 1));
  }
  return items;
}

struct PickerShape {
  int count;
  int cellWidth;
  int left, top, right, bottom;
};
// The colour picker's shape (2 columns, 8 lines) and one with 6 columns of 5-cell items.
constexpr PickerShape kColours{16, 11, 5, 5, 29, 14};
constexpr PickerShape kSixColumns{7, 5, 1, 3, 33, 6};
constexpr PickerShape kLongList{30, 11, 5, 5, 29, 9};  // 2 columns, 3 lines

struct MoveCase {
  const char* id;
  const PickerShape* shape;
  int16_t start;
  const char* keys;
  KeyCode key;
  int16_t selected;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const MoveCase kMoveCases[] = {
    {"right_on_0_to_1",          &kColours,    0,  "<Right><Ret>",       13, 1},
    {"right_at_line_end_wraps",  &kColours,    1,  "<Right><Ret>",       13, 2},
    {"left_at_line_start_wraps", &kColours,    2,  "<Left><Ret>",        13, 1},
    {"down_on_14_nothing",       &kColours,    14, "<Down><Ret>",        13, 14},
    {"down_moves_a_line",        &kColours,    3,  "<Down><Ret>",        13, 5},
    {"up_moves_a_line",          &kColours,    3,  "<Up><Ret>",          13, 1},
    {"up_on_first_line_nothing", &kColours,    1,  "<Up><Ret>",          13, 1},
    {"left_on_first_nothing",    &kColours,    0,  "<Left><Ret>",        13, 0},
    {"right_on_last_nothing",    &kColours,    15, "<Right><Ret>",       13, 15},
    {"other_keys_nothing",       &kColours,    4,  "x<Home><PgDn><F3><Ret>", 13, 4},
    {"esc_keeps_highlight",      &kColours,    4,  "<Down><Right><Esc>", 27, 7},
    {"six_down_on_0_to_6",       &kSixColumns, 0,  "<Down><Ret>",        13, 6},
    {"six_down_on_1_nothing",    &kSixColumns, 1,  "<Down><Ret>",        13, 1},
    {"six_right_wraps_to_6",     &kSixColumns, 5,  "<Right><Ret>",       13, 6},
    {"six_right_on_6_nothing",   &kSixColumns, 6,  "<Right><Ret>",       13, 6},
    {"start_outside_list",       &kColours,    40, "<Ret>",              13, 0},
    {"start_negative",           &kColours,    -3, "<Right><Ret>",       13, 1},
    {"long_down_scrolls",        &kLongList,   4,  "<Down><Down><Ret>",  13, 8},
    {"long_up_scrolls_back",     &kLongList,   8,  "<Up><Up><Up><Up><Ret>", 13, 0},
    {"long_left_wraps_up_scrolled", &kLongList, 20, "<Left><Ret>",       13, 19},
};
// clang-format on

class PickerMoves : public ::testing::TestWithParam<MoveCase> {};

// Each key sequence ends with its key and leaves the item the table names highlighted.
TEST_P(PickerMoves, EndOnTheItem) {
  const MoveCase& c = GetParam();
  Desktop d;
  const std::vector<char> items = numberedItems(c.shape->count, c.shape->cellWidth);
  int16_t selected = c.start;
  GridPick pick{items.data(), static_cast<int16_t>(c.shape->count), static_cast<int16_t>(c.shape->cellWidth),
                static_cast<int16_t>(c.shape->left), static_cast<int16_t>(c.shape->top),
                static_cast<int16_t>(c.shape->right), static_cast<int16_t>(c.shape->bottom),
                0x3F, 0x3E, 0x07, " T ", "note", &selected};
  const std::string before = screenDump();
  addScript(d.host, c.keys);
  EXPECT_EQ(pickFromGrid(pick), c.key);
  EXPECT_EQ(selected, c.selected);
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(screenDump(), before);
  EXPECT_EQ(openWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, PickerMoves, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.id); });

// The inner rows of a long list's picker (2 columns of 11 cells, 3 lines), item by item.
std::vector<std::string> longListRows() {
  std::vector<std::string> rows;
  for (int r = 6; r <= 8; ++r) rows.push_back(screenText(6, r, 23));
  return rows;
}

}  // namespace

// Down in the last line scrolls the list up by a whole line; the cells past the last item are
// blank; a start below the window's lines shows its line as the last one.
TEST(GridPicker, ScrollsByLinesAndBlanksPastTheEnd) {
  Desktop d;
  const std::vector<char> items = numberedItems(5, 11);
  int16_t selected = 0;
  GridPick pick{items.data(), 5, 11, 5, 5, 29, 8, 0x3F, 0x3E, 0x07, nullptr, nullptr, &selected};  // 2 lines
  std::vector<std::vector<std::string>> shown;
  std::vector<int> highlighted;
  d.host.setKeyWaitCheck([&] {
    std::vector<std::string> rows;
    for (int r = 6; r <= 7; ++r) rows.push_back(screenText(6, r, 23));
    shown.push_back(rows);
    for (int r = 6; r <= 7; ++r)
      for (int k = 0; k < 2; ++k)
        if (screenAttr(6 + k * 11, r) == 0x07) highlighted.push_back((r - 6) * 2 + k);
  });
  addScript(d.host, "<Down><Down><Ret>");
  EXPECT_EQ(pickFromGrid(pick), 13);
  EXPECT_EQ(selected, 4);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], (std::vector<std::string>{" i0         i1         ", " i2         i3         "}));
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(shown[2], (std::vector<std::string>{" i2         i3         ", " i4                    "}));
  EXPECT_EQ(highlighted, (std::vector<int>{0, 2, 2}));

  const std::vector<char> many = numberedItems(30, 11);
  selected = 21;  // line 10 of a 3-line window
  GridPick below{many.data(), 30, 11, 5, 5, 29, 9, 0x3F, 0x3E, 0x07, nullptr, nullptr, &selected};
  std::vector<std::string> rows;
  d.host.setKeyWaitCheck([&] { rows = longListRows(); });
  addScript(d.host, "<Ret>");
  EXPECT_EQ(pickFromGrid(below), 13);
  EXPECT_EQ(selected, 21);
  EXPECT_EQ(rows, (std::vector<std::string>{" i16        i17        ", " i18        i19        ", " i20        i21        "}));
}

// Calls that cannot show a grid return Esc at once: no key is read, nothing changes.
TEST(GridPicker, UnusableCallsReturnEsc) {
  Desktop d;
  const std::vector<char> items = numberedItems(4, 11);
  int16_t selected = 2;
  const std::string before = screenDump();
  const GridPick good{items.data(), 4, 11, 5, 5, 29, 14, 0x3F, 0x3E, 0x07, nullptr, nullptr, &selected};
  GridPick p = good;
  p.count = 0;
  EXPECT_EQ(pickFromGrid(p), 27);
  p = good;
  p.cellWidth = 1;
  EXPECT_EQ(pickFromGrid(p), 27);
  p = good;
  p.selected = nullptr;
  EXPECT_EQ(pickFromGrid(p), 27);
  p = good;
  p.right = 16;  // 10 inner columns: no 11-cell item fits
  EXPECT_EQ(pickFromGrid(p), 27);
  p = good;
  p.right = 90;  // off the screen: the window is refused
  EXPECT_EQ(pickFromGrid(p), 27);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(d.host.keyWaits(), 0);
  EXPECT_EQ(screenDump(), before);
}

namespace {

struct ColourScreen {
  const char* id;
  Adapter adapter;
  uint16_t mode;
  uint8_t frame, inside, highlight;
};
void PrintTo(const ColourScreen& c, std::ostream* os) { *os << c.id; }
const ColourScreen kColourScreens[] = {{"colour", Adapter::Vga, 3, 0x3E, 0x3F, 0x07},
                                       {"mono", Adapter::Hercules, 7, 0x07, 0x0F, 0x70}};

class ColourPickerScreen : public ::testing::TestWithParam<ColourScreen> {};

}  // namespace

// The colour picker over a dialog: every row of its window exactly, frame, title and footnote in
// the dialog frame colour, the names in the dialog text colour, the chosen colour highlighted in
// the input-field colour; Return stores the colour and the field shows its name again.
TEST_P(ColourPickerScreen, ExactRowsAndColours) {
  const ColourScreen& s = GetParam();
  Desktop d(s.adapter, s.mode);
  ASSERT_EQ(openWindow(3, 3, 60, 20, static_cast<uint8_t>(screenColours.dialogText),
                       static_cast<uint8_t>(screenColours.dialogFrame), " DIALOG ", 2),
            1);
  int16_t colour = 3;
  conGoto(30, 15);  // the field: screen cell (33, 18), below the picker
  displayCustomField(&colour, -1);
  EXPECT_EQ(screenText(33, 18, 10), "turkis    ");
  const char* const expected[10] = {
      "┌─────── FARGER ────────┐",
      "│ svart      blå        │",
      "│ grønn      turkis     │",
      "│ rød        lilla      │",
      "│ brun       lys grå    │",
      "│ mørk grå   lys blå    │",
      "│ lys grønn  lys turkis │",
      "│ lys rød    lys lilla  │",
      "│ gul        hvit       │",
      "└─(Gjelder kun EGA/VGA)─┘",
  };
  int waits = 0;
  d.host.setKeyWaitCheck([&] {
    if (++waits != 1) return;
    for (int r = 0; r < 10; ++r) {
      EXPECT_EQ(cp865::toUtf8(screenText(5, 5 + r, 25)), expected[r]) << "row " << 5 + r;
      EXPECT_EQ(screenAttr(5, 5 + r), s.frame) << "row " << 5 + r;
      EXPECT_EQ(screenAttr(29, 5 + r), s.frame) << "row " << 5 + r;
    }
    EXPECT_EQ(screenAttr(14, 5), s.frame);   // title
    EXPECT_EQ(screenAttr(7, 14), s.frame);   // footnote
    EXPECT_EQ(screenAttr(6, 6), s.inside);
    EXPECT_EQ(screenAttr(28, 13), s.inside);
    for (int x = 17; x <= 27; ++x) EXPECT_EQ(screenAttr(x, 7), s.highlight) << x;  // turkis
    EXPECT_EQ(screenAttr(16, 7), s.inside);
    EXPECT_EQ(screenAttr(28, 7), s.inside);
    EXPECT_EQ(screenAttr(33, 18), s.highlight);  // the field marked as being edited
  });
  addScript(d.host, "<Down><Ret>");
  EXPECT_EQ(editCustomField(&colour, -1, inputFieldAttr(), 1, 0), 13);
  EXPECT_EQ(colour, 5);
  EXPECT_EQ(screenText(33, 18, 10), "lilla     ");
  EXPECT_EQ(screenAttr(33, 18), screenColours.dialogText);
  EXPECT_EQ(conWhereX(), 30);
  EXPECT_EQ(conWhereY(), 15);
  closeWindow();
}

INSTANTIATE_TEST_SUITE_P(Screens, ColourPickerScreen, ::testing::ValuesIn(kColourScreens),
                         [](const ::testing::TestParamInfo<ColourScreen>& info) { return std::string(info.param.id); });

// A colour number outside 0..15 (a damaged file) shows as its number and starts the picker on
// colour 0; nothing reads past the 16 names.
TEST(ColourField, ValueOutsideTheTable) {
  Desktop d;
  for (int16_t bad : {int16_t{16}, int16_t{-1}, int16_t{32767}}) {
    SCOPED_TRACE(bad);
    int16_t colour = bad;
    conGoto(40, 20);
    displayCustomField(&colour, -1);
    EXPECT_EQ(screenText(40, 20, 10), (std::to_string(bad) + std::string(10, ' ')).substr(0, 10));
    int highlighted_row = 0;
    d.host.setKeyWaitCheck([&] {
      for (int r = 6; r <= 13; ++r)
        if (screenAttr(6, r) == 0x07) highlighted_row = r;
    });
    addScript(d.host, "<Right><Ret>");
    EXPECT_EQ(editCustomField(&colour, -1, 0x07, 1, 0), 13);
    EXPECT_EQ(highlighted_row, 6);
    EXPECT_EQ(colour, 1);
  }
}
