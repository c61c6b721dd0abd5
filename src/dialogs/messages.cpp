// The error, help, function-list and about windows. Every text is a fixed code page 865 string;
// lines are centred in their window with printCentered/printCenteredLine and never used as formats.
#include "dialogs/messages.h"

#include <cstring>

#include "dialogs/screen_colours.h"
#include "expr/expr.h"
#include "platform/cp865.h"
#include "platform/host.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/window.h"

namespace {

bool helpBusy = false;
bool functionListBusy = false;
bool aboutBusy = false;

void centredLine(const char* text) { printCenteredLine("%s", text); }

// A click anywhere is the key that ends the window: inside it by this region, outside it by the
// rule every window has (Esc). closeWindow removes the region.
void endOnClick(KeyCode key) { addClickRegion(1, 1, kScreenEdge, kScreenEdge, key); }

// The blinking prompt that ends the help and function-list windows, then one key of any kind.
void waitForAnyKey() {
  conSetAttr(static_cast<uint8_t>(screenColours.helpText | 0x80));
  printCentered("%s", "Trykk en tast");
  endOnClick(kKeyReturn);
  readKey();
}

// Opens a window in the help colours with a double frame. False when it was refused (ten already
// open, no memory): then nothing was drawn, and nothing may be written or closed, or the caller's
// window would take the text and the close.
bool openHelpColoursWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title) {
  return openWindow(left, top, right, bottom, static_cast<uint8_t>(screenColours.helpText),
                    static_cast<uint8_t>(screenColours.helpFrame), title, 2) != 0;
}

}  // namespace

void showError(const char* text) {
  const int16_t right = static_cast<int16_t>(std::strlen(text) + 17);
  // A refused window (ten already open, no memory) shows nothing and must not be closed: closing
  // would take down the window of whoever called us.
  if (openWindow(2, 2, right, 4, static_cast<uint8_t>(screenColours.errorText),
                 static_cast<uint8_t>(screenColours.errorFrame), " FEIL ", 2) == 0)
    return;
  conPrintf(" %s. Trykk ESC", text);
  endOnClick(kKeyEsc);
  while (readKey() != kKeyEsc) {
  }
  closeWindow();
}

void showCompileError(int16_t status) {
  if (status == 0) return;
  showError(compileStatusMessage(status));
}

void showHelp() {
  if (helpBusy) return;
  if (!openHelpColoursWindow(8, 4, 71, 21, " HJELP ")) return;
  helpBusy = true;
  cursorHide();
  const uint8_t text = static_cast<uint8_t>(screenColours.helpText);
  const uint8_t heading = static_cast<uint8_t>(screenColours.helpFrame);
  conSetAttr(text);
  centredLine("");
  conSetAttr(heading);
  centredLine("Tastekoder som gjelder på tekstskjerm"_cp);
  conSetAttr(text);
  centredLine("ESC - Avbryt handling (utelate evt. endringer)");
  centredLine("F2  - Lagre funksjoner a(x) - z(x)            ");
  centredLine("F3  - Vis standardfunksjoner                  ");
  centredLine("F4  - Velg funksjoner som skal vises          ");
  centredLine("F5  - Velg hovedfunksjon                      ");
  centredLine("");
  conSetAttr(heading);
  centredLine("Tastekoder som gjelder på grafikkskjerm"_cp);
  conSetAttr(text);
  centredLine("ESC/Return - Til tekstskjerm              ");
  printCenteredLine("%c/%c        - Flytt koordinatmarkør        "_cp, 27, 26);
  centredLine("D          - Dump skjermbildet til skriver");
  centredLine("             (IBM Graphics-kompatibel)    ");
  centredLine("");
  waitForAnyKey();
  closeWindow();
  helpBusy = false;
}

void showFunctionList() {
  if (functionListBusy) return;
  if (!openHelpColoursWindow(10, 4, 70, 20, " TILGJENGELIGE FUNKSJONER ")) return;
  functionListBusy = true;
  cursorHide();
  static const char* const kLines[9] = {
      "+ addisjon               - subtraksjon      ",
      "* multiplikasjon         ^ potens           ",
      "/ divisjon               % modulo (rest)    ",
      "SIN()  sinus             COS()  cosinus     ",
      "TAN()  tangens           ASIN() arcsinus    ",
      "ACOS() arccosinus        ATAN() arctangens  ",
      "SQRT() kvadratrot        ABS() absoluttverdi",
      "EXP()  e^X               LN()  ln X         ",
      "                         LOG() log X        ",
  };
  conSetAttr(static_cast<uint8_t>(screenColours.helpText));
  for (int group = 0; group < 3; ++group) {
    centredLine("");
    for (int i = 0; i < 3; ++i) centredLine(kLines[group * 3 + i]);
  }
  centredLine("");
  waitForAnyKey();
  closeWindow();
  functionListBusy = false;
}

void showAbout() {
  if (aboutBusy) return;
  if (!openHelpColoursWindow(12, 5, 68, 20, "")) return;
  aboutBusy = true;
  cursorHide();
  conSetAttr(static_cast<uint8_t>(screenColours.helpText));
  centredLine("");
  conSetAttr(static_cast<uint8_t>(screenColours.helpFrame));
  printCenteredLine("%s %s", "KURVANA", "v2.11");
  conSetAttr(static_cast<uint8_t>(screenColours.helpText));
  centredLine("");
  centredLine("Program for grafisk fremstilling av funksjoner.");
  centredLine("");
  centredLine("");
  // Date and tools, maker, and where the program and its source live.
  centredLine("Desember 2026, skrevet i C++20 med g++ og CMake");
  centredLine("KURVANA-prosjektet");
  centredLine(host().aboutDocumentation());
  centredLine(host().aboutPlace());
  centredLine("");
  centredLine("");
  conSetAttr(static_cast<uint8_t>(screenColours.helpText | 0x80));
  printCenteredLine("%s", "Trykk en tast");
  endOnClick(kKeyReturn);
  readKey();
  closeWindow();
  aboutBusy = false;
}

void resetMessages() {
  helpBusy = false;
  functionListBusy = false;
  aboutBusy = false;
}
