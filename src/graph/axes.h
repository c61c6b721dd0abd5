// The coordinate system of the main function's window: axes, unit marks and unit numbers, in the
// current colour and text style, inside the plot area's viewport.
#pragma once

struct FunctionDef;

// Draws what `main`'s showAxes, showUnitMarks and showUnitNumbers ask for.
void drawCoordinateSystem(const FunctionDef& main);

// Called after each line of the coordinate system (the two axes, every unit mark) with its ends
// where the window's values put them before they are cut to pixels, in the absolute coordinates
// of CurveSample's screen_x and screen_y; for the batch tools' vector pictures. Null (the
// default) calls nothing.
using AxisLineObserver = void (*)(double x1, double y1, double x2, double y2, void* context);
void setAxisLineObserver(AxisLineObserver observer, void* context);
