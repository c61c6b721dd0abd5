// The graphics screen in the terminal: cells with the text as characters (braille or blocks), or a
// kitty or sixel picture over the terminal's cells. It keeps what it showed last, so the host asks
// it each refresh for the cells and the image bytes, and where a pointer on a terminal cell lies
// on the PC screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/caps/terminal_caps.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/pixel_view.h"
#include "host/terminal/text/cell_writer.h"
#include "platform/machine.h"

class TerminalGraphics {
 public:
  // How to show it: the mode, cell size and largest sixel image the probe found, and the picture
  // of the cell mode.
  void configure(const TerminalCaps& caps, CellStyle style);
  bool pixelMode() const { return mode_ == GraphicsMode::Kitty || mode_ == GraphicsMode::Sixel; }
  GraphicsMode mode() const { return mode_; }

  // The terminal's cells while the graphics screen shows, in a terminal of `columns` x `rows`:
  // the cell picture, or under an image blank cells in the border colour and the text rows of a
  // shrunk picture. Rebuilt only when the screen, the border or the size changed.
  const Frame& cells(const GraphicsScreen& graphics, uint32_t border_rgb, int columns, int rows);
  // The image bytes after the cells went out (pixel modes); `cells_written`: the terminal's cells
  // changed between `shown` and `next` (which may cover the image).
  std::string pictureUpdate(const GraphicsScreen& graphics, uint32_t border_rgb, const Frame& shown,
                            const Frame& next, bool cells_written, int columns, int rows);
  // The text screen is back: the images go (the bytes that take them off), the cells are rebuilt
  // at the next graphics frame.
  std::string leave();
  bool showing() const { return pixels_.showing(); }
  // The terminal's size, font or largest image may have changed: everything is placed anew.
  void resized(int out_fd);
  void setSixelLimit(int width_px, int height_px);

  // Where terminal cell (`column`, `row`, 0-based) at (`sub_x`, `sub_y`) within the cell lies on
  // the PC screen, as fractions of its width and height; nullopt off the picture.
  std::optional<ScreenFraction> pointAt(const GraphicsScreen& graphics, int columns, int rows, int column, int row,
                                        double sub_x = 0.5, double sub_y = 0.5) const;

 private:
  PixelLayout layoutNow(const GraphicsScreen& graphics, const std::vector<TextRun>& runs, int columns,
                        int rows) const;
  // Between two frames, cells changed that the image covers (anything but the text rows of a
  // shrunk picture): the image must be sent again over them.
  bool pictureCellsChanged(const Frame& shown, const Frame& next) const;

  GraphicsMode mode_ = GraphicsMode::Cells;
  CellStyle style_ = CellStyle::Braille;
  int cell_width_px_ = 0;   // 0: not known
  int cell_height_px_ = 0;
  int sixel_max_width_px_ = 0;  // 0: the terminal did not say
  int sixel_max_height_px_ = 0;
  Frame cells_;
  bool cells_valid_ = false;
  uint32_t generation_ = 0;
  uint32_t border_ = 0;
  PixelView pixels_;
  PixelLayout layout_;   // where the picture was last placed
};
