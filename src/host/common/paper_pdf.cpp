// Dots onto PDF pages. Dots closer together than their diameter (120 and 240 per inch across) are
// drawn as one stroke with round ends per run, which is their union up to scallops of under 4 % of
// a dot's radius; farther ones (60 per inch) as single round dots. One path per page, in units
// of 1/4320 inch in which every dot centre is a whole number, keeps the file small.
#include "host/common/paper_pdf.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/common/memory_pdf.h"

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kUnitsPerInch = 4320;  // dot centres lie on 1/480 inch across and 1/432 inch down

// One page's dots as runs: a run is continued by the next dot on the same pin row closer than a
// dot's diameter. Dots left alone on their row are joined the same way down their column (the pins
// are closer than a dot's diameter too), so steep lines are strokes as well.
void drawPage(cairo_t* cr, const PrinterPaper& paper, int page, const PaperSize& size) {
  const double reach = kDotDiameterInches * kUnitsPerInch;
  struct Run {
    double x0, x1, y;
  };
  std::vector<Run> runs;
  forEachDot(paper, page, size, [&](double x_in, double y_in) {
    const double x = std::round(x_in * kUnitsPerInch);
    const double y = std::round(y_in * kUnitsPerInch);
    if (!runs.empty() && runs.back().y == y && x > runs.back().x1 && x - runs.back().x1 < reach)
      runs.back().x1 = x;
    else
      runs.push_back({x, x, y});
  });
  std::vector<std::pair<double, double>> lone;  // (x, y) of one-dot runs
  cairo_new_path(cr);
  for (const Run& r : runs) {
    if (r.x0 == r.x1) {
      lone.emplace_back(r.x0, r.y);
      continue;
    }
    cairo_move_to(cr, r.x0, r.y);
    cairo_line_to(cr, r.x1, r.y);
  }
  std::sort(lone.begin(), lone.end());
  for (size_t i = 0; i < lone.size();) {
    size_t j = i;
    while (j + 1 < lone.size() && lone[j + 1].first == lone[i].first && lone[j + 1].second - lone[j].second < reach) ++j;
    cairo_move_to(cr, lone[i].first, lone[i].second);
    cairo_line_to(cr, lone[j].first, lone[j].second);  // a single dot: a round cap on a zero-length segment
    i = j + 1;
  }
  cairo_stroke(cr);
}

}  // namespace

int pdfPageCount(const PrinterPaper& paper, const PaperSize& size) {
  int last = -1;
  const int count = pageCount(paper, size);
  for (int p = 0; p < count; ++p)
    if (pageHasDots(paper, p, size)) last = p;
  return last + 1;
}

std::string paperPdf(const PrinterPaper& paper, const PaperSize& size, int* pages) {
  std::string pdf;
  const int count = pdfPageCount(paper, size);
  if (pages != nullptr) *pages = count;
  if (count == 0) return pdf;
  cairo_t* cr = beginMemoryPdf(&pdf, size.width_in * kPointsPerInch, size.height_in * kPointsPerInch);
  setSourceRgb(cr, kRibbonInkRgb);
  cairo_scale(cr, kPointsPerInch / kUnitsPerInch, kPointsPerInch / kUnitsPerInch);
  cairo_set_line_width(cr, kDotDiameterInches * kUnitsPerInch);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int p = 0; p < count; ++p) {
    drawPage(cr, paper, p, size);
    cairo_show_page(cr);
  }
  endMemoryPdf(cr, &pdf);
  return pdf;
}
