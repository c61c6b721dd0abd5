// What the dialogs share: their framed windows in the dialog colours, the one-letter function
// prompt of the edit dialog and the main-function choice, and the main function's index made safe
// for indexing the function table.
#pragma once

#include <cstdint>

// Opens a double-framed window in dialogFrame (frame, title) and dialogText (inside). False when it
// was refused (ten windows open, no memory): then nothing was drawn and nothing may be closed.
bool openDialogWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title);

// The main function's index for indexing the table: StandardSetup.mainFunction when it lies in 0 to
// 25, otherwise 0 (the letter a, as the graph screen takes it too). The file readers never let
// another value in; this only keeps a stray one from reading past the table.
int shownMainFunction();

// Writes `prompt` (which ends in " (x)") at the start of the current window's line, shows the main
// function's letter in the input-field attribute on the blank before "(x)" and waits for a letter:
// Return stands for the main function's letter, A to Z count as a to z. Returns the index 0 to 25,
// or -1 after Esc; every other key is ignored and the prompt stays as it is.
int askFunctionLetter(const char* prompt);
