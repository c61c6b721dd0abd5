// Dialog windows and the letter prompt.
#include "dialogs/dialog_window.h"

#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/window.h"

bool openDialogWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title) {
  return openWindow(left, top, right, bottom, static_cast<uint8_t>(screenColours.dialogText),
                    static_cast<uint8_t>(screenColours.dialogFrame), title, kFrameDouble) != 0;
}

int askFunctionLetter(const char* prompt) {
  conGoto(1, 1);
  conPutString(prompt);
  // The letter goes on the blank just before "(x)".
  const int16_t x = static_cast<int16_t>(conWhereX() - 4);
  const int16_t y = conWhereY();
  conGoto(x, y);
  conSetAttr(inputFieldAttr());
  conPutChar(static_cast<uint8_t>('a' + mainFunctionIndex()));
  conGoto(x, y);
  for (;;) {
    cursorShow();
    KeyCode key = readKey();
    if (key == kKeyEsc) return -1;
    // The main function at the moment of the key: a hot key inside this wait may have changed it.
    if (key == kKeyReturn) return mainFunctionIndex();
    if (key >= 'A' && key <= 'Z') key = static_cast<KeyCode>(key - 'A' + 'a');
    if (key >= 'a' && key <= 'z') return key - 'a';
  }
}
