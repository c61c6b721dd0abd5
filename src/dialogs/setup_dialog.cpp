// The standard set-up dialog: a form over a working copy of the whole StandardSetup; accepting it
// stores the copy and writes the option file at once.
#include "dialogs/setup_dialog.h"

#include "dialogs/dialog_window.h"
#include "dialogs/messages.h"
#include "dialogs/plot_settings_form.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "platform/cp865.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

constexpr int kDefaultLetterIndex = 5;  // f: for an empty field, a digit or any other non-letter

struct Label {
  int16_t row;
  const char* text;
};

// Rows at inner column 2 besides the shared plot settings; row 16 stays empty and separates the
// defaults for functions from the graph screen's colours.
const Label kLabels[] = {
    {2, "Standardfunksjon    :  (x)"},
    {15, "Farge på grafen     :"_cp},
    {17, "Bakgrunnsfarge      :"},
    {18, "Farge på koord.syst.:"_cp},
    {19, "Farge på grafmarkør :"_cp},
    {20, "Farge på ramme      :"_cp},
};

void writeLabels() {
  for (const Label& label : kLabels) {
    conGoto(2, label.row);
    conPutString(label.text);
  }
  writePlotSettingLabels();
}

// ORDER SETUP FORM: the letter on the blank before "(x)", the shared plot settings, the default
// graph colour, then the screen colours in dialog order (background, axes, cursor, frame), which
// differs from their storage order.
void defineForm(StandardSetup& work, char* letter) {
  formAddField(24, 2, kFieldEditable, letter, FieldText, 1);
  addPlotSettingFields(work);
  formAddField(24, 15, kFieldEditable, &work.colour, FieldCustom, kColourFieldWidth);
  formAddField(24, 17, kFieldEditable, &work.backgroundColour, FieldCustom, kColourFieldWidth);
  formAddField(24, 18, kFieldEditable, &work.axesColour, FieldCustom, kColourFieldWidth);
  formAddField(24, 19, kFieldEditable, &work.cursorColour, FieldCustom, kColourFieldWidth);
  formAddField(24, 20, kFieldEditable, &work.frameColour, FieldCustom, kColourFieldWidth);
}

int letterIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return kDefaultLetterIndex;
}

}  // namespace

void editSetupDialog() {
  StandardSetup work = standardSetup;
  char letter[2] = {static_cast<char>('a' + mainFunctionIndex()), '\0'};
  if (!openDialogWindow(30, 2, 67, 23, " REDIGERE STANDARDOPPSETT ")) return;
  writeLabels();
  defineForm(work, letter);
  const KeyCode key = runForm(0);
  closeWindow();
  if (key == kKeyEsc) return;
  work.mainFunction = static_cast<int16_t>(letterIndex(letter[0]));
  standardSetup = work;
  if (!writeOptionFile()) showError("Feil under skriving av standardoppsett");
  drawStatusLine();
}
