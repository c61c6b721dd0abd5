// The terminal host's graphics screen: cells with the text as characters, or a kitty or sixel
// picture in the terminal's whole pixel area at a whole-number scale (shrunk, with its text lines
// as characters, only where even one time does not fit).
#include <algorithm>

#include "host/terminal/cell_writer.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/terminal_host.h"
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

PixelLayout TerminalHost::pixelLayoutNow(const GraphicsScreen& graphics, const std::vector<TextRun>& runs) const {
  const int cw = caps_.cell_width_px > 0 ? caps_.cell_width_px : kGuessCellWidth_px;
  const int ch = caps_.cell_height_px > 0 ? caps_.cell_height_px : kGuessCellHeight_px;
  const CellArea whole{0, 0, std::max(term_columns_, 1), std::max(term_rows_, 1)};
  const std::vector<int> tops = textLineTops(runs, graphics.height_px);
  if (caps_.mode == GraphicsMode::Sixel) {
    const bool said = caps_.sixel_max_width_px > 0 && caps_.sixel_max_height_px > 0;
    return pixelLayout(sixelArea(whole, term_rows_), cw, ch, graphics.width_px, graphics.height_px, true,
                       said ? caps_.sixel_max_width_px : kSixelMaxWidth_px,
                       said ? caps_.sixel_max_height_px : kSixelMaxHeight_px, tops);
  }
  return pixelLayout(whole, cw, ch, graphics.width_px, graphics.height_px, false, 0, 0, tops);
}

Frame TerminalHost::graphicsCellsNow(const GraphicsScreen& graphics, uint32_t border_rgb) const {
  const std::vector<TextRun> runs = intactTextRuns();
  if (!pixelGraphics()) return graphicsCells(graphics, runs, border_rgb, term_columns_, term_rows_, cell_style_);
  // Under a picture: blank cells in the border colour, and the text rows of a shrunk one.
  return cellsUnderPicture(graphics, runs, pixelLayoutNow(graphics, runs), border_rgb, term_columns_, term_rows_);
}

bool TerminalHost::pictureCellsChanged(const Frame& shown, const Frame& next) const {
  if (shown.columns != next.columns || shown.rows != next.rows || shown.cells.size() != next.cells.size()) return true;
  const PixelLayout& l = pixels_layout_;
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

std::string TerminalHost::pixelGraphicsUpdate(const GraphicsScreen& graphics, uint32_t border_rgb, bool cells_written) {
  // Characters written into the clear text rows of a shrunk picture leave the image as it is.
  if (cells_written) pixels_.invalidate();
  pixels_layout_ = pixelLayoutNow(graphics, intactTextRuns());
  return pixels_.update(graphics, border_rgb, pixels_layout_);
}

void TerminalHost::graphicsResized(int out_fd) {
  int w = 0, h = 0;
  if (cellSizeFromWindow(out_fd, &w, &h)) {
    caps_.cell_width_px = w;
    caps_.cell_height_px = h;
  }
  pixels_.invalidate();
}
