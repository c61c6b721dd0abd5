// Switching between text mode and the graphics mode of the graph screen, and the orderly stop on
// any error the graphics library reports.
#pragma once

#include <cstdint>

// 0 until the graphics system has been initialised once, then 1 for the rest of the run.
extern int16_t graphicsInitialised;

// Reads the graphics library's error code; on an error closes the graphics system, writes
// "KURVANA avbrutt. --> <message>" on the cleared text screen and ends the program with 255.
void checkGraphicsResult();
