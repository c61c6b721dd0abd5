// The edit-function dialog: the letter prompt, then a form over a working copy of the function's
// record. Only a text that compiles is stored, together with every setting of the form; Esc leaves
// the stored record as it was.
#include "dialogs/edit_function_dialog.h"

#include "dialogs/dialog_window.h"
#include "dialogs/messages.h"
#include "dialogs/plot_settings_form.h"
#include "dialogs/screen_colours.h"
#include "expr/expr.h"
#include "functions/function_table.h"
#include "platform/cp865.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/window.h"

namespace {

constexpr int16_t kTextFieldWidth = 50;

void writeLabels(int index) {
  conGoto(2, 2);
  conPrintf("%c(x)=", 'a' + index);
  writePlotSettingLabels();
  conGoto(2, 15);
  conPutString("Fargekode på grafen :"_cp);
}

// ORDER FORM: text first, the shared plot settings, the colour last (its picker's Return accepts).
void defineForm(FunctionDef& work) {
  formAddField(7, 2, kFieldEditable, work.text, FieldText, kTextFieldWidth);
  addPlotSettingFields(work);
  formAddField(24, 15, kFieldEditable, &work.colour, FieldCustom, kColourFieldWidth);
}

}  // namespace

void editFunctionDialog() {
  if (!openDialogWindow(2, 2, 31, 4, " REDIGERING ")) return;
  const int index = askFunctionLetter(" Velg funksjon (a-z):  (x)");
  closeWindow();
  if (index >= 0) editFunction(index);
}

KeyCode editFunction(int index) {
  if (index < 0 || index >= kFunctionCount) return kKeyEsc;
  FunctionDef& stored = functionTable.functions[index];
  // An undefined function takes the standard set-up of now, and keeps it even when cancelled.
  if (stored.text[0] == '\0') resetFunction(index);
  FunctionDef work = stored;
  if (!openDialogWindow(10, 4, 70, 21, " REDIGERE FUNKSJON ")) return kKeyEsc;
  writeLabels(index);
  bool compileFailed = false;
  for (;;) {
    defineForm(work);
    const KeyCode key = runForm(0);
    if (key == kKeyEsc) break;
    const CompileStatus status = compileFunction(index, work.text, kVariableX);
    showCompileError(status);
    if (status != CompileOk) {
      compileFailed = true;  // the form comes back with every value as the user left it
      continue;
    }
    stored = work;
    functionTable.modified = 1;
    if (index == mainFunctionIndex()) drawStatusLine();
    functionTable.shown[index] = 1;
    closeWindow();
    return key;
  }
  // A failed compilation may have emptied the compiled form: rebuild it from the stored text, so
  // that what the engine evaluates is what the table holds.
  if (compileFailed) compileFunction(index, stored.text, kVariableX);
  closeWindow();
  return kKeyEsc;
}
