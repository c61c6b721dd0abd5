// What the dialogs share: their framed windows in the dialog colours and the one-letter function
// prompt of the edit dialog and the main-function choice.
#pragma once

#include <cstdint>

// Opens a double-framed window in dialogFrame (frame, title) and dialogText (inside). False when it
// was refused (ten windows open, no memory): then nothing was drawn and nothing may be closed.
bool openDialogWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title);

// Writes `prompt` (which ends in " (x)") at the start of the current window's line, shows the main
// function's letter in the input-field attribute on the blank before "(x)" and waits for a letter:
// Return stands for the main function's letter, A to Z count as a to z. Returns the index 0 to 25,
// or -1 after Esc; every other key is ignored and the prompt stays as it is.
int askFunctionLetter(const char* prompt);
