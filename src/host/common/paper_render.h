// The paper as pictures: one sheet (Letter or A4) at a chosen resolution, each printed pin a round
// dot a little larger than the 1/72 inch between the pins, so that neighbouring dots just overlap
// as a ribbon's do. The PDF pages (paper_pdf.h) put the same dots at the same places.
#pragma once

#include "host/common/printer_stream.h"
#include "platform/machine.h"

inline constexpr double kLeftMarginInches = 0.25;  // paper left of the print line's first column
inline constexpr double kDotDiameterInches = 1.15 / 72;
inline constexpr uint8_t kPaperIndex = 0;  // palette: 0 paper, 1 ink
inline constexpr uint8_t kInkIndex = 1;
inline constexpr uint32_t kRibbonInkRgb = 0x1C1C28;  // the worn black ribbon of every page

// The sheets the paper is cut into. The printer's form length follows the sheet: 11 inches on
// Letter, 70 lines of 1/6 inch (11 2/3 inches) on A4, as a printer set up for A4 feeds it.
struct PaperSize {
  const char* name;      // as the --paper option spells it
  double width_in;       // the sheet
  double height_in;
  int64_t form_y;        // the printer's page length, units of 1/216 inch
};
inline constexpr PaperSize kLetterPaper = {"letter", 8.5, 11.0, kPageHeightY};
inline constexpr PaperSize kA4Paper = {"a4", 210 / 25.4, 297 / 25.4, 70 * 36};

// Pages the paper reaches (at least 1 when anything was fed) and whether page `page` (0-based)
// holds any dot.
int pageCount(const PrinterPaper& paper, const PaperSize& size = kLetterPaper);
bool pageHasDots(const PrinterPaper& paper, int page, const PaperSize& size = kLetterPaper);

// Page `page` at `dpi` pixels per inch (both ways), palette indices 0 (paper) and 1 (ink).
GraphicsScreen renderPage(const PrinterPaper& paper, int page, int dpi, const PaperSize& size = kLetterPaper);

// Calls `dot(x_in, y_in)` for the centre of every dot on page `page`, in inches from the sheet's
// top-left corner, band by band and pin row by pin row, left to right.
template <typename DotFn>
void forEachDot(const PrinterPaper& paper, int page, const PaperSize& size, DotFn&& dot);

// The centre of the dots of column `column` of `image`, in inches from the paper's left edge.
double dotCentreX(const BitImage& image, size_t column);

template <typename DotFn>
void forEachDot(const PrinterPaper& paper, int page, const PaperSize& size, DotFn&& dot) {
  for (const BitImage& image : paper.images) {
    for (int bit = 0; bit < 8; ++bit) {
      const int64_t pin_y = image.y + bit * kDotPitchY;
      if (pin_y / size.form_y != page) continue;  // a band across a page end prints on both pages
      const double y_in = (static_cast<double>(pin_y % size.form_y) + 0.5 * kDotPitchY) / kUnitsPerInchY;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> bit);
      for (size_t k = 0; k < image.columns.size(); ++k)
        if ((image.columns[k] & mask) != 0) dot(dotCentreX(image, k), y_in);
    }
  }
}
