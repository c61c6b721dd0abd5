// The function selection dialogs. F4 and F5 keep a busy flag each, so that their own key pressed
// while they are open only reaches their key read; other hot-key windows stack over them.
#include "dialogs/selection_dialogs.h"

#include <cstring>

#include "dialogs/dialog_window.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/screen_colours.h"
#include "expr/expr.h"
#include "functions/function_table.h"
#include "platform/cp865.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/typed_fields.h"
#include "tui/screen.h"
#include "tui/window.h"

namespace {

bool mainFunctionBusy = false;
bool shownFunctionsBusy = false;

constexpr uint8_t kDividerCharacter = 196;  // single horizontal line
constexpr uint8_t kCheckMark = 251;
constexpr int kShownInnerWidth = 72;
constexpr int16_t kShownLeft = 3;  // the window's outer corners
constexpr int16_t kShownTop = 4;
constexpr int16_t kShownRight = 76;
constexpr int16_t kShownBottom = 16;
constexpr int kShownCellWidth = 9;  // "  a(x)" and the mark with two blanks
constexpr int kShownPerRow = 8;
constexpr int16_t kShownFirstRow = 2;  // inner row of a(x)
constexpr int16_t kShownReturnRow = 10;  // inner row of "Return når ferdig" (the divider fills row 7)

// A click on a letter's cell toggles it as the letter does, one on "Return når ferdig" is Return.
// closeWindow removes the regions.
void addShownListRegions() {
  const int16_t left = kShownLeft + 1;
  const int16_t top = kShownTop + 1;
  for (int i = 0; i < kFunctionCount; ++i) {
    const int16_t x = static_cast<int16_t>(left + (i % kShownPerRow) * kShownCellWidth);
    const int16_t y = static_cast<int16_t>(top + kShownFirstRow - 1 + i / kShownPerRow);
    addClickRegion(x, y, static_cast<int16_t>(x + kShownCellWidth - 1), y, static_cast<KeyCode>('a' + i));
  }
  const int16_t returnRow = static_cast<int16_t>(top + kShownReturnRow - 1);
  addClickRegion(left, returnRow, kShownRight - 1, returnRow, kKeyReturn);
}

// The 26 letters in cells of 9 characters from inner row 2; eight cells fill a row, so the output
// wraps after h, p and x.
void drawShownList(const uint8_t* flags) {
  conGoto(1, 2);
  for (int i = 0; i < kFunctionCount; ++i) {
    conSetAttr(static_cast<uint8_t>(screenColours.dialogFrame));
    conPrintf("  %c(x)", 'a' + i);
    conSetAttr(static_cast<uint8_t>(screenColours.dialogText));
    conPrintf("%c  ", flags[i] != 0 ? kCheckMark : ' ');
  }
}

}  // namespace

void chooseMainFunction() {
  if (mainFunctionBusy) return;
  if (!openDialogWindow(2, 2, 36, 4, "")) return;
  mainFunctionBusy = true;
  const int index = askFunctionLetter(" Velg hovedfunksjon (a-z):  (x)");
  if (index >= 0) standardSetup.mainFunction = static_cast<int16_t>(index);
  drawStatusLine();
  closeWindow();
  mainFunctionBusy = false;
}

void chooseShownFunctions() {
  if (shownFunctionsBusy) return;
  uint8_t flags[kFunctionCount] = {};
  std::memcpy(flags, functionTable.shown, sizeof flags);
  if (!openDialogWindow(kShownLeft, kShownTop, kShownRight, kShownBottom, " FUNKSJONER SOM VISES PÅ GRAFEN "_cp))
    return;
  shownFunctionsBusy = true;
  cursorHide();
  conGoto(1, 7);
  conSetAttr(static_cast<uint8_t>(screenColours.dialogFrame));
  for (int i = 0; i < kShownInnerWidth; ++i) conPutChar(kDividerCharacter);
  conSetAttr(static_cast<uint8_t>(screenColours.dialogText));
  conPrintf("\r\n");
  printCenteredLine("%s", "Trykk bokstav for å bytte status"_cp);
  printCenteredLine("%s", "Return når ferdig"_cp);
  addShownListRegions();
  KeyCode key = 0;
  do {
    drawShownList(flags);
    key = readKey();
    if (key >= 'A' && key <= 'Z') key = static_cast<KeyCode>(key - 'A' + 'a');
    if (key >= 'a' && key <= 'z') flags[key - 'a'] = flags[key - 'a'] == 0 ? 1 : 0;
  } while (key != kKeyReturn && key != kKeyEsc);
  if (key == kKeyReturn) std::memcpy(functionTable.shown, flags, sizeof flags);
  closeWindow();
  shownFunctionsBusy = false;
}

void deleteAllFunctions() {
  if (!openDialogWindow(20, 12, 60, 14, " VERIFISERING ")) return;
  printCentered("%s", "Skal alle funksjoner slettes? (J/N) ");
  if (askYesNo(0, 0) == 'J') {
    offerToSave();
    resetAllFunctions();
    for (int i = 0; i < kFunctionCount; ++i) freeCompiledExpr(i);
    functionTable.modified = 0;
  }
  drawStatusLine();
  closeWindow();
}

void resetSelectionDialogs() {
  mainFunctionBusy = false;
  shownFunctionsBusy = false;
}
