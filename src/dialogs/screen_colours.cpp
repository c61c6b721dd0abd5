// Colour scheme, desktop and status line. The desktop is written straight into text memory; the
// status line goes through the console so that it takes the console's attribute and cursor.
#include "dialogs/screen_colours.h"


#include "functions/function_table.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/screen.h"

ScreenColours screenColours;

namespace {

//                                      help        error       dialog      menu              desktop
//                                      frame text  frame text  frame text  bar  frame text
constexpr ScreenColours kColourMode = {0x5E, 0x5F, 0x47, 0x4F, 0x3E, 0x3F, 0x30, 0x1F, 0x1F, 0x1F};
constexpr ScreenColours kOtherModes = {0x07, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x70, 0x07, 0x0F, 0x07};

constexpr uint8_t kShadeCharacter = 176;  // light shade block

void printStatusText() {
  const int main_function = mainFunctionIndex();
  conPrintf(" %c(x) = %s", static_cast<char>('a' + main_function), functionTable.functions[main_function].text);
}

}  // namespace

void paintDesktop() {
  screenColours = videoMode() == 3 ? kColourMode : kOtherModes;
  const uint32_t base = linearAddress(directVideoRefresh());
  const uint16_t cell = static_cast<uint16_t>((screenColours.desktop << 8) | kShadeCharacter);
  const int cells = screenRows() * screenColumns();
  for (int i = 0; i < cells; ++i) pokeTextWord(base + static_cast<uint32_t>(i) * 2, cell);
  conGoto(1, 1);
  conSetAttr(static_cast<uint8_t>(screenColours.desktop));
  printStatusText();
  conClearEol();
  conGoto(1, 1);
}

void drawStatusLine() {
  conSetWindow(1, 1, screenColumns(), screenRows());
  conSetAttr(static_cast<uint8_t>(screenColours.desktop));
  printStatusText();
  conClearEol();
}
