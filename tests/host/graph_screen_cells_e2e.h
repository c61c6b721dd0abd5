// The terminal sizes the graph screen's tmux tests run at, one parameter of a test each, named
// by the size in the test's name.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace graph_cells_e2e {

struct SizeCase {
  const char* id;
  int columns;
  int rows;
};

inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.id; }

// The size as the last part of a test's name.
inline std::string sizeName(const ::testing::TestParamInfo<SizeCase>& i) { return i.param.id; }

}  // namespace graph_cells_e2e
