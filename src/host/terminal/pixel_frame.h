// The graphics screen as terminal pixels: where the picture goes over the cells of the text
// screen, its nearest-neighbour scaling into that place, and the regions in which two frames
// differ. Shared by the kitty and the sixel output; pure.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

// Cells of the terminal, 0-based.
struct CellArea {
  int column = 0;
  int row = 0;
  int columns = 80;
  int rows = 25;
  bool operator==(const CellArea&) const = default;
};

// A rectangle [x, x + width) x [y, y + height).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

struct PixelLayout {
  CellArea area;             // the cells the picture is placed over
  int cell_width_px = 0;
  int cell_height_px = 0;
  PixelRect image;           // the picture, in pixels from the area's top-left corner
  bool operator==(const PixelLayout&) const = default;
};

// The picture at the 4:3 shape of a PC monitor, as large as the area's pixels and the terminal's
// largest image (`max_width_px` x `max_height_px`, 0: no limit) allow, centred; with
// `cell_aligned` its top-left corner lies on a cell corner (sixel images start at one).
PixelLayout pixelLayout(const CellArea& area, int cell_width_px, int cell_height_px, bool cell_aligned,
                        int max_width_px = 0, int max_height_px = 0);

// The cells of `area` a sixel picture may cover: all but the terminal's last row (of
// `screen_rows`). An image that reaches the last row scrolls the screen by a line, whatever the
// cursor mode after it (xterm does so), and sixel display mode, which does not scroll, leaves that
// row undrawn.
CellArea sixelArea(const CellArea& area, int screen_rows);

// Colour index 16 in a rendered region: the border around the picture.
inline constexpr uint8_t kBorderIndex = 16;

// The pixels of `rect` (area pixels) of the picture scaled to the layout: for each pixel the
// screen's colour number, nearest sample (where the picture is shrunk, any colour besides the
// screen's commonest among the pixels it covers), or kBorderIndex outside the picture. Colour numbers
// that show the same colour in this mode are given as the lowest of them, so a two-colour mode
// renders two numbers.
std::vector<uint8_t> renderRegion(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& rect);

// The area pixels whose colour depends on the screen pixels of `screen_rect`: with nearest
// scaling, every area pixel sampling one of them lies inside.
PixelRect areaRectOf(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& screen_rect);

// `rect` grown to whole cells (area pixels).
PixelRect toCells(const PixelRect& rect, const PixelLayout& layout);

// Where frames `a` and `b` (same size, `width` x `height` colour numbers) differ, as a few
// rectangles in screen pixels, each the exact bounding box of a cluster of changed pixels. Far
// apart changes (the cursor's cross and the readout) give separate rectangles.
std::vector<PixelRect> changedRegions(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                      int height);

// The picture's colour table for rendered indices: the screen's 16 colours and the border.
std::vector<uint32_t> renderPalette(const GraphicsScreen& screen, uint32_t border_rgb);
