// Typed fields: the yes/no and male/female prompts and the choice fields as key scripts (ending
// key, stored value, what the field shows), and where the cursor is left shown or hidden.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "key_script.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"
#include "tui_fixture.h"
#include "typed_fields_fixture.h"

namespace {

struct PromptCase {
  const char* id;
  bool maleFemale;
  int leave;
  int endingKeys;
  const char* keys;
  KeyCode key;
  const char* echo;  // the 6 cells at the cursor afterwards
};
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.id; }

// clang-format off
const PromptCase kPromptCases[] = {
    {"j_lower_is_J",               false, 0, 0, "j",                             'J', "Ja    "},
    {"n_is_Nei",                   false, 0, 0, "N",                             'N', "Nei   "},
    {"ignores_return_arrows_letters",false,0, 0, "<Ret><Left><Down>xy<F2>n",     'N', "Nei   "},
    {"esc_no_echo",                false, 0, 0, "<Esc>",                          27, "      "},
    {"leave_takes_return",         false, 1, 0, "<Ret>",                          13, "      "},
    {"leave_takes_arrows",         false, 1, 0, "<Right>",                       -77, "      "},
    {"function_key_with_n",        false, 0, 2, "<F2>",                          -60, "      "},
    {"function_key_past_n_ignored",false, 0, 2, "<F3>J",                         'J', "Ja    "},
    {"m_is_Mann",                  true,  0, 0, "jm",                            'M', "Mann  "},
    {"k_is_Kvinne",                true,  0, 0, "<Ret>k",                        'K', "Kvinne"},
};
// clang-format on

class Prompts : public ::testing::TestWithParam<PromptCase> {};

// Each prompt ends on its key and echoes only an answer.
TEST_P(Prompts, EndOnTheirKeysAndEchoTheAnswer) {
  const PromptCase& c = GetParam();
  HeadlessHost host;
  powerOn();
  conClearWindow();
  placeField();
  addScript(host, c.keys);
  const KeyCode key = c.maleFemale ? askMaleFemale(static_cast<int16_t>(c.leave), static_cast<int16_t>(c.endingKeys))
                                   : askYesNo(static_cast<int16_t>(c.leave), static_cast<int16_t>(c.endingKeys));
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(screenText(10, 5, 6), c.echo);
  EXPECT_EQ(host.keysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, Prompts, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.id); });

}  // namespace

// askYesNo gives the cursor back as it found it; askMaleFemale and the choosers always hide it.
TEST(Prompts, CursorVisibilityAfterwards) {
  HeadlessHost host;
  powerOn();
  std::vector<int16_t> shown;
  host.setKeyWaitCheck([&] { shown.push_back(cursorShown()); });
  cursorHide();
  addScript(host, "J");
  askYesNo(0, 0);
  EXPECT_EQ(cursorShown(), 0);
  cursorShow();
  addScript(host, "J");
  askYesNo(0, 0);
  EXPECT_EQ(cursorShown(), 1);
  addScript(host, "M");
  askMaleFemale(0, 0);
  EXPECT_EQ(cursorShown(), 0);
  cursorShow();
  addScript(host, "<Ret>");
  EXPECT_EQ(chooseYesNo(0, 0, 'N'), 'N');
  EXPECT_EQ(cursorShown(), 0);
  EXPECT_EQ(shown, (std::vector<int16_t>{1, 1, 1, 1}));
}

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
