// The graphics screen as terminal pixels: where the picture goes in the terminal's pixels (a
// whole-number enlargement, or shrunk with its text lines as characters), its scaling into that
// place, the cells under it, and the regions in which two frames differ. Shared by the kitty and
// the sixel output; pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/picture_colours.h"
#include "platform/graphics/text_runs.h"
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

// A small-font text written as characters over a shrunk picture, whose pixels there are left
// clear: its first cell (in cells from the image's top-left cell) and colour number, and the
// screen pixels of its strokes, which the picture leaves out.
struct PictureText {
  int column = 0;
  int row = 0;
  std::string text;  // code page 865
  uint8_t colour = 0;
  std::vector<std::size_t> pixels;
  bool operator==(const PictureText&) const = default;
};

struct PixelLayout {
  CellArea area;             // the cells the picture is placed over
  int cell_width_px = 0;
  int cell_height_px = 0;
  PixelRect image;           // the picture, in pixels from the area's top-left corner
  int scale = 0;             // each screen pixel is this many terminal pixels wide; 0: shrunk
  int scale_y = 0;           // and this many high: as wide, or more where the adapter's are tall
  // Shrunk only: for each pixel row of the image the screen rows [from, to) it shows, from -1
  // in the rows of a text line, whose pixels stay clear for the characters in its cells.
  std::vector<int> row_from;
  std::vector<int> row_to;
  std::vector<int> text_rows;  // shrunk only: each text line's cell row in the image, -1: left out
  std::vector<PictureText> texts;  // shrunk only: see withPictureTexts
  bool operator==(const PixelLayout&) const = default;
};

// `layout` with the small-font texts of `screen` (the axes' unit numbers, which a shrunk picture
// makes a few pixels high) as characters over it: each in the free cells nearest its strokes'
// middle, or beside them away from the line of its own colour it was written beside (the axis,
// which it must not cover: a row away from an axis across, columns away from one down); cells
// holding other ink (a curve) are no place either, a sharp picture keeps its lines. A text with
// no place free (a text line's row, another text or the cell right beside it, ink) stays in the
// picture's pixels. Both
// kitty and sixel show characters through the clear pixels (kitty's transparent ones; sixel's
// pixels left unset, which keep what the cell holds). An enlarged picture is sharp: unchanged.
PixelLayout withPictureTexts(const GraphicsScreen& screen, const std::vector<SmallText>& texts, PixelLayout layout);

// The picture of a `screen_width_px` x `screen_height_px` screen in the area's pixels and within
// the terminal's largest image (`max_width_px` x `max_height_px`, 0: no limit), centred. It is the
// screen enlarged by the largest whole number N that fits, N x N pixels for each (N x M on an
// adapter whose pixels are taller than wide, M the whole number nearest to the monitor's 4:3);
// only where even one time does not fit is it shrunk to 4:3, to whole cell rows on a cell corner:
// then each text line (at `line_tops_px`, sorted) gets a cell row of its own, nearest its place,
// and the picture between those rows is squeezed into the rows between. With `cell_aligned` the
// picture's top-left corner lies on a cell corner (sixel images start at one).
PixelLayout pixelLayout(const CellArea& area, int cell_width_px, int cell_height_px, int screen_width_px,
                        int screen_height_px, bool cell_aligned, int max_width_px = 0, int max_height_px = 0,
                        const std::vector<int>& line_tops_px = {});

// The distinct top rows of the text lines among `runs`, sorted: what a shrunk picture shows as
// characters.
std::vector<int> textLineTops(const std::vector<TextRun>& runs, int screen_height_px);

// The cells of a `columns` x `rows` terminal under the picture: the border colour, and where a
// shrunk picture has text rows, the picture's background across them with the lines' characters
// at the columns nearest their place (`area` of `layout` gives the cell offset), and the
// layout's texts (withPictureTexts) in their cells, in their colours.
Frame cellsUnderPicture(const GraphicsScreen& screen, const std::vector<TextRun>& runs, const PixelLayout& layout,
                        uint32_t border_rgb, int columns, int rows);

// The cells of `area` a sixel picture may cover: all but the terminal's last row (of
// `screen_rows`). An image that reaches the last row scrolls the screen by a line, whatever the
// cursor mode after it (xterm does so), and sixel display mode, which does not scroll, leaves that
// row undrawn.
CellArea sixelArea(const CellArea& area, int screen_rows);

// Colour index 16 in a rendered region: the border around the picture; 17: pixels left clear,
// where the cells' characters show (the text rows of a shrunk picture).
inline constexpr uint8_t kBorderIndex = 16;
inline constexpr uint8_t kClearIndex = 17;

// The pixels of `rect` (area pixels) of the picture scaled to the layout: for each pixel the
// screen's colour number, nearest sample (where the picture is shrunk, any colour besides the
// screen's commonest among the pixels it covers, the layout's texts' strokes left out),
// kClearIndex in the text rows and the texts' cells of a shrunk picture, or kBorderIndex outside
// the picture. Colour numbers
// that show the same colour in this mode are given as the lowest of them, so a two-colour mode
// renders two numbers.
std::vector<uint8_t> renderRegion(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& rect);

// The area pixels whose colour depends on the screen pixels of `screen_rect`: every area pixel
// sampling one of them lies inside.
PixelRect areaRectOf(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& screen_rect);

// `rect` grown to whole cells (area pixels).
PixelRect toCells(const PixelRect& rect, const PixelLayout& layout);

// Where frames `a` and `b` (same size, `width` x `height` colour numbers) differ, as a few
// rectangles in screen pixels, each the exact bounding box of a cluster of changed pixels. Far
// apart changes (the cursor's cross and the readout) give separate rectangles.
std::vector<PixelRect> changedRegions(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                      int height);

