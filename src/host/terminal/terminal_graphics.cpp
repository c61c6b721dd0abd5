// The terminal host's graphics screen: cells with the text as characters, or a kitty or sixel
// picture over the cells of the 80x25 text screen.
#include <algorithm>

#include "host/terminal/cell_writer.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/terminal_host.h"
#include "platform/graphics/text_runs.h"

namespace {

// The cells the 80x25 text screen occupies: centred in a larger terminal, as the text view
// places it, and cut to a smaller one (80x24).
CellArea textScreenArea(int term_columns, int term_rows) {
  const int columns = std::min(80, std::max(term_columns, 1));
  const int rows = std::min(25, std::max(term_rows, 1));
  return CellArea{(std::max(term_columns, 1) - columns) / 2, (std::max(term_rows, 1) - rows) / 2, columns, rows};
}

// The largest sixel image of a terminal that does not say: the VT340's screen, which is also
// xterm's limit in its VT340 emulation. A larger image is cut or scrolls the screen.
constexpr int kSixelMaxWidth_px = 800;
constexpr int kSixelMaxHeight_px = 480;

// A guess for a terminal that was asked for pixels but gave no cell size.
constexpr int kGuessCellWidth_px = 8;
constexpr int kGuessCellHeight_px = 16;

}  // namespace

Frame TerminalHost::graphicsCellsNow(const GraphicsScreen& graphics, uint32_t border_rgb) const {
  if (!pixelGraphics()) return graphicsCells(graphics, intactTextRuns(), border_rgb, term_columns_, term_rows_, cell_style_);
  // Under a picture: blank cells in the border colour.
  return borderFrame(term_columns_, term_rows_, border_rgb);
}

std::string TerminalHost::pixelGraphicsUpdate(const GraphicsScreen& graphics, uint32_t border_rgb, bool cells_written) {
  if (cells_written) pixels_.invalidate();
  const int cw = caps_.cell_width_px > 0 ? caps_.cell_width_px : kGuessCellWidth_px;
  const int ch = caps_.cell_height_px > 0 ? caps_.cell_height_px : kGuessCellHeight_px;
  const bool sixel = caps_.mode == GraphicsMode::Sixel;
  const bool sixel_said = caps_.sixel_max_width_px > 0 && caps_.sixel_max_height_px > 0;
  const PixelLayout layout =
      sixel ? pixelLayout(sixelArea(textScreenArea(term_columns_, term_rows_), term_rows_), cw, ch, true,
                          sixel_said ? caps_.sixel_max_width_px : kSixelMaxWidth_px,
                          sixel_said ? caps_.sixel_max_height_px : kSixelMaxHeight_px)
            : pixelLayout(textScreenArea(term_columns_, term_rows_), cw, ch, false);
  return pixels_.update(graphics, border_rgb, layout);
}

void TerminalHost::graphicsResized(int out_fd) {
  int w = 0, h = 0;
  if (cellSizeFromWindow(out_fd, &w, &h)) {
    caps_.cell_width_px = w;
    caps_.cell_height_px = h;
  }
  pixels_.invalidate();
}
