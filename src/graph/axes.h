// The coordinate system of the main function's window: axes, unit marks and unit numbers, in the
// current colour and text style, inside the plot area's viewport.
#pragma once

struct FunctionDef;

// Draws what `main`'s showAxes, showUnitMarks and showUnitNumbers ask for.
void drawCoordinateSystem(const FunctionDef& main);
