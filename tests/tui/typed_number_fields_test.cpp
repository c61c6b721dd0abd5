// Typed fields: the numeric field editors as key scripts (ending key, stored value, what the field
// shows), with the decisions on out-of-range and unchanged texts, the number conversions, and the
// number display.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "key_script.h"
#include "tui/keyboard.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"
#include "tui_fixture.h"
#include "typed_fields_fixture.h"

namespace {

enum class Kind { Int, Long, Float, Double };

struct NumberCase {
  const char* id;
  Kind kind;
  double value;
  int width;
  int insert;
  const char* keys;
  KeyCode key;
  double after;
  const char* shows;  // the field's cells afterwards
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const NumberCase kNumberCases[] = {
    // Integers work on the formatted text as it is shown: "   42" in 5 cells.
    {"int_shows_right_aligned",     Kind::Int,   42,   5, 1, "<Ret>",                     13, 42,          "   42"},
    {"int_replace_before_the_4",    Kind::Int,   42,   5, 0, "<Right><Right>1<Ret>",      13, 142,         "  142"},
    {"int_ctrl_y_then_7",           Kind::Int,   42,   5, 1, "<CtrlY>7<Ret>",             13, 7,           "    7"},
    {"int_stops_at_blank",          Kind::Int,   42,   5, 1, "<CtrlY>1 2<Ret>",           13, 1,           "    1"},
    {"int_esc_keeps",               Kind::Int,   42,   5, 1, "<CtrlY>9<Esc>",             27, 42,          "   42"},
    {"int_no_digits_give_0",        Kind::Int,   42,   5, 1, "<CtrlY>abc<Ret>",           13, 0,           "    0"},
    {"int_sign",                    Kind::Int,   42,   5, 1, "<CtrlY>-17<Ret>",           13, -17,         "  -17"},
    {"int_above_range_clamped",     Kind::Int,   42,   6, 1, "<CtrlY>99999<Ret>",         13, 32767,       " 32767"},
    {"int_below_range_clamped",     Kind::Int,   42,   6, 1, "<CtrlY>-40000<Ret>",        13, -32768,      "-32768"},
    {"int_left_leaves_up",          Kind::Int,   42,   5, 1, "<Left>",                   -72, 42,          "   42"},
    {"int_typing_last_cell_ends",   Kind::Int,   42,   3, 0, "<Right><Right>7",           13, 47,          " 47"},
    {"long_above_range_clamped",    Kind::Long,  1,   12, 1, "<CtrlY>99999999999<Ret>",   13, 2147483647,  "  2147483647"},
    {"long_plain",                  Kind::Long,  1,   12, 1, "<CtrlY>-123456789<Ret>",    13, -123456789,  "  -123456789"},
    {"float_two_decimals",          Kind::Float, 2.5,  8, 1, "<Ret>",                     13, 2.5,         "    2.50"},
    {"float_typed",                 Kind::Float, 2.5,  8, 1, "<CtrlY>-1.25e1<Ret>",       13, -12.5,       "  -12.50"},
    {"float_beyond_range_clamped",  Kind::Float, 2.5, 14, 1, "<CtrlY>1e39<Ret>",          13, FLT_MAX,     "   3.40282e+38"},
    {"float_nan_is_no_number",      Kind::Float, 2.5,  8, 1, "<CtrlY>nan<Ret>",           13, 0,           "    0.00"},
    {"float_too_long_for_buffer",   Kind::Float, 1e30, 10, 1, "<Ret>",                    13, 1e30,        "     1e+30"},
    {"double_unchanged_keeps_digits",Kind::Double,3.14159,8,1, "<Ret>",                    13, 3.14159,     "    3.14"},
    {"double_down_keeps_digits",    Kind::Double,3.14159,8,1, "<Down>",                  -80, 3.14159,     "    3.14"},
    {"double_edited_rounds",        Kind::Double,3.14159,8,0, "<End>5",                    13, 3.15,        "    3.15"},
    {"double_hex_is_no_number",     Kind::Double,1,   8, 1, "<CtrlY>0x10<Ret>",           13, 0,           "    0.00"},
    {"double_huge_as_g",            Kind::Double,1e300,10,1, "<Ret>",                     13, 1e300,       "    1e+300"},
    {"double_wider_than_buffer",    Kind::Double,7,   60, 1, "<Ret>",                     13, 7,
         "                                     7.00                   "},
};
// clang-format on

class NumberFields : public ::testing::TestWithParam<NumberCase> {};

// Each numeric editor stores what its text says (within the type), keeps the value for Esc and
// for a text left as shown, and shows the stored value right-aligned in the caller's colour.
TEST_P(NumberFields, StoreAndShow) {
  const NumberCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  conClearWindow();
  placeField();
  setInsertMode(static_cast<int16_t>(c.insert));
  addScript(host, c.keys);
  const int16_t w = static_cast<int16_t>(c.width);
  KeyCode key = 0;
  double after = 0;
  switch (c.kind) {
    case Kind::Int: {
      int16_t v = static_cast<int16_t>(c.value);
      key = editIntField(&v, w, kEditAttr, 1, 0);
      after = v;
      break;
    }
    case Kind::Long: {
      int32_t v = static_cast<int32_t>(c.value);
      key = editLongField(&v, w, kEditAttr, 1, 0);
      after = v;
      break;
    }
    case Kind::Float: {
      float v = static_cast<float>(c.value);
      key = editFloatField(&v, w, kEditAttr, 1, 0);
      EXPECT_EQ(v, static_cast<float>(c.after));
      after = c.after;
      break;
    }
    case Kind::Double: {
      double v = c.value;
      key = editDoubleField(&v, w, kEditAttr, 1, 0);
      after = v;
      break;
    }
  }
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(after, c.after);
  const std::string shows = c.shows;
  EXPECT_EQ(screenText(10, 5, static_cast<int>(shows.size())), shows);
  EXPECT_EQ(screenAttr(10, 5), kCallerAttr);
  EXPECT_EQ(conWhereX(), 10);
  EXPECT_EQ(conWhereY(), 5);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, NumberFields, ::testing::ValuesIn(kNumberCases),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.id); });

}  // namespace

// The conversions: integers stop at the first other character and saturate; reals take the
// longest decimal prefix and nothing else.
TEST(NumberConversions, IntegersAndReals) {
  EXPECT_EQ(parseDecimalInteger("  -12x3"), -12);
  EXPECT_EQ(parseDecimalInteger("+7"), 7);
  EXPECT_EQ(parseDecimalInteger("x7"), 0);
  EXPECT_EQ(parseDecimalInteger("-"), 0);
  EXPECT_EQ(parseDecimalInteger("99999999999999999999999"), INT64_MAX);
  EXPECT_EQ(parseDecimalInteger("-99999999999999999999999"), INT64_MIN);
  EXPECT_EQ(parseDecimalInteger("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parseDecimalReal("  1.5e3xyz"), 1500.0);
  EXPECT_EQ(parseDecimalReal(".5"), 0.5);
  EXPECT_EQ(parseDecimalReal("5."), 5.0);
  EXPECT_EQ(parseDecimalReal("-2e"), -2.0);
  EXPECT_EQ(parseDecimalReal("1e+"), 1.0);
  EXPECT_EQ(parseDecimalReal("."), 0.0);
  EXPECT_EQ(parseDecimalReal("inf"), 0.0);
  EXPECT_EQ(parseDecimalReal("0x1p3"), 0.0);
  EXPECT_TRUE(std::isinf(parseDecimalReal("1e999")));
  EXPECT_EQ(clampReal(parseDecimalReal("-1e999"), DBL_MAX), -DBL_MAX);
  EXPECT_EQ(clampReal(std::nan(""), DBL_MAX), 0.0);
}

// showFloat and showDouble print "%*.2f" at the cursor, fall back to "%g" where that text would
// not fit their buffer, and leave the cursor where it was.
TEST(NumberFields, ShowFloatAndDouble) {
  HeadlessHost host;
  powerOn();
  conClearWindow();
  conGoto(1, 1);
  const float f = -0.125f;
  showFloat(&f, 7);
  EXPECT_EQ(screenText(1, 1, 7), "  -0.12");
  EXPECT_EQ(conWhereX(), 1);
  const double d = -1e200;
  conGoto(1, 2);
  showDouble(&d, 0);
  EXPECT_EQ(screenText(1, 2, 8), "-1e+200 ");
}
