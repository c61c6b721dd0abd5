// The terminal host's graphics screen: cells with the text as characters, or a kitty or sixel
// picture in the terminal's whole pixel area at a whole-number scale (shrunk, with its text lines
// as characters, only where even one time does not fit).
#include "host/terminal/terminal_graphics.h"

#include <algorithm>

#include "platform/graphics/text_runs.h"

namespace {

// The largest sixel image of a terminal that does not say: the VT340's screen, which is also
// xterm's limit in its VT340 emulation. A larger image is cut or scrolls the screen.
constexpr int kSixelMaxWidth_px = 800;
constexpr int kSixelMaxHeight_px = 480;

// A guess for a terminal that was asked for pixels but gave no cell size.
constexpr int kGuessCellWidth_px = 8;
constexpr int kGuessCellHeight_px = 16;

}  // namespace

void TerminalGraphics::configure(const TerminalCaps& caps, CellStyle style) {
  mode_ = caps.mode;
  style_ = style;
  cell_width_px_ = caps.cell_width_px;
  cell_height_px_ = caps.cell_height_px;
  sixel_max_width_px_ = caps.sixel_max_width_px;
  sixel_max_height_px_ = caps.sixel_max_height_px;
  pixels_ = PixelView(mode_);
  cells_valid_ = false;
}

PixelLayout TerminalGraphics::layoutNow(const GraphicsScreen& graphics, const std::vector<TextRun>& runs, int columns,
                                        int rows) const {
  const int cw = cell_width_px_ > 0 ? cell_width_px_ : kGuessCellWidth_px;
  const int ch = cell_height_px_ > 0 ? cell_height_px_ : kGuessCellHeight_px;
  const CellArea whole{0, 0, std::max(columns, 1), std::max(rows, 1)};
  const std::vector<int> tops = textLineTops(runs, graphics.height_px);
  if (mode_ == GraphicsMode::Sixel) {
    const bool said = sixel_max_width_px_ > 0 && sixel_max_height_px_ > 0;
    return pixelLayout(sixelArea(whole, rows), cw, ch, graphics.width_px, graphics.height_px, true,
                       said ? sixel_max_width_px_ : kSixelMaxWidth_px, said ? sixel_max_height_px_ : kSixelMaxHeight_px,
                       tops);
  }
  return pixelLayout(whole, cw, ch, graphics.width_px, graphics.height_px, false, 0, 0, tops);
}

const Frame& TerminalGraphics::cells(const GraphicsScreen& graphics, uint32_t border_rgb, int columns, int rows) {
  if (cells_valid_ && generation_ == graphics.generation && border_ == border_rgb && cells_.columns == columns &&
      cells_.rows == rows)
    return cells_;
  const std::vector<TextRun> runs = intactTextRuns();
  if (!pixelMode()) {
    cells_ = graphicsCells(graphics, runs, border_rgb, columns, rows, style_);
  } else {
    cells_ = cellsUnderPicture(graphics, runs, layoutNow(graphics, runs, columns, rows), border_rgb, columns, rows);
  }
  cells_valid_ = true;
  generation_ = graphics.generation;
  border_ = border_rgb;
  return cells_;
}

bool TerminalGraphics::pictureCellsChanged(const Frame& shown, const Frame& next) const {
  if (shown.columns != next.columns || shown.rows != next.rows || shown.cells.size() != next.cells.size()) return true;
  const PixelLayout& l = layout_;
  std::vector<bool> text_row(static_cast<std::size_t>(next.rows), false);
  for (const int r : l.text_rows) {
    const int row = l.area.row + l.image.y / std::max(l.cell_height_px, 1) + r;
    if (r >= 0 && row >= 0 && row < next.rows) text_row[static_cast<std::size_t>(row)] = true;
  }
  for (int row = 0; row < next.rows; ++row) {
    if (text_row[static_cast<std::size_t>(row)]) continue;
    const auto a = shown.cells.begin() + static_cast<std::ptrdiff_t>(row) * next.columns;
    const auto b = next.cells.begin() + static_cast<std::ptrdiff_t>(row) * next.columns;
    if (!std::equal(a, a + next.columns, b)) return true;
  }
  return false;
}

std::string TerminalGraphics::pictureUpdate(const GraphicsScreen& graphics, uint32_t border_rgb, const Frame& shown,
                                            const Frame& next, bool cells_written, int columns, int rows) {
  if (!pixelMode()) return {};
  // Characters written into the clear text rows of a shrunk picture leave the image as it is.
  if (cells_written && pictureCellsChanged(shown, next)) pixels_.invalidate();
  layout_ = layoutNow(graphics, intactTextRuns(), columns, rows);
  return pixels_.update(graphics, border_rgb, layout_);
}

std::string TerminalGraphics::leave() {
  cells_valid_ = false;
  return pixels_.showing() ? pixels_.clear() : std::string();
}

void TerminalGraphics::resized(int out_fd) {
  int w = 0, h = 0;
  if (cellSizeFromWindow(out_fd, &w, &h)) {
    cell_width_px_ = w;
    cell_height_px_ = h;
  }
  cells_valid_ = false;
  pixels_.invalidate();
}

void TerminalGraphics::setSixelLimit(int width_px, int height_px) {
  if (width_px == sixel_max_width_px_ && height_px == sixel_max_height_px_) return;
  sixel_max_width_px_ = width_px;
  sixel_max_height_px_ = height_px;
  cells_valid_ = false;
  pixels_.invalidate();
}

std::optional<ScreenFraction> TerminalGraphics::pointAt(const GraphicsScreen& graphics, int columns, int rows,
                                                        int column, int row, double sub_x, double sub_y) const {
  if (graphics.width_px <= 0 || graphics.height_px <= 0) return std::nullopt;
  if (!pixelMode())
    return cellPicturePoint(graphics, intactTextRuns(), columns, rows, column, row, sub_x, sub_y, style_);
  // The point in the image's pixels, then on the screen: at a whole-number scale evenly; a shrunk
  // picture's rows show the screen rows their layout names (a text line's rows: the line itself,
  // which lies at the nearest row that shows pixels).
  const PixelLayout& l = layout_;
  if (l.image.width <= 0 || l.image.height <= 0 || l.cell_width_px <= 0 || l.cell_height_px <= 0)
    return std::nullopt;
  const double px = (column - l.area.column + sub_x) * l.cell_width_px - l.image.x;
  const double py = (row - l.area.row + sub_y) * l.cell_height_px - l.image.y;
  if (px < 0 || py < 0 || px >= l.image.width || py >= l.image.height) return std::nullopt;
  ScreenFraction point;
  point.x = px / l.image.width;
  if (l.scale > 0 || l.row_from.size() != static_cast<std::size_t>(l.image.height)) {
    point.y = py / l.image.height;
    return point;
  }
  const int at = static_cast<int>(py);
  for (int d = 0; d < l.image.height; ++d) {
    for (const int y : {at - d, at + d}) {
      if (y < 0 || y >= l.image.height) continue;
      const int from = l.row_from[static_cast<std::size_t>(y)];
      const int to = l.row_to[static_cast<std::size_t>(y)];
      if (from < 0) continue;
      point.y = (from + to) / 2.0 / graphics.height_px;
      return point;
    }
  }
  point.y = py / l.image.height;
  return point;
}
