// The paper as pictures: one page of 11 by 8.5 inches at a chosen resolution, each printed pin a
// round dot a little larger than the 1/72 inch between the pins, so that neighbouring dots just
// overlap as a ribbon's do.
#pragma once

#include "platform/machine.h"
#include "tools/kurvana-prn/printer_stream.h"

inline constexpr double kPaperWidthInches = 8.5;
inline constexpr double kLeftMarginInches = 0.25;  // paper left of the print line's first column
inline constexpr double kDotDiameterInches = 1.15 / 72;
inline constexpr uint8_t kPaperIndex = 0;  // palette: 0 paper, 1 ink
inline constexpr uint8_t kInkIndex = 1;

// Pages the paper reaches (at least 1 when anything was fed) and whether page `page` (0-based)
// holds any dot.
int pageCount(const PrinterPaper& paper);
bool pageHasDots(const PrinterPaper& paper, int page);

// Page `page` at `dpi` pixels per inch (both ways), palette indices 0 (paper) and 1 (ink).
GraphicsScreen renderPage(const PrinterPaper& paper, int page, int dpi);

// The centre of the dots of column `column` of `image`, in inches from the paper's left edge.
double dotCentreX(const BitImage& image, size_t column);
