// Dots onto pages: each pin's disc filled where pixel centres lie within its radius.
#include "host/common/paper_render.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kPaperRgb = 0xFFFFFF;

int pageOf(int64_t y, const PaperSize& size) { return static_cast<int>(y / size.form_y); }

}  // namespace

double dotCentreX(const BitImage& image, size_t column) {
  return kLeftMarginInches +
         (static_cast<double>(image.x) + (static_cast<double>(column) + 0.5) * image.step) / kUnitsPerInchX;
}

int pageCount(const PrinterPaper& paper, const PaperSize& size) {
  if (paper.paper_used_y <= 0) return paper.images.empty() ? 0 : 1;
  return pageOf(paper.paper_used_y - 1, size) + 1;
}

bool pageHasDots(const PrinterPaper& paper, int page, const PaperSize& size) {
  for (const BitImage& image : paper.images) {
    if (pageOf(image.y, size) > page || pageOf(image.y + 8 * kDotPitchY - 1, size) < page) continue;
    for (const uint8_t column : image.columns)
      if (column != 0) return true;
  }
  return false;
}

GraphicsScreen renderPage(const PrinterPaper& paper, int page, int dpi, const PaperSize& size) {
  GraphicsScreen screen;
  screen.width_px = static_cast<int>(std::lround(size.width_in * dpi));
  screen.height_px = static_cast<int>(std::lround(size.height_in * dpi));
  screen.pixels.assign(static_cast<size_t>(screen.width_px) * static_cast<size_t>(screen.height_px), kPaperIndex);
  screen.rgb[kPaperIndex] = kPaperRgb;
  screen.rgb[kInkIndex] = kRibbonInkRgb;
  // Below about 90 dpi a dot is smaller than a pixel; it still blackens the pixel it falls in,
  // whose centre is never more than 0.71 pixels away.
  const double radius = std::max(kDotDiameterInches * dpi / 2, 0.71);
  const double radius2 = radius * radius;
  const int reach = static_cast<int>(std::ceil(radius)) + 1;
  for (const BitImage& image : paper.images) {
    for (int bit = 0; bit < 8; ++bit) {
      const int64_t pin_y = image.y + bit * kDotPitchY;
      if (pageOf(pin_y, size) != page) continue;  // a band across a page end prints on both pages
      const double cy = (static_cast<double>(pin_y % size.form_y) + 0.5 * kDotPitchY) / kUnitsPerInchY * dpi;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> bit);
      const int top = std::max(0, static_cast<int>(cy) - reach);
      const int bottom = std::min(screen.height_px - 1, static_cast<int>(cy) + reach);
      for (size_t k = 0; k < image.columns.size(); ++k) {
        if ((image.columns[k] & mask) == 0) continue;
        const double cx = dotCentreX(image, k) * dpi;
        const int left = std::max(0, static_cast<int>(cx) - reach);
        const int right = std::min(screen.width_px - 1, static_cast<int>(cx) + reach);
        for (int py = top; py <= bottom; ++py) {
          const double dy = py + 0.5 - cy;
          uint8_t* row = screen.pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(screen.width_px);
          for (int px = left; px <= right; ++px) {
            const double dx = px + 0.5 - cx;
            if (dx * dx + dy * dy <= radius2) row[px] = kInkIndex;
          }
        }
      }
    }
  }
  return screen;
}
