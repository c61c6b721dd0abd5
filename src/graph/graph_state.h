// The state of one graph screen and the mapping from function values to pixels: the main
// function's window, the plot area, scales and origins, and the flags the drawing steps hand on.
// Filled afresh by every graph screen; nothing of it means anything once the screen is left.
#pragma once

#include <cstdint>

struct GraphState {
  double winXMin = 0;  // the main function's xFrom, xTo, yFrom, yTo
  double winXMax = 0;
  double winYMin = 0;
  double winYMax = 0;
  int16_t plotLeft = 0;  // plot area, absolute screen pixels, inclusive
  int16_t plotTop = 0;
  int16_t plotRight = 0;
  int16_t plotBottom = 0;
  double xScale = 0;   // pixels per unit
  double yScale = 0;
  double xOrigin = 0;  // pixel of the value 0, relative to the plot area
  double yOrigin = 0;
  double xSampleStep = 0;  // (winXMax - winXMin) / computations: curves and cursor
  double ySampleStep = 0;  // (winYMax - winYMin) / computations: inverses
  int16_t computations = 0;  // the main function's, at least 1 when `plottable`
  // The window is a proper one (its ends differ; they may be crossed) and every scale, origin and
  // step above is a finite non-zero (or, for the origins, finite) number. When it is not, the plot area stays empty and the screen has
  // no cursor: the legend, the bottom lines and the frame are all it shows.
  bool plottable = false;
  int16_t outOfWindow = 0;       // mapX or mapY had to clamp a value
  int16_t penDown = 0;           // the current curve's last point was placed
  int16_t leftWindowNotice = 0;  // some curve left the window: "Graf utenfor koordinatsystem"
  int16_t lineHeight = 8;        // "A" in font 0 at size 1
  int16_t charWidth = 8;
};

extern GraphState graphState;

// Back to the record's defaults. For tests.
void resetGraphState();

// Window from the main function, layout from the current mode (font 0 at size 1 must be set),
// scales, origins and sampling steps, and whether the window can be plotted at all.
void computeGraphLayout();

// The truncated pixel coordinate of a double, saturated to the int16 range (NaN gives -32768).
int16_t toPixel(double value);

// Pixel column / row of a value, relative to the plot area. A value outside the window (or NaN)
// is clamped to its edge and sets outOfWindow.
int16_t mapX(double value);
int16_t mapY(double value);

// printf into at most 81 characters, written with outtext at the current position.
void graphPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
