// Dots onto PDF pages. Dots closer together than their diameter (120 and 240 per inch across) are
// drawn as one stroke with round ends per run, which is their union up to scallops of under 4 % of
// a dot's radius; farther ones (60 per inch) as single round dots. One path per page keeps the
// file small.
#include "host/common/paper_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kInkRed = 0x1C / 255.0;  // the worn black ribbon of the pictures
constexpr double kInkGreen = 0x1C / 255.0;
constexpr double kInkBlue = 0x28 / 255.0;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One page's dots as runs: a run is continued by the next dot on the same pin row closer than a
// dot's diameter, else stroked as it stands.
void drawPage(cairo_t* cr, const PrinterPaper& paper, int page, const PaperSize& size) {
  bool open = false;
  double run_y = 0;
  double last_x = 0;
  cairo_new_path(cr);
  forEachDot(paper, page, size, [&](double x_in, double y_in) {
    const double x = x_in * kPointsPerInch;
    const double y = y_in * kPointsPerInch;
    if (open && y == run_y && x > last_x && x - last_x < kDotDiameterInches * kPointsPerInch) {
      cairo_line_to(cr, x, y);
    } else {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y);  // a single dot: a round cap on a zero-length segment
      run_y = y;
      open = true;
    }
    last_x = x;
  });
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
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &pdf, size.width_in * kPointsPerInch,
                                                                 size.height_in * kPointsPerInch);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KURVANA");
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, kInkRed, kInkGreen, kInkBlue);
  cairo_set_line_width(cr, kDotDiameterInches * kPointsPerInch);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int p = 0; p < count; ++p) {
    drawPage(cr, paper, p, size);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) pdf.clear();
  return pdf;
}
