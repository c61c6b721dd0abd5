// Start-up and shutdown of the program, and the hot-key bindings that the graph screen clears and
// restores.
#pragma once

#include <cstdint>

#include "tui/text_mode.h"  // workingTextMode

// The text mode at start (BIOS mode, +256 when the screen had more than 25 rows), given back at the
// end. The 80x25 mode the program runs in is workingTextMode (tui/text_mode.h).
extern int16_t startTextMode;

// Binds F1, F2, F3, F4, F5 and F10 to their handlers; F6 to F9 stay unbound.
void registerHotKeys();
