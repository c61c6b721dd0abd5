// The main menu: the hub from which every dialog, the graph screen and the way out are reached.
// Its window is opened afresh for every pass and is never open while an action runs.
#include "shell/main_menu.h"

#include "dialogs/custom_fields.h"
#include "dialogs/edit_function_dialog.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/messages.h"
#include "dialogs/screen_colours.h"
#include "dialogs/selection_dialogs.h"
#include "dialogs/setup_dialog.h"
#include "graph/graph_screen.h"
#include "platform/close_request.h"
#include "platform/keyboard_bios.h"
#include "platform/cp865.h"
#include "platform/dos.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/window.h"

namespace {

constexpr int kEntries = 7;
constexpr int kLeaveEntry = 6;
constexpr int kEntryWidth = 16;
// The menu window's outer corners; entry i stands on inner row i + 2.
constexpr int16_t kMenuLeft = 5;
constexpr int16_t kMenuTop = 5;
constexpr int16_t kMenuRight = 24;
constexpr int16_t kMenuBottom = 15;

// ORDER MENU: entry index, text (its first letter selects it), action.
const char* const kEntryText[kEntries] = {
    "REDIGER FUNKSJON", "GRAF", "HENT FRA DISK", "LAGRE PÅ DISK"_cp, "SLETT FUNKSJONER", "OPPSETT", "AVSLUTTE",
};

int16_t selectedEntry = 0;
bool leaveRequested = false;

void runEntry(int entry) {
  switch (entry) {
    case 0: editFunctionDialog(); break;
    case 1: showGraphScreen(); break;
    case 2: loadFunctionsDialog(); break;
    case 3: saveFunctionsDialog(); break;
    case 4: deleteAllFunctions(); break;
    case 5: editSetupDialog(); break;
    default: leaveRequested = true; break;
  }
}

void writeEntry(int entry, int16_t attr) {
  conGoto(2, static_cast<int16_t>(entry + 2));
  conSetAttr(static_cast<uint8_t>(attr));
  conPrintf("%-*s", kEntryWidth, kEntryText[entry]);
}

// A click on an entry's row inside the frame is its letter; the wheel anywhere is Up and Down.
void addEntryRegions() {
  addClickRegion(1, 1, kScreenEdge, kScreenEdge, kNoKey, kKeyUp, kKeyDown);
  for (int i = 0; i < kEntries; ++i) {
    const int16_t row = static_cast<int16_t>(kMenuTop + 2 + i);
    addClickRegion(kMenuLeft + 1, row, kMenuRight - 1, row, static_cast<unsigned char>(kEntryText[i][0]));
  }
}

// waitKeyOrCloseRequest, also ended by a click that means a key here. True for a close request.
bool waitInputOrCloseRequest() {
  for (;;) {
    // With a key or the request there it returns at once, as it did before the pointer.
    if (biosKeyWaiting() || closeRequested()) return waitKeyOrCloseRequest();
    if (clickKeyWaiting()) return false;
    dosIdle();
  }
}

// Lets the user pick an entry; returns when the key is Return (or a letter, which counts as one).
void selectEntry() {
  KeyCode key = 0;
  do {
    writeEntry(selectedEntry, screenColours.menuBar);
    conSetAttr(static_cast<uint8_t>(screenColours.menuText));
    if (waitInputOrCloseRequest()) {  // the machine's window was closed: leave as "AVSLUTTE" does
      selectedEntry = kLeaveEntry;
      return;
    }
    key = readKey();
    if (key >= 'a' && key <= 'z') key = static_cast<KeyCode>(key - 'a' + 'A');
    writeEntry(selectedEntry, screenColours.menuText);
    for (int i = 0; i < kEntries; ++i) {
      if (key == static_cast<unsigned char>(kEntryText[i][0])) {
        selectedEntry = static_cast<int16_t>(i);
        key = kKeyReturn;
        break;
      }
    }
    switch (key) {
      case kKeyUp: if (selectedEntry > 0) --selectedEntry; break;
      case kKeyDown: if (selectedEntry < kEntries - 1) ++selectedEntry; break;
      case kKeyHome: case kKeyPgUp: selectedEntry = 0; break;
      case kKeyEnd: case kKeyPgDn: selectedEntry = kLeaveEntry; break;
      default: break;  // Esc and the rest
    }
  } while (key != kKeyReturn);
}

}  // namespace

int16_t mainMenuSelection() { return selectedEntry; }

void runMainMenu() {
  // The dialogs' forms draw a field only when it is reached, and their custom fields are the
  // number and colour fields.
  formSetRedrawAll(0);
  formSetCustomType(editCustomField, displayCustomField);
  paintDesktop();
  showAbout();
  leaveRequested = false;
  while (!leaveRequested) {
    openWindow(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom, static_cast<uint8_t>(screenColours.menuText),
               static_cast<uint8_t>(screenColours.menuFrame), " MENY ", 2);
    cursorHide();
    conPrintf("\r\n");
    for (int i = 0; i < kEntries; ++i) conPrintf(" %s\r\n", kEntryText[i]);
    addEntryRegions();  // closeWindow takes them away
    selectEntry();
    closeWindow();
    runEntry(selectedEntry);
  }
}

void resetMainMenu() {
  selectedEntry = 0;
  leaveRequested = false;
}
