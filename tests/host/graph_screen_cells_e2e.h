// The terminal sizes the graph screen's tmux tests run at, one parameter of a test each, named
// by the size in the test's name; and a tmux capture with colours read back cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace graph_cells_e2e {

struct SizeCase {
  const char* id;
  int columns;
  int rows;
};

inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.id; }

// The size as the last part of a test's name.
inline std::string sizeName(const ::testing::TestParamInfo<SizeCase>& i) { return i.param.id; }

// One cell of a `capture-pane -e` capture: its character and colours (0xRRGGBB, -1: the
// terminal's default).
struct CapturedCell {
  char32_t glyph = U' ';
  long fg = -1;
  long bg = -1;
};

// The rows of a capture with colours: UTF-8 decoded, SGR colour sequences followed.
inline std::vector<std::vector<CapturedCell>> cellsOf(const std::string& capture) {
  std::vector<std::vector<CapturedCell>> rows(1);
  long fg = -1, bg = -1;
  for (std::size_t i = 0; i < capture.size();) {
    const auto c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      const std::size_t end = capture.find_first_of("mABCDHJK", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<long> p;
        long v = 0;
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (capture[k] >= '0' && capture[k] <= '9') {
            v = v * 10 + (capture[k] - '0');
          } else {
            p.push_back(v);
            v = 0;
          }
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
          if (p[k] == 0) fg = bg = -1;
          else if (p[k] == 39) fg = -1;
          else if (p[k] == 49) bg = -1;
          else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            (p[k] == 38 ? fg : bg) = p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
            k += 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    char32_t g = c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more > 0) g = c & (0x3F >> more);
    ++i;
    for (; more > 0 && i < capture.size(); --more, ++i) g = g << 6 | (static_cast<unsigned char>(capture[i]) & 0x3F);
    rows.back().push_back(CapturedCell{g, fg, bg});
  }
  return rows;
}

}  // namespace graph_cells_e2e
