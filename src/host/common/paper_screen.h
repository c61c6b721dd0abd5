// The graph screen's dump on a sheet as the screen showed it: a stream made of the D key's screen
// dumps is recognised by its form, and each dump becomes one page with its picture in the
// monitor's 4:3 shape, as large as the sheet allows inside its margins, centred, in the page's
// orientation that makes it larger. A pixel is ink where the dump printed a dot. Any other stream
// is left to the dot-matrix paper (paper_render.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/common/paper_render.h"

inline constexpr double kSheetMarginInches = 12.7 / 25.4;  // half an inch: at least 12 mm on every side

// How a printout becomes a page: the screen's shape (the default), or the dot-matrix printer's
// own 120 x 72 dots per inch on continuous paper.
enum class PaperLayout { Screen, DotMatrix };

// One screen dump's picture: the screen's rows (the last band's rows below the screen left out),
// row-major, 1 where a dot was printed.
struct DumpPicture {
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> ink;
};

// The dumps `stream` consists of, in order: each a prologue, bands of eight rows of one width
// (seven blanks, one bit image, CR LF), the epilogue. nullopt when any byte is not part of such a
// dump, or there is none.
// `spans`, when not null, receives each dump's bytes as [from, to) offsets.
std::optional<std::vector<DumpPicture>> readScreenDumps(std::span<const uint8_t> stream,
                                                        std::vector<std::pair<size_t, size_t>>* spans = nullptr);

// Where the picture lies on its page, in inches from the page's top-left corner; the page is
// `page_width_in` x `page_height_in` (the sheet turned when `landscape`).
struct PictureBox {
  double page_width_in = 0;
  double page_height_in = 0;
  bool landscape = false;
  double x_in = 0, y_in = 0, width_in = 0, height_in = 0;
};
PictureBox screenPictureBox(const PaperSize& size);

// One dump's page at `dpi` (palette 0 paper, 1 ink).
GraphicsScreen renderScreenPage(const DumpPicture& picture, int dpi, const PaperSize& size);
// The dumps as one PDF document, a page each. Empty when cairo fails or there is no dump.
std::string screenPagesPdf(const std::vector<DumpPicture>& pictures, const PaperSize& size);
