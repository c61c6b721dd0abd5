// The terminal sizes the graph screen's tmux tests run at, one parameter of a test each, named
// by the size in the test's name.
#pragma once

#include <ostream>

namespace graph_cells_e2e {

struct SizeCase {
  const char* id;
  int columns;
  int rows;
};

inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.id; }

}  // namespace graph_cells_e2e
