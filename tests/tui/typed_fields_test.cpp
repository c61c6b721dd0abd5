// Typed fields: the yes/no and male/female prompts as key scripts (ending key and what they echo),
// and where they and the choosers leave the cursor shown or hidden.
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
