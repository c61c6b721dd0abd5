// Function file dialogs: the file chooser of the load, the name entry and overwrite question of the
// save, and the offer to save. Reading, writing and the file names are the function-file code's;
// these dialogs show its failures.
#include "dialogs/file_dialogs.h"

#include <cstring>
#include <string>

#include "dialogs/dialog_window.h"
#include "dialogs/grid_picker.h"
#include "dialogs/messages.h"
#include "dialogs/screen_colours.h"
#include "expr/expr.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "platform/dos_files.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"
#include "tui/window.h"

namespace {

constexpr int kNameWidth = 8;
constexpr int kMaxFoundFiles = 50;
constexpr int kFoundSlot = 9;  // a name of up to 8 characters and its zero

char fileName[kNameWidth + 1] = {};
char foundFiles[kMaxFoundFiles][kFoundSlot] = {};

// Fills foundFiles with the upper-cased names (without extension) of the ordinary files matching
// "*.FNK", in the order of the search, at most 50; returns how many.
int findFunctionFiles() {
  int count = 0;
  DosFindData found;
  for (bool more = dosFindFirst("*.FNK", 0, &found); more && count < kMaxFoundFiles; more = dosFindNext(&found)) {
    const DosNameParts parts = dosSplitName(found.name);
    char* slot = foundFiles[count];
    std::memset(slot, 0, kFoundSlot);
    for (int i = 0; i < kNameWidth && parts.name[i] != '\0'; ++i)
      slot[i] = static_cast<char>(dosUpperCase(static_cast<uint8_t>(parts.name[i])));
    ++count;
  }
  return count;
}

enum class SaveOutcome { Cancelled, Saved, WriteFailed };

// " VERIFISERING " at (10, 7): the overwrite question. Returns J, N or Esc.
KeyCode askOverwrite() {
  if (!openDialogWindow(10, 7, 51, 9, " VERIFISERING ")) return kKeyEsc;
  conPutString(" Filen eksisterer. Overskriv? (J/N) ");
  const KeyCode answer = askYesNo(0, 0);
  closeWindow();
  return answer;
}

// Asks for the name until it is given (and, for an existing file, overwriting is allowed) or the
// user cancels; true with the name in `name` when the file is to be written.
bool askFileName(std::string& name) {
  if (!openDialogWindow(10, 4, 35, 6, " LAGRING ")) return false;
  // A local copy: a second save dialog opened with F2 inside this one edits the current name too,
  // and must not change the buffer this editor is working on.
  char typed[kNameWidth + 1] = {};
  std::memcpy(typed, fileName, sizeof typed);
  bool write = false;
  for (;;) {
    conClearWindow();
    conPutString(" Angi filnavn: ");
    if (editLine(typed, kNameWidth, inputFieldAttr(), 0, 0) == kKeyEsc) break;
    std::memcpy(fileName, typed, sizeof fileName);
    name = functionFileName(typed);
    if (!dosFileExists(name.c_str())) {
      write = true;
      break;
    }
    const KeyCode answer = askOverwrite();
    if (answer == 'J') {
      write = true;
      break;
    }
    if (answer == kKeyEsc) break;
    // N: back to the name, as typed.
  }
  closeWindow();
  return write;
}

SaveOutcome saveFunctions() {
  std::string name;
  if (!askFileName(name)) return SaveOutcome::Cancelled;
  if (!openDialogWindow(2, 5, 17, 7, " LAGRER ")) return SaveOutcome::Cancelled;
  conPrintf(" %s", name.c_str());
  // A name that is empty after the splitting (".FNK") is refused by the writer like any other
  // name the disk cannot take, and shows the same message.
  const bool written = writeFunctionFile(name.c_str());
  if (written) {
    functionTable.modified = 0;
  } else {
    // The changes are not on disk: they stay marked, so they are offered again.
    showError("Feil under skriving av funksjoner");
  }
  closeWindow();
  return written ? SaveOutcome::Saved : SaveOutcome::WriteFailed;
}

}  // namespace

const char* currentFileName() { return fileName; }

void resetFileDialogs() {
  std::memset(fileName, 0, sizeof fileName);
  std::memset(foundFiles, 0, sizeof foundFiles);
}

void saveFunctionsDialog() { saveFunctions(); }

void offerToSave() {
  while (functionTable.modified != 0) {
    if (!openDialogWindow(10, 7, 57, 9, " VERIFISERING ")) return;
    conPutString(" Funksjonene er ikke lagret. Lagre? (J/N) ");
    KeyCode answer = 0;
    do {
      answer = askYesNo(0, 0);
    } while (answer != 'J' && answer != 'N');
    closeWindow();
    // A save whose writing failed asks again: J tries another name, N gives the changes up.
    if (answer == 'J' && saveFunctions() == SaveOutcome::WriteFailed) continue;
    functionTable.modified = 0;
  }
}

void loadFunctionsDialog() {
  offerToSave();
  const int count = findFunctionFiles();
  if (count == 0) {
    showError("Ingen filer funnet");
    return;
  }
  int16_t selected = 0;
  GridPick pick;
  pick.items = foundFiles[0];
  pick.count = static_cast<int16_t>(count);
  pick.cellWidth = kFoundSlot;
  pick.left = 9;
  pick.top = 3;
  pick.right = 71;
  pick.bottom = 16;
  pick.insideAttr = static_cast<uint8_t>(screenColours.dialogText);
  pick.frameAttr = static_cast<uint8_t>(screenColours.dialogFrame);
  pick.highlightAttr = inputFieldAttr();
  pick.title = " VELG FIL ";
  pick.footnote = "";
  pick.selected = &selected;
  if (pickFromGrid(pick) != kKeyReturn) return;
  std::memcpy(fileName, foundFiles[selected], sizeof fileName);
  const std::string name = functionFileName(fileName);
  const bool opened = openDialogWindow(2, 5, 17, 7, " HENTER ");
  if (opened) conPrintf(" %s", name.c_str());
  // A file that cannot be read in full (gone since the search, cut short) leaves the empty set;
  // the user is told, rather than finding the functions gone without a word.
  if (!readFunctionFile(name.c_str())) showError("Feil under lesing av funksjoner");
  functionTable.modified = 0;
  // The results are not looked at: a text that does not compile leaves its function without a
  // compiled form, which evaluates as undefined.
  for (int i = 0; i < kFunctionCount; ++i) compileFunction(i, functionTable.functions[i].text, kVariableX);
  if (opened) closeWindow();
  paintDesktop();
}
