// kurvana-plot --points: the zeros, extremes and intersections of the loaded set's shown
// functions in the main function's window, found by the graph screen's own search (the N, E and
// S keys' points), as a table. The search itself is graph/points_of_interest's.
#pragma once

#include <string>

// The table of the loaded set's points: a header line `letter,kind,x,y,other` (with `separator`
// between the columns), then one line per point of every function on the graph: kind zero,
// maximum, minimum or intersection, x and y ("%.17g"), other the other function's letter for an
// intersection (else empty). Ordered by letter, then x, then kind in that order, then other.
// A main function's window that cannot be plotted gives the header alone.
std::string pointTable(char separator);
