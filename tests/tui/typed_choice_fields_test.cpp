// Typed fields: the yes/no and male/female choice fields as key scripts, with leave-at-edges as a
// form edits them: the ending key, the stored value, and what the field shows during and after.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "key_script.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"
#include "tui_fixture.h"
#include "typed_fields_fixture.h"

namespace {

struct ChoiceCase {
  const char* id;
  bool maleFemale;
  int16_t value;
  const char* keys;
  KeyCode key;
  int16_t after;
  const char* shows;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const ChoiceCase kChoiceCases[] = {
    {"n_stores_0_moves_on",   false, 1, "n",        13, 0, "Nei"},
    {"j_stores_1",            false, 0, "J",        13, 1, "Ja "},
    {"return_keeps",          false, 1, "<Ret>",    13, 1, "Ja "},
    {"left_stays",            false, 1, "<Left>",  -75, 1, "Ja "},
    {"right_stays",           false, 0, "<Right>", -77, 0, "Nei"},
    {"down_leaves",           false, 0, "x<Down>", -80, 0, "Nei"},
    {"esc_keeps",             false, 1, "<Esc>",    27, 1, "Ja "},
    {"k_stores_0",            true,  1, "k",        13, 0, "Kvinne"},
    {"m_stores_1",            true,  0, "m",        13, 1, "Mann  "},
    {"male_return_keeps",     true,  0, "<Ret>",    13, 0, "Kvinne"},
};
// clang-format on

class ChoiceFields : public ::testing::TestWithParam<ChoiceCase> {};

// The choice fields, with leave-at-edges 1 as a form edits them: the answer letters store and
// move on as Return, the stored answer is shown in the caller's colour afterwards.
TEST_P(ChoiceFields, StoreAndShow) {
  const ChoiceCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  placeField();
  std::string during;
  host.setKeyWaitCheck([&] {
    if (during.empty()) during = screenText(10, 5, c.maleFemale ? 6 : 3) + std::to_string(screenAttr(10, 5));
  });
  addScript(host, c.keys);
  int16_t value = c.value;
  const KeyCode key = c.maleFemale ? editMaleFemaleField(&value, kEditAttr, 1, 0) : editYesNoField(&value, kEditAttr, 1, 0);
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(value, c.after);
  EXPECT_EQ(screenText(10, 5, c.maleFemale ? 6 : 3), c.shows);
  EXPECT_EQ(screenAttr(10, 5), kCallerAttr);
  const char* before = c.maleFemale ? (c.value != 0 ? "Mann  " : "Kvinne") : (c.value != 0 ? "Ja " : "Nei");
  EXPECT_EQ(during, std::string(before) + std::to_string(kEditAttr));
  EXPECT_EQ(conWhereX(), 10);
  EXPECT_EQ(conWhereY(), 5);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, ChoiceFields, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.id); });

}  // namespace
