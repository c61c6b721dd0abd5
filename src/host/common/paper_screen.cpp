// Recognising screen dumps byte by byte, and drawing their pictures onto sheets: in PDF the ink is
// a one-bit image mask painted in the ribbon's colour; in pictures each page pixel takes the ink
// of the screen pixel under its centre.
#include "host/common/paper_screen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "host/common/memory_pdf.h"

namespace {

constexpr uint8_t kPrologue[] = {0x0D, 0x0A, 0x0A, 0x1B, 0x41, 0x08, 0x1B, 0x32};
constexpr uint8_t kEpilogue[] = {0x1B, 0x41, 0x0C, 0x1B, 0x32, 0x0D, 0x0A, 0x0A};
constexpr int kBandBlanks = 7;
constexpr double kPointsPerInch = 72;
constexpr uint32_t kPaperRgb = 0xFFFFFF;

// The screen's height for a dump's width and band count: the graph modes whose last band reaches
// below the screen (EGA's 350 and Hercules's 348 rows take 44 bands).
int screenRows(int width_px, int bands) {
  if (width_px == 640 && bands == 44) return 350;
  if (width_px == 720 && bands == 44) return 348;
  return bands * 8;
}

bool match(std::span<const uint8_t> s, size_t at, std::span<const uint8_t> what) {
  return at + what.size() <= s.size() && std::equal(what.begin(), what.end(), s.begin() + static_cast<long>(at));
}

// One dump starting at `*at`; moves `*at` past it.
std::optional<DumpPicture> readDump(std::span<const uint8_t> s, size_t* at) {
  size_t i = *at;
  if (!match(s, i, kPrologue)) return std::nullopt;
  i += sizeof kPrologue;
  int width = -1;
  std::vector<std::vector<uint8_t>> bands;
  while (!match(s, i, kEpilogue)) {
    for (int k = 0; k < kBandBlanks; ++k, ++i)
      if (i >= s.size() || s[i] != 0x20) return std::nullopt;
    if (i + 4 > s.size() || s[i] != 0x1B || (s[i + 1] != 'K' && s[i + 1] != 'L' && s[i + 1] != 'Z')) return std::nullopt;
    const int columns = s[i + 2] | (s[i + 3] << 8);
    if (columns == 0 || (width >= 0 && columns != width)) return std::nullopt;
    width = columns;
    i += 4;
    if (i + static_cast<size_t>(columns) + 2 > s.size()) return std::nullopt;
    bands.emplace_back(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i) + columns);
    i += static_cast<size_t>(columns);
    if (s[i] != 0x0D || s[i + 1] != 0x0A) return std::nullopt;
    i += 2;
  }
  if (bands.empty()) return std::nullopt;
  *at = i + sizeof kEpilogue;
  DumpPicture p;
  p.width_px = width;
  p.height_px = screenRows(width, static_cast<int>(bands.size()));
  p.ink.assign(static_cast<size_t>(p.width_px) * static_cast<size_t>(p.height_px), 0);
  for (int y = 0; y < p.height_px; ++y) {
    const std::vector<uint8_t>& band = bands[static_cast<size_t>(y / 8)];
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (y % 8));
    for (int x = 0; x < p.width_px; ++x)
      p.ink[static_cast<size_t>(y) * static_cast<size_t>(p.width_px) + static_cast<size_t>(x)] = (band[static_cast<size_t>(x)] & mask) != 0;
  }
  return p;
}

}  // namespace

std::optional<std::vector<DumpPicture>> readScreenDumps(std::span<const uint8_t> stream,
                                                        std::vector<std::pair<size_t, size_t>>* spans) {
  std::vector<DumpPicture> dumps;
  size_t at = 0;
  if (spans != nullptr) spans->clear();
  while (at < stream.size()) {
    const size_t from = at;
    std::optional<DumpPicture> d = readDump(stream, &at);
    if (!d) return std::nullopt;
    dumps.push_back(std::move(*d));
    if (spans != nullptr) spans->emplace_back(from, at);
  }
  if (dumps.empty()) return std::nullopt;
  return dumps;
}

PictureBox screenPictureBox(const PaperSize& size) {
  // The 4:3 box that fits inside the margins of a sheet `w` x `h`: its width.
  auto fit = [](double w, double h) { return std::min(w - 2 * kSheetMarginInches, (h - 2 * kSheetMarginInches) * 4 / 3); };
  const double upright = fit(size.width_in, size.height_in);
  const double turned = fit(size.height_in, size.width_in);
  PictureBox box;
  box.landscape = turned > upright;
  box.page_width_in = box.landscape ? size.height_in : size.width_in;
  box.page_height_in = box.landscape ? size.width_in : size.height_in;
  box.width_in = std::max(upright, turned);
  box.height_in = box.width_in * 3 / 4;
  box.x_in = (box.page_width_in - box.width_in) / 2;
  box.y_in = (box.page_height_in - box.height_in) / 2;
  return box;
}

GraphicsScreen renderScreenPage(const DumpPicture& picture, int dpi, const PaperSize& size) {
  const PictureBox box = screenPictureBox(size);
  GraphicsScreen screen;
  screen.width_px = static_cast<int>(std::lround(box.page_width_in * dpi));
  screen.height_px = static_cast<int>(std::lround(box.page_height_in * dpi));
  screen.pixels.assign(static_cast<size_t>(screen.width_px) * static_cast<size_t>(screen.height_px), kPaperIndex);
  screen.rgb[kPaperIndex] = kPaperRgb;
  screen.rgb[kInkIndex] = kRibbonInkRgb;
  if (picture.width_px <= 0 || picture.height_px <= 0) return screen;
  const double left = box.x_in * dpi, top = box.y_in * dpi;
  const double w = box.width_in * dpi, h = box.height_in * dpi;
  const int y0 = std::max(0, static_cast<int>(std::floor(top))), y1 = std::min(screen.height_px, static_cast<int>(std::ceil(top + h)));
  const int x0 = std::max(0, static_cast<int>(std::floor(left))), x1 = std::min(screen.width_px, static_cast<int>(std::ceil(left + w)));
  for (int y = y0; y < y1; ++y) {
    const double sy = (y + 0.5 - top) / h * picture.height_px;
    if (sy < 0 || sy >= picture.height_px) continue;
    const uint8_t* row = picture.ink.data() + static_cast<size_t>(sy) * static_cast<size_t>(picture.width_px);
    uint8_t* out = screen.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(screen.width_px);
    for (int x = x0; x < x1; ++x) {
      const double sx = (x + 0.5 - left) / w * picture.width_px;
      if (sx >= 0 && sx < picture.width_px && row[static_cast<int>(sx)] != 0) out[x] = kInkIndex;
    }
  }
  return screen;
}

std::string screenPagesPdf(const std::vector<DumpPicture>& pictures, const PaperSize& size) {
  std::string pdf;
  if (pictures.empty()) return pdf;
  const PictureBox box = screenPictureBox(size);
  cairo_t* cr = beginMemoryPdf(&pdf, box.page_width_in * kPointsPerInch, box.page_height_in * kPointsPerInch);
  setSourceRgb(cr, kRibbonInkRgb);
  for (const DumpPicture& p : pictures) {
    if (p.width_px > 0 && p.height_px > 0) {
      // The ink as a one-bit mask, one sample per screen pixel, shown without smoothing: the
      // pixels stay sharp squares at any zoom and the page stays small and quick to make.
      cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, p.width_px, p.height_px);
      cairo_surface_flush(mask);
      unsigned char* data = cairo_image_surface_get_data(mask);
      const int stride = cairo_image_surface_get_stride(mask);
      for (int y = 0; y < p.height_px; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        const uint8_t* ink = p.ink.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width_px);
        for (int x = 0; x < p.width_px; ++x)
          if (ink[x] != 0) row[x / 32] |= 1u << (x % 32);  // A1: bit x % 32 of the native word
      }
      cairo_surface_mark_dirty(mask);
      cairo_save(cr);
      // Screen pixels as units: the box's corner, then one unit per pixel each way.
      cairo_translate(cr, box.x_in * kPointsPerInch, box.y_in * kPointsPerInch);
      cairo_scale(cr, box.width_in * kPointsPerInch / p.width_px, box.height_in * kPointsPerInch / p.height_px);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_mask(cr, pattern);
      cairo_pattern_destroy(pattern);
      cairo_restore(cr);
      cairo_surface_destroy(mask);
    }
    cairo_show_page(cr);
  }
  endMemoryPdf(cr, &pdf);
  return pdf;
}
