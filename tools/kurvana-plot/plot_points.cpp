// kurvana-plot --points: every point of interest of the functions on the graph, listed through
// graph/points_of_interest (as the cursor's keys find them) and put in the table's order.
#include "tools/kurvana-plot/plot_points.h"

#include <algorithm>
#include <vector>

#include "functions/function_table.h"
#include "graph/plot.h"
#include "graph/points_of_interest.h"
#include "tools/kurvana-plot/plot_tool.h"

namespace {

// ORDER POINT KINDS: the table's names, in PointKind's order, which is also the order of
// points at the same x.
const char* kindName(PointKind kind) {
  switch (kind) {
    case PointKind::Zero: return "zero";
    case PointKind::Maximum: return "maximum";
    case PointKind::Minimum: return "minimum";
    case PointKind::Intersection: return "intersection";
  }
  return "?";
}

struct Row {
  int function = 0;
  FoundPoint point;
};

bool rowBefore(const Row& a, const Row& b) {
  if (a.function != b.function) return a.function < b.function;
  if (a.point.x != b.point.x) return a.point.x < b.point.x;
  if (a.point.kind != b.point.kind) return a.point.kind < b.point.kind;  // ORDER POINT KINDS
  return a.point.other < b.point.other;
}

}  // namespace

std::string pointTable(char separator) {
  const char sep[2] = {separator, '\0'};
  std::string out = std::string("letter") + sep + "kind" + sep + "x" + sep + "y" + sep + "other\n";
  bool valid = false;
  const PointWindow window = mainFunctionWindow(&valid);
  if (!valid) return out;
  const int main = mainFunctionIndex();
  std::vector<int> shown;
  for (int f = 0; f < kFunctionCount; ++f)
    if (functionOnGraph(f)) shown.push_back(f);

  std::vector<Row> rows;
  const auto add = [&](int function, const std::vector<FoundPoint>& points) {
    for (const FoundPoint& p : points) rows.push_back({function, p});
  };
  for (const int f : shown) {
    add(f, listZeros(f, main, window));
    add(f, listExtremes(f, main, window));
    // One other function at a time: a point where three curves meet is then listed with each
    // of the others, not only with the lowest letter as a single search would give it.
    for (const int other : shown)
      if (other != f) add(f, listIntersections(f, main, window, {other}));
  }
  std::sort(rows.begin(), rows.end(), rowBefore);

  for (const Row& r : rows) {
    out += functionLetter(r.function);
    out += sep;
    out += kindName(r.point.kind);
    out += sep;
    out += tableNumber(r.point.x);
    out += sep;
    out += tableNumber(r.point.y);
    out += sep;
    if (r.point.kind == PointKind::Intersection && r.point.other >= 0) out += functionLetter(r.point.other);
    out += '\n';
  }
  return out;
}
