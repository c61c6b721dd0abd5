// The curve of a function and its inverse (the curve mirrored in y = x) in the main function's
// window, in the current colour, inside the plot area's viewport.
#pragma once

#include <cstdint>

#include "graph/sample.h"

// Function `function` (0 to 25) as y over the window's X samples; a point outside the Y window
// lifts the pen and raises leftWindowNotice.
void drawCurve(int function);
// The function as x over the window's Y samples; gaps where it leaves the window, no notice.
void drawInverse(int function);

// What became of one computed point: Drawn, the pen was put down there (a new piece starts);
// Joined, a line was drawn to it from the previous point; Clamped, it lay outside the window, was
// placed at the edge and lifted the pen; Skipped, a math error, nothing drawn.
enum class PointPlacement : uint8_t { Drawn, Joined, Clamped, Skipped };

// One computed point of a curve (at = x) or an inverse (at = t, a Y-window sample).
struct CurveSample {
  int function = 0;  // 0 to 25
  bool inverse = false;
  double at = 0;
  SampleValue result;
  PointPlacement placement = PointPlacement::Drawn;
  // Where the point lies on the screen before it is cut to a pixel, clamped to the window as the
  // pixel is: absolute screen coordinates in which pixel (p, q) covers [p, p+1) x [q, q+1), so the
  // pixel drawn is (floor(screen_x), floor(screen_y)). Not set for a skipped point.
  double screen_x = 0;
  double screen_y = 0;
};

// Called for every computed point of every curve and inverse, in drawing order, after the point is
// placed; for the batch tools' table of values. Null (the default) calls nothing.
using CurveSampleObserver = void (*)(const CurveSample& sample, void* context);
void setCurveSampleObserver(CurveSampleObserver observer, void* context);

// Releases the sample buffers and removes the observer. For tests.
void resetCurveBuffers();
