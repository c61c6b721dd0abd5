// The text mode the program works in and the hot keys bound there. Start-up sets both; a screen
// that leaves text mode for a while (the graph screen) uses them to come back exactly as it left.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// The 80x25 BIOS mode the program runs in (2, 3 or 7); conSetMode takes it as it is.
extern int16_t workingTextMode;

// The handler that binds the text screens' hot keys (null: none). Start-up installs it; a screen
// that has cleared the hot keys calls bindTextModeHotKeys when it gives the text screen back.
void setHotKeyBinder(KeyHandler binder);
void bindTextModeHotKeys();

// Back to the state at power-on: mode 3, no binder. For tests.
void resetTextModeState();
