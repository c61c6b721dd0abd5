// The graph screen, reached from the main menu's "GRAF".
#pragma once

// Switches into graphics, draws the shown functions, runs the coordinate cursor and returns to
// text mode with the text screen, the border and the hot keys as they were.
void showGraphScreen();

// Every piece of graph-screen state back to power-on: graphicsInitialised, the screen's window
// and layout, the cursor and the sample buffers. Tests call it together with machineReset.
void resetGraphModule();
