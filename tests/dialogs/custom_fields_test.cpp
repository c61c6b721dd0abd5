// The number field: its "%*.10g" display fitted to the field, editing (no number gives 0, a text
// left as shown keeps every digit, Esc keeps the value), and the number and colour fields inside
// a form through the callbacks the program installs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

#include "../tui/key_script.h"
#include "../tui/tui_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/custom_fields.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/screen.h"
#include "tui/toolkit_reset.h"
#include "tui/window.h"

namespace {

struct DisplayCase {
  const char* id;
  double value;
  int width;
  const char* shows;
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const DisplayCase kDisplayCases[] = {
    {"minus_ten_right_aligned", -10,                 10, "       -10"},
    {"ten_digits",              1.234567891,         12, " 1.234567891"},
    {"fewer_digits_to_fit",     1234567.891,         10, "1234567.89"},
    {"exponent_fitted",         -1.234567891e-100,   10, "-1.23e-100"},
    {"no_width",                0.5,                 0,  "0.5"},
    {"nan_from_a_file",         std::nan(""),        10, "       nan"},
};
// clang-format on

class NumberDisplay : public ::testing::TestWithParam<DisplayCase> {};

}  // namespace

// The number field shows up to ten significant digits right-aligned, fewer when that is what
// it takes to stay inside the field; the cursor stays.
TEST_P(NumberDisplay, Shows) {
  const DisplayCase& c = GetParam();
  Desktop d;
  conGoto(10, 10);
  displayCustomField(&c.value, static_cast<int16_t>(c.width));
  const std::string shows = c.shows;
  EXPECT_EQ(screenText(10, 10, static_cast<int>(shows.size()) + 1), shows + screenText(10 + static_cast<int>(shows.size()), 10, 1));
  EXPECT_NE(screenChar(10 + static_cast<int>(shows.size()), 10), shows.back());
  EXPECT_EQ(conWhereX(), 10);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.id); });

// Editing: a text without a number stores 0, a text left as shown keeps every digit, Esc keeps
// the value, a typed number is stored and shown again; too large a number becomes the largest.
TEST(NumberField, Editing) {
  Desktop d;
  struct Case {
    const char* id;
    double value;
    const char* keys;
    KeyCode key;
    double after;
    const char* shows;
  };
  const Case cases[] = {
      {"not_a_number", 2.5, "<CtrlY>abc<Ret>", 13, 0, "         0"},
      {"unchanged_keeps_digits", 0.1 + 0.2, "<Ret>", 13, 0.1 + 0.2, "       0.3"},
      {"leaving_keeps_digits", 1.0 / 3.0, "<Up>", -72, 1.0 / 3.0, "0.33333333"},
      {"esc_keeps", 2.5, "<CtrlY>7<Esc>", 27, 2.5, "       2.5"},
      {"typed", 2.5, "<CtrlY>-1.5e-3<Ret>", 13, -0.0015, "   -0.0015"},
      {"too_large", 2.5, "<CtrlY>1e999<Ret>", 13, DBL_MAX, "1.798e+308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    double value = c.value;
    conSetAttr(0x3F);
    conGoto(10, 10);
    addScript(d.host, c.keys);
    EXPECT_EQ(editCustomField(&value, 10, 0x07, 1, 0), c.key);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(screenText(10, 10, 10), c.shows);
    EXPECT_EQ(screenAttr(10, 10), 0x3F);
  }
}

// As the program installs them: the form edits a number field as text and opens the colour
// picker as soon as it reaches a colour field; Return there ends the form with the new colour.
TEST(CustomFields, NumberAndColourFieldsInAForm) {
  Desktop d;
  formSetRedrawAll(0);
  formSetCustomType(editCustomField, displayCustomField);
  ASSERT_EQ(openWindow(30, 10, 70, 16, static_cast<uint8_t>(screenColours.dialogText),
                       static_cast<uint8_t>(screenColours.dialogFrame), " FUNKSJON ", 2),
            1);
  double number = -10;
  int16_t colour = 14;
  formAddField(10, 2, kFieldEditable, &number, FieldCustom, 10);
  formAddField(10, 3, kFieldEditable, &colour, FieldCustom, -1);
  bool pickerSeen = false;
  d.host.setKeyWaitCheck([&] {
    if (screenText(13, 5, 8) == " FARGER ") pickerSeen = true;
  });
  addScript(d.host, "<CtrlY>2.25<Ret><Up><Ret>");
  EXPECT_EQ(runForm(0), 13);
  EXPECT_TRUE(pickerSeen);
  EXPECT_EQ(number, 2.25);
  EXPECT_EQ(colour, 12);
  EXPECT_EQ(screenText(40, 12, 10), "      2.25");
  EXPECT_EQ(screenText(40, 13, 10), "lys r\x9B" "d   ");
  closeWindow();
}
