// The picture of the graph screen: legend, bottom lines, frame, coordinate system, the shown
// functions with their inverses, and the notice when a curve left the window.
#pragma once

// Draws the whole picture on the graphics screen that enterGraphicsMode prepared. Ends with the
// full-screen viewport, solid fill in the background colour, font 0 at size 1 and the main
// function's colour, as the cursor expects them.
void drawGraphPicture();

// True for a function that the graph screen draws: its text is not empty and it is shown or is
// the main function.
bool functionOnGraph(int function);
