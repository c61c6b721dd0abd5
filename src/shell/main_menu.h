// The main menu: seven entries in a framed window, run until "AVSLUTTE" is chosen.
#pragma once

#include <cstdint>

// Paints the desktop, shows the about window once, then loops over the menu; returns when the
// user chooses "AVSLUTTE".
void runMainMenu();

// The highlighted entry, 0 to 6; kept from one pass to the next.
int16_t mainMenuSelection();
// The first entry highlighted and no leave pending, as at start (for tests that run many cases in
// one process).
void resetMainMenu();
