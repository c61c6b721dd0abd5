// The edit-function dialog with scripted keys: the letter prompt, the form's layout on colour and
// mono screens, accepting, compile errors and cancelling, and what the table, the compiled form,
// the flags and the status line hold afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../tui/key_script.h"
#include "dialog_fixture.h"
#include "dialogs/edit_function_dialog.h"
#include "expr/expr.h"
#include "tui/window.h"

namespace {

bool shows(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

// Twelve Returns carry the form from the second field to the colour field, whose picker opens.
constexpr const char* kThroughSettings = "<Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret>";

double valueAt(int function, double x) {
  setVariable(kVariableX, x);
  return evaluateFunction(function);
}

// A form row as shown: the label at its inner column (every label ends at column 22), the value
// from inner column 24.
std::string settingRow(int column, const std::string& label, const std::string& value) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + label + " " + value;
}

class EditScreens : public ::testing::TestWithParam<ScreenKind> {};

}  // namespace

// The letter prompt and the form: every label and value at its place, the field being edited in
// the input-field colour; Return through every field and Return in the colour picker accept the
// form: the text is stored and compiled, the function shown, the set modified, the status line new.
TEST_P(EditScreens, PromptFormAndAccept) {
  const ScreenKind& s = GetParam();
  DialogDesktop d(s);
  std::vector<std::string> screens;
  d.host.setKeyWaitCheck([&] {
    screens.push_back(screenDump());
    const int wait = d.host.keyWaits();
    if (wait == 1) {
      EXPECT_EQ(screenChar(2, 2), 0xC9);
      EXPECT_EQ(screenChar(31, 4), 0xBC);
      EXPECT_TRUE(shows(screenTextAt(2, 2, 30), "═ REDIGERING ═"));
      EXPECT_EQ(screenTextAt(3, 3, 28), " Velg funksjon (a-z): f(x)  ");
      EXPECT_EQ(screenAttr(25, 3), s.inputField);
      EXPECT_EQ(screenAttr(24, 3), s.dialogText);
      EXPECT_EQ(cursorColumn(), 25);
    }
    if (wait == 2) {  // the form, on its text field
      EXPECT_EQ(screenChar(10, 4), 0xC9);
      EXPECT_EQ(screenChar(70, 21), 0xBC);
      EXPECT_TRUE(shows(screenTextAt(10, 4, 61), "═ REDIGERE FUNKSJON ═"));
      EXPECT_EQ(screenAttr(10, 4), s.dialogFrame);
      // Inner rows 1 to 16 from inner column 1, trailing blanks left off.
      const std::vector<std::string> rows = {
          "",
          " f(x)=",
          settingRow(2, "Vis invers?         :", "Nei"),
          settingRow(2, "Antall beregninger  :", "  320"),
          settingRow(2, "X-koordinater - Fra :", "       -10"),
          settingRow(18, "Til :", "        10"),
          settingRow(18, "Step:", "         1"),
          settingRow(2, "Y-koordinater - Fra :", "     -7.75"),
          settingRow(18, "Til :", "      7.75"),
          settingRow(18, "Step:", "         1"),
          settingRow(2, "Ant. des. på enhet  :", " 1"),
          settingRow(2, "Koordinatsystem?    :", "Ja"),
          settingRow(2, "Enhetsmerker?       :", "Ja"),
          settingRow(2, "Enhetstall?         :", "Ja"),
          settingRow(2, "Fargekode på grafen :", "gul"),
          "",
      };
      for (int r = 1; r <= 16; ++r) {
        std::string have = screenTextAt(11, 4 + r, 59);
        while (!have.empty() && have.back() == ' ') have.pop_back();
        EXPECT_EQ(have, rows[static_cast<std::size_t>(r - 1)]) << "inner row " << r;
      }
      EXPECT_EQ(screenAttr(17, 6), s.inputField);   // the text field, 50 cells
      EXPECT_EQ(screenAttr(66, 6), s.inputField);
      EXPECT_EQ(screenAttr(67, 6), s.dialogText);
      EXPECT_EQ(screenAttr(34, 7), s.dialogText);   // the other fields in the window's colour
      EXPECT_EQ(cursorColumn(), 17);
      EXPECT_EQ(cursorRow(), 6);
    }
  });
  addScript(d.host, "<Ret>SIN(x)<Ret>");
  addScript(d.host, kThroughSettings);
  addScript(d.host, "<Ret>");
  editFunctionDialog();
  EXPECT_EQ(d.host.keysLeft(), 0);
  ASSERT_EQ(screens.size(), 21u);
  EXPECT_TRUE(shows(screens.back(), "┌─────── FARGER ────────┐"));
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  EXPECT_EQ(functionTable.shown[5], 1);
  EXPECT_EQ(functionTable.modified, 1);
  EXPECT_EQ(screenTextAt(1, 1, 16), " f(x) = SIN(x)  ");
  EXPECT_EQ(screenAttr(1, 1), s.desktop);
  EXPECT_DOUBLE_EQ(valueAt(5, 0.5), std::sin(0.5));
  EXPECT_EQ(openWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EditScreens, ::testing::Values(kColourScreen, kMonoScreen),
                         [](const ::testing::TestParamInfo<ScreenKind>& info) { return std::string(info.param.id); });

// At the letter prompt capitals count as small letters and every other key is ignored; Esc ends
// the dialog without a form. The typed letter is not echoed.
TEST(EditFunction, LetterPrompt) {
  {
    DialogDesktop d;
    std::vector<std::string> screens;
    d.host.setKeyWaitCheck([&] { screens.push_back(screenDump()); });
    addScript(d.host, "1<Down> <F6>G<Esc>");
    editFunctionDialog();
    EXPECT_EQ(d.host.keysLeft(), 0);
    ASSERT_EQ(screens.size(), 6u);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(screens[i], screens[0]);
    EXPECT_TRUE(shows(screens[5], " g(x)="));
    EXPECT_EQ(functionTable.modified, 0);
  }
  DialogDesktop d;
  const std::string before = screenDump();
  addScript(d.host, "<Esc>");
  editFunctionDialog();
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_EQ(screenDump(), before);
}

// After a compile error the error window takes its own Esc, the form comes back with everything as
// typed, and a second Esc cancels: the stored record is untouched and its compiled form is the one
// of the stored text again, although the failed compilation had emptied it.
TEST(EditFunction, CompileErrorThenEscTwice) {
  DialogDesktop d;
  setFunctionText(6, "x^2");
  ASSERT_EQ(compileFunction(6, "x^2", kVariableX), CompileOk);
  const FunctionDef before = functionTable.functions[6];
  std::vector<std::string> screens;
  d.host.setKeyWaitCheck([&] { screens.push_back(screenDump()); });
  addScript(d.host, "g<CtrlY>x*<Ret>j<CtrlY>77<Ret><PgDn><Ret><Esc><Esc>");
  editFunctionDialog();
  EXPECT_EQ(d.host.keysLeft(), 0);
  ASSERT_EQ(screens.size(), 14u);
  const std::string message = " " + cp865::toUtf8(compileStatusMessage(ExpressionError)) + ". Trykk ESC";
  EXPECT_TRUE(shows(screens[11], message.c_str()));
  EXPECT_TRUE(shows(screens[12], message.c_str()));  // Return did not close it
  EXPECT_FALSE(shows(screens[13], message.c_str()));
  EXPECT_TRUE(shows(screens[13], " g(x)=x* "));
  EXPECT_TRUE(shows(screens[13], " Vis invers?         : Ja "));
  EXPECT_TRUE(shows(screens[13], " Antall beregninger  :    77"));
  EXPECT_EQ(std::memcmp(&functionTable.functions[6], &before, sizeof before), 0);
  EXPECT_EQ(functionTable.shown[6], 0);
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_DOUBLE_EQ(valueAt(6, 3), 9);
  EXPECT_EQ(openWindowCount(), 0);
}

// Correcting the text after a compile error stores every value typed before the error.
TEST(EditFunction, CorrectedAfterErrorKeepsTypedValues) {
  DialogDesktop d;
  addScript(d.host, "c2*<Ret>j<PgDn><Esc><CtrlY>2*x<PgDn>");
  editFunctionDialog();
  EXPECT_EQ(d.host.keysLeft(), 0);
  EXPECT_STREQ(functionTable.functions[2].text, "2*x");
  EXPECT_EQ(functionTable.functions[2].showInverse, 1);
  EXPECT_EQ(functionTable.shown[2], 1);
  EXPECT_DOUBLE_EQ(valueAt(2, 4), 8);
}

// An undefined function opens with the standard set-up of now and keeps it when cancelled, still
// undefined and not shown; an accepted empty text is stored, shown and marks the set modified.
TEST(EditFunction, UndefinedFunctionTakesStandardSetup) {
  DialogDesktop d;
  functionTable.functions[3].xFrom = 99;
  functionTable.shown[3] = 1;
  standardSetup.xFrom = -3;
  std::string form;
  d.host.setKeyWaitCheck([&] {
    if (d.host.keyWaits() == 2) form = screenTextAt(11, 9, 33);
  });
  addScript(d.host, "d<Esc>");
  editFunctionDialog();
  EXPECT_EQ(form, " X-koordinater - Fra :         -3");
  EXPECT_EQ(functionTable.functions[3].xFrom, -3);
  EXPECT_EQ(functionTable.functions[3].text[0], '\0');
  EXPECT_EQ(functionTable.shown[3], 0);
  EXPECT_EQ(functionTable.modified, 0);

  addScript(d.host, "d<PgDn>");
  editFunctionDialog();
  EXPECT_EQ(functionTable.shown[3], 1);
  EXPECT_EQ(functionTable.modified, 1);
  EXPECT_EQ(compiledForm(3).first, nullptr);
}

// Only an edit of the main function redraws the status line. A cancel leaves the characters
// behind an undefined function's first text byte; an accepted edit keeps the reserved bytes.
TEST(EditFunction, StatusLineOnlyForMainFunction) {
  DialogDesktop d;
  setFunctionText(5, "1");
  setFunctionText(1, "abcdef");
  functionTable.functions[1].text[0] = '\0';  // undefined, old characters behind the first byte
  functionTable.functions[1].reserved[19] = 0x5A;
  drawStatusLine();
  setFunctionText(5, "2");  // not redrawn yet
  addScript(d.host, "x<Esc>");
  EXPECT_EQ(editFunction(1), kKeyEsc);
  EXPECT_EQ(std::memcmp(functionTable.functions[1].text, "\0bcdef", 7), 0);
  addScript(d.host, "x<PgDn>");
  EXPECT_EQ(editFunction(1), kKeyPgDn);
  EXPECT_EQ(screenTextAt(1, 1, 10), " f(x) = 1 ");
  EXPECT_EQ(functionTable.functions[1].reserved[19], 0x5A);
  EXPECT_STREQ(functionTable.functions[1].text, "x");

  addScript(d.host, "<CtrlY>x+1<Ret>");
  addScript(d.host, kThroughSettings);
  addScript(d.host, "<Ret>");
  EXPECT_EQ(editFunction(5), kKeyReturn);
  EXPECT_EQ(screenTextAt(1, 1, 12), " f(x) = x+1 ");
}

// The settings typed in the form are stored as typed, numbers and colour included.
TEST(EditFunction, TypedSettingsStored) {
  DialogDesktop d;
  addScript(d.host, "x<Ret><Ret><CtrlY>50<Ret><CtrlY>-2.5<Ret><CtrlY>1e3<Ret>");
  addScript(d.host, "<Ret><Ret><Ret><Ret><Ret><Ret>n<Ret><Right><Ret>");
  EXPECT_EQ(editFunction(5), kKeyReturn);
  EXPECT_EQ(d.host.keysLeft(), 0);
  const FunctionDef& f = functionTable.functions[5];
  EXPECT_EQ(f.computations, 50);
  EXPECT_EQ(f.xFrom, -2.5);
  EXPECT_EQ(f.xTo, 1000);
  EXPECT_EQ(f.showAxes, 1);
  EXPECT_EQ(f.showUnitMarks, 0);
  EXPECT_EQ(f.colour, 15);  // Right from gul (14)
}

// An index outside a-z opens nothing.
TEST(EditFunction, IndexOutsideTableOpensNothing) {
  DialogDesktop d;
  EXPECT_EQ(editFunction(26), kKeyEsc);
  EXPECT_EQ(editFunction(-1), kKeyEsc);
  EXPECT_EQ(d.host.keyWaits(), 0);
}
