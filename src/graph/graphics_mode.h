// Switching between text mode and the graphics mode of the graph screen, and the orderly stop on
// any error the graphics library reports. While graphics is shown the text screen is saved in a
// borderless window and no hot key is bound.
#pragma once

#include <cstdint>

// 0 until the graphics system has been initialised once, then 1 for the rest of the run.
extern int16_t graphicsInitialised;

// Reads the graphics library's error code; on an error closes the graphics system, writes
// "KURVANA avbrutt. --> <message>" on the cleared text screen and ends the program with 255.
void checkGraphicsResult();

// Clears the hot keys, saves the text screen in a full-screen window, switches into graphics
// (initgraph the first time, setgraphmode after that), fills the screen with the background
// colour and resets the library's settings.
void enterGraphicsMode();
// Text mode again: the working text mode, border 0, the saved text screen back, hot keys bound.
void leaveGraphicsMode();
// The library's defaults and the border in the background colour.
void resetGraphicsState();

// graphicsInitialised back to 0. For tests, after a machine power-on.
void resetGraphicsModeState();
