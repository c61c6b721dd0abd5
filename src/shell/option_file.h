// Reading the standard set-up at start-up.
#pragma once

// Fills the standard set-up from the option file, or, when it cannot be read, detects the display
// adapter into graphDriver/graphMode and applies the built-in defaults.
void readOptionFile();
