// Start-up and shutdown of the program, and the hot-key bindings that the graph screen clears and
// restores.
#pragma once

#include <cstdint>

// The text mode at start (BIOS mode, +256 when the screen had more than 25 rows), given back at the
// end; and the 80x25 mode the program runs in, restored after each graph screen.
extern int16_t startTextMode;
extern int16_t workingTextMode;

// Binds F1, F2, F3, F4, F5 and F10 to their handlers; F6 to F9 stay unbound.
void registerHotKeys();
