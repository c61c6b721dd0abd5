// The curve of a function and its inverse (the curve mirrored in y = x) in the main function's
// window, in the current colour, inside the plot area's viewport.
#pragma once

// Function `function` (0 to 25) as y over the window's X samples; a point outside the Y window
// lifts the pen and raises leftWindowNotice.
void drawCurve(int function);
// The function as x over the window's Y samples; gaps where it leaves the window, no notice.
void drawInverse(int function);

// Releases the sample buffers. For tests.
void resetCurveBuffers();
