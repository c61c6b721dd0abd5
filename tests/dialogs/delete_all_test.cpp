// Delete-all with scripted keys: the question and its answers, the offer to save unsaved changes
// first, and that a deleted function can no longer be called.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tui/key_script.h"
#include "dialog_fixture.h"
#include "dialogs/selection_dialogs.h"
#include "expr/expr.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

bool shows(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

struct DeleteCase {
  const char* id;
  const char* script;
  std::size_t keys;
  bool deleted;
};

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.id; }

class DeleteAnswers : public ::testing::TestWithParam<DeleteCase> {};

}  // namespace

// The question, centred in its window; J deletes every function and its compiled form, N and Esc
// change nothing; the status line is redrawn whatever the answer. Without unsaved changes there is
// no offer to save.
TEST_P(DeleteAnswers, QuestionAndAnswer) {
  const DeleteCase& c = GetParam();
  DialogDesktop d;
  setFunctionText(5, "SIN(x)");
  setFunctionText(6, "5");
  ASSERT_EQ(compileFunction(6, "5", kVariableX), CompileOk);
  functionTable.shown[6] = 1;
  standardSetup.mainFunction = 6;
  std::vector<std::string> screens;
  d.host.setKeyWaitCheck([&] {
    screens.push_back(screenDump());
    EXPECT_EQ(screenChar(20, 12), 0xC9);
    EXPECT_EQ(screenChar(60, 14), 0xBC);
    EXPECT_TRUE(shows(screenTextAt(20, 12, 41), "═ VERIFISERING ═"));
    EXPECT_EQ(screenTextAt(21, 13, 39), " Skal alle funksjoner slettes? (J/N)   ");
    EXPECT_EQ(cursorColumn(), 58);
  });
  addScript(d.host, c.script);
  deleteAllFunctions();
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(screens.size(), c.keys);
  EXPECT_EQ(standardSetup.mainFunction, 6);
  if (c.deleted) {
    for (int i = 0; i < kFunctionCount; ++i) {
      EXPECT_EQ(functionTable.functions[i].text[0], '\0');
      EXPECT_EQ(functionTable.shown[i], 0);
      EXPECT_EQ(compiledForm(i).first, nullptr);
    }
    EXPECT_EQ(screenTextAt(1, 1, 10), " g(x) =   ");
  } else {
    EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
    EXPECT_NE(compiledForm(6).first, nullptr);
    EXPECT_EQ(functionTable.shown[6], 1);
    EXPECT_EQ(screenTextAt(1, 1, 10), " g(x) = 5 ");  // redrawn: the main function changed behind it
  }
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_EQ(openWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAnswers,
                         ::testing::Values(DeleteCase{"yes", "j", 1, true}, DeleteCase{"capital_yes", "J", 1, true},
                                           DeleteCase{"no", "n", 1, false}, DeleteCase{"esc", "<Esc>", 1, false},
                                           DeleteCase{"others_ignored", "x<Ret>n", 3, false}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.id); });

// With unsaved changes, J first offers to save them; after N there the set is deleted and nothing
// is left to offer.
TEST(DeleteAll, UnsavedChangesOfferedFirst) {
  DialogDesktop d;
  setFunctionText(5, "SIN(x)");
  functionTable.modified = 1;
  std::vector<std::string> screens;
  d.host.setKeyWaitCheck([&] { screens.push_back(screenDump()); });
  addScript(d.host, "jn");
  deleteAllFunctions();
  EXPECT_EQ(d.host.keysLeft(), 0);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_TRUE(shows(screens[1], "Funksjonene er ikke lagret. Lagre? (J/N)"));
  EXPECT_TRUE(shows(screens[1], "Skal alle funksjoner slettes? (J/N) Ja"));
  EXPECT_EQ(functionTable.functions[5].text[0], '\0');
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_EQ(screenTextAt(1, 1, 10), " f(x) =   ");
}

// A function defined after the deletion that calls a deleted one sees it as never defined.
TEST(DeleteAll, DeletedFunctionCannotBeCalled) {
  DialogDesktop d;
  ASSERT_EQ(compileFunction(6, "5", kVariableX), CompileOk);
  setFunctionText(6, "5");
  addScript(d.host, "j");
  deleteAllFunctions();
  ASSERT_EQ(compileFunction(5, "g(x)+1", kVariableX), CompileOk);
  ASSERT_EQ(compileFunction(7, "i(x)+1", kVariableX), CompileOk);  // i was never defined
  setVariable(kVariableX, 2);
  mathFaultFlag = 0;
  const double deleted = evaluateFunction(5);
  const int16_t deleted_flag = mathFaultFlag;
  mathFaultFlag = 0;
  EXPECT_EQ(deleted, evaluateFunction(7));
  EXPECT_EQ(deleted_flag, mathFaultFlag);
}
