// Points of interest of the graph screen's curves: the next zero, extreme or intersection from a
// place on the cursor's sample walk, in the direction of a move, refined to full double precision
// on the function itself. The graph cursor's N, E and S keys and kurvana-plot --points both
// search through here, so the keys and the tool find the same points.
//
// A search walks the samples as the arrows do (repeated addition of the step from `fromSample`)
// and brackets a candidate between samples:
// - a zero: a sample that is 0 (a run of zero samples is one zero, at its first sample met), or a
//   sign change between two samples without math errors, refined by bisection to adjacent doubles;
//   a sign change across a pole or a jump (the values do not approach 0 on both sides) is none;
// - an extreme: a sample (or a run of equal samples) above or below both neighbours, refined where
//   the slope changes sign (bisection on the derivative) or, without a usable slope, by golden
//   section; a jump is none;
// - an intersection: a zero of the difference of the function and another shown function.
// A point found must be a point the cursor could stand on: inside the main function's X window
// (and strictly inside the function's own X range, for a function that is not the main one), no
// math error, its value inside the Y window. Points that are not are skipped, and the walk goes on.
#pragma once

#include <cstdint>
#include <vector>

enum class PointKind : uint8_t { Zero, Maximum, Minimum, Intersection };

// Where a search looks: the main function's window and the sampling step of its curves.
struct PointWindow {
  double xMin = 0;
  double xMax = 0;
  double yMin = 0;
  double yMax = 0;
  double step = 0;        // (xMax - xMin) / computations, as the curves and the cursor use it
  int computations = 0;   // bounds every walk: at most computations + 3 samples
};

struct PointSearch {
  int function = 0;       // 0 to 25: the function whose points are sought
  int mainFunction = 0;   // whose window this is (its own X range is the window)
  PointWindow window;
  double fromSample = 0;  // the sample the walk starts from (the cursor's)
  double fromX = 0;       // a point must lie strictly beyond this X in the walk's direction
  bool includeFromX = false;  // a point exactly at fromX counts too (the first search of a list)
  int direction = 1;      // +1: as Right (adding the step), -1: as Left
};

struct FoundPoint {
  bool found = false;
  PointKind kind = PointKind::Zero;
  double x = 0;
  double y = 0;              // the function's value at x
  int other = -1;            // an intersection's other function, 0 to 25
  double nearestSample = 0;  // the sample of the walk nearest x: where the arrows step on from
};

// The next point of each kind beyond fromX. For an intersection, `others` are the functions to
// cross (the function itself among them is ignored); of two at the same X the lower letter wins.
FoundPoint findNextZero(const PointSearch& search);
FoundPoint findNextExtreme(const PointSearch& search);
FoundPoint findNextIntersection(const PointSearch& search, const std::vector<int>& others);

// Every point of one kind of `function` in the window, in X order (from xMin): what a search from
// the window's first sample finds, again and again from each point found. For the tools.
std::vector<FoundPoint> listZeros(int function, int mainFunction, const PointWindow& window);
std::vector<FoundPoint> listExtremes(int function, int mainFunction, const PointWindow& window);
std::vector<FoundPoint> listIntersections(int function, int mainFunction, const PointWindow& window,
                                          const std::vector<int>& others);

// The window of the main function as the graph screen samples it; `valid` false when it cannot be
// plotted (equal or crossed ends, no computations, a step lost in X's precision): then nothing
// is found in it.
PointWindow mainFunctionWindow(bool* valid);
