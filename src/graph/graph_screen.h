// The graph screen, reached from the main menu's "GRAF".
#pragma once

// Switches into graphics, draws the shown functions, runs the coordinate cursor and returns to
// text mode.
void showGraphScreen();
