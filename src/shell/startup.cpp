// The program's start-up checks, text-mode preparation and hot-key binding, and its shutdown, in
// the fixed order the rest of the program relies on.
#include "shell/startup.h"

#include "dialogs/file_dialogs.h"
#include "dialogs/messages.h"
#include "dialogs/printout_notice.h"
#include "dialogs/selection_dialogs.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "functions/rescue_file.h"
#include "graph/graphics_mode.h"
#include "platform/cp865.h"
#include "platform/dos.h"
#include "platform/end_request.h"
#include "platform/graphics/graphics.h"
#include "shell/kurvana_main.h"
#include "shell/main_menu.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/text_mode.h"

int16_t startTextMode = 3;

namespace {

// Driver codes the graph screen can drive: CGA, MCGA, EGA, EGA64, EGA mono, Hercules, VGA.
bool driverSupported(int driver) {
  switch (driver) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 9:
      return true;
    default:
      return false;
  }
}

// F2 runs the save dialog. Unlike the other hot keys it keeps no busy flag: pressed inside the
// save dialog's own key read, it opens the dialog again on top.
void saveHotKey() { saveFunctionsDialog(); }

// Back on the text screen from the graph screen: the hot keys again, and a printout lost while
// the graph screen was up is told now (the main menu waits for its key without the idle hook).
void backOnTextScreen() {
  registerHotKeys();
  showPrintoutNotice();
}

}  // namespace

void registerHotKeys() {
  setHotKey(1, showHelp);
  setHotKey(2, saveHotKey);
  setHotKey(3, showFunctionList);
  setHotKey(4, chooseShownFunctions);
  setHotKey(5, chooseMainFunction);
  setHotKey(10, showAbout);
}

int kurvanaMain() {
  delayMs(1);
  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);
  checkGraphicsResult();
  if (!driverSupported(driver)) {
    conClearWindow();
    conPrintf("%s", "Feil: Programmet virker bare med et av følgende skjermkort:\r\n"_cp);
    conPrintf("%s", "      Hercules, CGA, MCGA, EGA, VGA\r\n\n");
    dosExit(255);
  }

  startTextMode = videoMode();
  if (screenRows() > 25) startTextMode = static_cast<int16_t>(startTextMode + 256);
  workingTextMode = static_cast<int16_t>(startTextMode & 0xFF);
  if (workingTextMode == 1) workingTextMode = 3;
  if (workingTextMode == 0) workingTextMode = 2;
  if (workingTextMode != startTextMode) conSetMode(workingTextMode);
  cursorHide();

  if (!readOptionFile()) {
    detectgraph(&standardSetup.graphDriver, &standardSetup.graphMode);
    checkGraphicsResult();
    applyBuiltInSetup();
  }
  standardSetup.graphDriver = static_cast<int16_t>(driver);
  standardSetup.graphMode = static_cast<int16_t>(mode);
  registerHotKeys();
  setHotKeyBinder(backOnTextScreen);  // the graph screen binds them again on its way back
  setIdleHook(showPrintoutNotice);  // a lost printout is told at the next key wait of a text screen
  resetAllFunctions();
  // From here on a set with unsaved changes is saved in a new file if the program is ended from
  // outside (the terminal closes, SIGTERM).
  setEndRequestHandler(rescueOnEndRequest);

  runMainMenu();

  offerToSave();
  if (graphicsInitialised) closegraph();
  conSetMode(startTextMode);
  conSetAttr(7);
  conClearWindow();
  cursorShow();
  return 0;
}
