// The edit-function dialog, reached from the main menu's "REDIGER FUNKSJON".
#pragma once

#include "tui/keyboard.h"

// Asks for a function letter and edits that function's text and plot settings.
void editFunctionDialog();

// Runs the form for function `index` (0 to 25) on a working copy, until its text compiles or the
// user cancels; stores the record only then. Returns the key that ended the form, Esc when
// cancelled (also for an index outside 0 to 25 and when the window cannot be opened).
KeyCode editFunction(int index);
