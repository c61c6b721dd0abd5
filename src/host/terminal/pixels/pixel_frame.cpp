// Layout, nearest scaling and change regions of the graphics screen in terminal pixels.
#include "host/terminal/pixels/pixel_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/compose/picture_fit.h"
#include "host/terminal/cells/graph_cells.h"
#include "host/terminal/picture_colours.h"
#include "platform/cp865.h"

namespace {

// Change clusters are found on a grid of tiles of this many screen pixels.
constexpr int kTile_px = 16;
constexpr int kGlyph_px = 8;  // the height of a line of the 8x8 font

// Screen pixel sampled by area pixel `d` of a picture `scaled` pixels long showing `native`.
int sampleOf(int d, int native, int scaled) {
  return static_cast<int>((static_cast<long>(2 * d + 1) * native) / (2L * scaled));
}

}  // namespace

PixelLayout pixelLayout(const CellArea& area, int cell_width_px, int cell_height_px, int screen_width_px,
                        int screen_height_px, bool cell_aligned, int max_width_px, int max_height_px,
                        const std::vector<int>& line_tops_px) {
  PixelLayout l;
  l.area = area;
  l.cell_width_px = std::max(cell_width_px, 1);
  l.cell_height_px = std::max(cell_height_px, 1);
  const int sw = std::max(screen_width_px, 1), sh = std::max(screen_height_px, 1);
  const int w = std::max(area.columns, 1) * l.cell_width_px;
  const int h = std::max(area.rows, 1) * l.cell_height_px;
  const int fit_w = max_width_px > 0 ? std::min(w, max_width_px) : w;
  const int fit_h = max_height_px > 0 ? std::min(h, max_height_px) : h;
  // Each screen pixel becomes scale x scale_y terminal pixels: the largest whole numbers that
  // fit at the monitor's 4:3, as every host fits the picture (once per column on the square
  // pixels of 640x480, twice on CGA's 640x200).
  const WholeScale whole = wholeScale4x3(sw, sh, fit_w, fit_h);
  l.scale = whole.x;
  l.scale_y = whole.y;
  int pw = 0, ph = 0;
  if (l.scale >= 1) {
    pw = l.scale * sw;
    ph = l.scale_y * sh;
  } else {
    // Whole cell rows of the monitor's face, so that text lines can have rows of their own.
    const FaceRect face = faceOf(fit_w, fit_h);
    const int rows = std::max(1, face.h / l.cell_height_px);
    ph = rows * l.cell_height_px;
    pw = std::max(1, std::min(fit_w, ph * 4 / 3));
  }
  int x = (w - pw) / 2;
  int y = (h - ph) / 2;
  if (cell_aligned || l.scale == 0) {
    x -= x % l.cell_width_px;
    y -= y % l.cell_height_px;
  }
  l.image = PixelRect{x, y, pw, ph};
  if (l.scale >= 1) return l;

  // Shrunk: the row map. Text rows stay clear; the screen rows between two text lines are
  // spread over the image rows between their cell rows.
  const int rows = ph / l.cell_height_px;
  l.text_rows = textRowsOf(line_tops_px, sh, rows);
  l.row_from.assign(static_cast<std::size_t>(ph), -1);
  l.row_to.assign(static_cast<std::size_t>(ph), -1);
  auto band = [&](int first_row, int last_row, int from, int to) {
    const int first = first_row * l.cell_height_px, count = (last_row - first_row) * l.cell_height_px;
    const int length = std::max(to - from, 0);
    if (count <= 0 || length <= 0) return;
    for (int j = 0; j < count; ++j) {
      const int a = from + static_cast<int>(static_cast<long>(j) * length / count);
      const int b = std::min(to, std::max(a + 1, from + static_cast<int>(static_cast<long>(j + 1) * length / count)));
      l.row_from[static_cast<std::size_t>(first + j)] = a;
      l.row_to[static_cast<std::size_t>(first + j)] = b;
    }
  };
  int prev_row = -1, prev_end_px = 0;
  for (std::size_t i = 0; i <= line_tops_px.size(); ++i) {
    const bool last = i == line_tops_px.size();
    if (!last && l.text_rows[i] < 0) continue;
    const int row = last ? rows : l.text_rows[i];
    const int from_px = last ? sh : line_tops_px[i];
    band(prev_row + 1, row, prev_end_px, std::max(from_px, prev_end_px));
    if (last) break;
    prev_row = row;
    prev_end_px = std::max(prev_end_px, std::min(line_tops_px[i] + kGlyph_px, sh));
  }
  return l;
}

std::vector<int> textLineTops(const std::vector<TextRun>& runs, int screen_height_px) {
  std::vector<int> tops;
  for (const TextRun& run : runs)
    if (run.y_px >= 0 && run.y_px < screen_height_px && !run.text.empty()) tops.push_back(run.y_px);
  std::sort(tops.begin(), tops.end());
  tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
  return tops;
}

Frame cellsUnderPicture(const GraphicsScreen& screen, const std::vector<TextRun>& runs, const PixelLayout& plain,
                        uint32_t border_rgb, int columns, int rows) {
  Frame f = borderFrame(columns, rows, border_rgb);
  const PixelLayout layout = plain.texts.empty() ? withPictureTexts(screen, screenMarksOf(screen).small_texts, plain) : plain;
  if (layout.scale >= 1 || !pixelsWhole(screen)) return f;
  const std::vector<int> tops = textLineTops(runs, screen.height_px);
  if (tops.size() != layout.text_rows.size()) return f;
  const int cw = layout.cell_width_px, ch = layout.cell_height_px;
  const int first_column = layout.area.column + layout.image.x / cw;
  const int end_column = layout.area.column + (layout.image.x + layout.image.width + cw - 1) / cw;
  const int pic_columns = std::max(layout.image.width / cw, 1);
  const uint32_t background = screen.rgb[static_cast<std::size_t>(backgroundOf(screen))];
  for (std::size_t i = 0; i < tops.size(); ++i) {
    if (layout.text_rows[i] < 0) continue;
    const int row = layout.area.row + layout.image.y / ch + layout.text_rows[i];
    if (row < 0 || row >= f.rows) continue;
    TermCell* out = &f.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(f.columns)];
    for (int c = std::max(first_column, 0); c < std::min(end_column, f.columns); ++c) {
      out[c].bg_rgb = background;
      out[c].fg_rgb = background;
    }
    std::vector<const TextRun*> line;
    for (const TextRun& run : runs)
      if (run.y_px == tops[i] && !run.text.empty()) line.push_back(&run);
    // The characters may run on into the border where the picture is narrower than the line.
    for (const TextPiece& piece : piecesOfLine(line, screen.width_px, pic_columns))
      writeTextPiece(piece, screen.rgb, out, first_column + piece.column, f.columns);
  }
  const int first_row = layout.area.row + layout.image.y / ch;
  for (const PictureText& t : layout.texts) {
    const int row = first_row + t.row;
    if (row < 0 || row >= f.rows) continue;
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const int column = first_column + t.column + static_cast<int>(i);
      if (column < 0 || column >= f.columns) continue;
      TermCell& cell = f.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(f.columns) + static_cast<std::size_t>(column)];
      cell.glyph = cp865::kGlyphs[static_cast<uint8_t>(t.text[i])];
      cell.fg_rgb = screen.rgb[t.colour & 15];
      cell.bg_rgb = background;
    }
  }
  return f;
}

PixelLayout withPictureTexts(const GraphicsScreen& screen, const std::vector<SmallText>& texts, PixelLayout l) {
  l.texts.clear();
  const PixelRect& img = l.image;
  if (l.scale >= 1 || !pixelsWhole(screen) || l.row_from.size() != static_cast<std::size_t>(img.height) ||
      l.row_to.size() != l.row_from.size() || img.width <= 0)
    return l;
  const int sw = screen.width_px, cw = l.cell_width_px, ch = l.cell_height_px;
  const int columns = img.width / cw, rows = img.height / ch;
  if (columns <= 0 || rows <= 0) return l;
  const std::array<uint8_t, 16> canonical = canonicalColours(screen.rgb);
  const uint8_t background_number = canonical[static_cast<std::size_t>(backgroundOf(screen))];
  std::vector<char> text_row(static_cast<std::size_t>(rows), 0);
  for (const int r : l.text_rows)
    if (r >= 0 && r < rows) text_row[static_cast<std::size_t>(r)] = 1;
  // Every text's strokes, which count as no other ink.
  std::vector<char> stroke(screen.pixels.size(), 0);
  for (const SmallText& t : texts)
    for (const std::size_t at : t.pixels)
      if (at < stroke.size()) stroke[at] = 1;
  // The screen pixels of cell row r: the rows its image rows show.
  auto rowSpan = [&](int r, int* from, int* to) {
    *from = screen.height_px;
    *to = 0;
    for (int j = r * ch; j < (r + 1) * ch && j < img.height; ++j) {
      if (l.row_from[static_cast<std::size_t>(j)] < 0) continue;
      *from = std::min(*from, l.row_from[static_cast<std::size_t>(j)]);
      *to = std::max(*to, l.row_to[static_cast<std::size_t>(j)]);
    }
  };
  auto columnSpan = [&](int c, int* from, int* to) {
    *from = static_cast<int>(static_cast<long>(c) * cw * sw / img.width);
    *to = std::min(sw, std::max(*from + 1, static_cast<int>(static_cast<long>(c + 1) * cw * sw / img.width)));
  };
  std::vector<char> taken(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  for (const SmallText& t : texts) {
    const int n = static_cast<int>(t.text.size());
    if (n == 0 || n > columns) continue;
    const double cx = (t.ink_left + t.ink_right + 1) / 2.0, cy = (t.ink_top + t.ink_bottom + 1) / 2.0;
    int row = -1;
    for (int j = 0; j < img.height && row < 0; ++j)
      if (l.row_from[static_cast<std::size_t>(j)] >= 0 && cy >= l.row_from[static_cast<std::size_t>(j)] &&
          cy < l.row_to[static_cast<std::size_t>(j)])
        row = j / ch;
    if (row < 0) continue;
    const int first = std::clamp(static_cast<int>(std::lround(cx * img.width / sw / cw - n / 2.0)), 0, columns - n);
    const uint8_t own = canonical[t.colour & 15];
    // The line of its own colour in its cells (where it lies and which way it runs), and any
    // other ink there: a sharp picture keeps its curves, so the cells must hold none.
    struct Own {
      long sum_x = 0, sum_y = 0, count = 0;
      long other = 0;  // pixels of other colours (curves): the picture's own, not to be covered
      int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    };
    auto ownInk = [&](int c0, int r) {
      Own o;
      int y0 = 0, y1 = 0;
      rowSpan(r, &y0, &y1);
      for (int c = c0; c < c0 + n; ++c) {
        int x0 = 0, x1 = 0;
        columnSpan(c, &x0, &x1);
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x);
            if (stroke[at] != 0) continue;
            const uint8_t colour = canonical[screen.pixels[at] & 15];
            if (colour == background_number) continue;
            if (colour != own) {
              ++o.other;
              continue;
            }
            o.sum_x += x;
            o.sum_y += y;
            ++o.count;
            o.left = std::min(o.left, x);
            o.right = std::max(o.right, x);
            o.top = std::min(o.top, y);
            o.bottom = std::max(o.bottom, y);
          }
      }
      return o;
    };
    auto freeAt = [&](int c0, int r) {
      if (r < 0 || r >= rows || c0 < 0 || c0 + n > columns || text_row[static_cast<std::size_t>(r)] != 0) return false;
      for (int c = std::max(c0 - 1, 0); c < std::min(c0 + n + 1, columns); ++c)
        if (taken[static_cast<std::size_t>(r * columns + c)] != 0) return false;
      const Own there = ownInk(c0, r);
      return there.count == 0 && there.other == 0;
    };
    const Own o = ownInk(first, row);
    int place = -1, place_c = first;
    if (freeAt(first, row)) {
      place = row;
    } else if (o.count > 0 && o.right - o.left >= o.bottom - o.top) {
      // An axis across: the row on the text's side of it.
      const int away = static_cast<double>(o.sum_y) / static_cast<double>(o.count) < cy ? 1 : -1;
      if (freeAt(first, row + away)) place = row + away;
    } else if (o.count > 0) {
      // An axis down: the columns on the text's side of it, as near as they come free.
      const int away = static_cast<double>(o.sum_x) / static_cast<double>(o.count) < cx ? 1 : -1;
      for (int k = 1; k <= n && place < 0; ++k)
        if (freeAt(first + k * away, row)) {
          place = row;
          place_c = first + k * away;
        }
    }
    if (place < 0) continue;
    for (int c = place_c; c < place_c + n; ++c) taken[static_cast<std::size_t>(place * columns + c)] = 1;
    l.texts.push_back(PictureText{place_c, place, t.text, t.colour, t.pixels});
  }
  return l;
}

CellArea sixelArea(const CellArea& area, int screen_rows) {
  CellArea a = area;
  a.rows = std::max(std::min(a.rows, screen_rows - 1 - a.row), 1);
  return a;
}

std::vector<uint8_t> renderRegion(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& rect) {
  std::vector<uint8_t> out(static_cast<std::size_t>(std::max(rect.width, 0)) * static_cast<std::size_t>(std::max(rect.height, 0)),
                           kBorderIndex);
  const int sw = screen.width_px, sh = screen.height_px;
  if (out.empty() || !pixelsWhole(screen)) return out;
  const std::array<uint8_t, 16> canonical = canonicalColours(screen.rgb);
  const PixelRect& img = layout.image;
  const bool row_map = layout.row_from.size() == static_cast<std::size_t>(img.height) &&
                       layout.row_to.size() == layout.row_from.size();
  // Each area pixel shows screen pixels [from, to) in each direction: one when the picture is
  // enlarged (the nearest), more where it is shrunk; then any colour besides the background
  // wins, so that one-pixel lines do not drop out of a shrunk picture.
  struct Span {
    int from = -1;  // -1: outside the picture
    int to = -1;
    bool clear = false;  // a text row of a shrunk picture
  };
  auto spans = [](int first, int count, int origin, int scaled, int native) {
    std::vector<Span> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int d = first + i - origin;
      if (d < 0 || d >= scaled) continue;
      Span& s = out[static_cast<std::size_t>(i)];
      if (scaled >= native) {
        s.from = sampleOf(d, native, scaled);
        s.to = s.from + 1;
      } else {
        s.from = static_cast<int>(static_cast<long>(d) * native / scaled);
        s.to = std::max(s.from + 1, static_cast<int>(static_cast<long>(d + 1) * native / scaled));
      }
    }
    return out;
  };
  const std::vector<Span> columns = spans(rect.x, rect.width, img.x, img.width, sw);
  std::vector<Span> rows = spans(rect.y, rect.height, img.y, img.height, sh);
  if (row_map) {
    for (int j = 0; j < rect.height; ++j) {
      const int d = rect.y + j - img.y;
      if (d < 0 || d >= img.height) continue;
      Span& s = rows[static_cast<std::size_t>(j)];
      s.from = layout.row_from[static_cast<std::size_t>(d)];
      s.to = layout.row_to[static_cast<std::size_t>(d)];
      s.clear = s.from < 0;
    }
  }
  const bool shrunk = img.width < sw || img.height < sh || row_map;
  const int background = shrunk ? backgroundOf(screen) : 0;
  // The texts written as characters: their strokes are no ink of the picture.
  std::vector<char> stroke;
  if (!layout.texts.empty()) {
    stroke.assign(screen.pixels.size(), 0);
    for (const PictureText& t : layout.texts)
      for (const std::size_t at : t.pixels)
        if (at < stroke.size()) stroke[at] = 1;
  }
  auto pixelAt = [&](std::size_t at) { return !stroke.empty() && stroke[at] != 0 ? background : screen.pixels[at] & 15; };
  // The columns' canonical colours for one screen row at a time; an enlarged row repeats the
  // output row above it when both show the same screen row.
  int last_row_from = -1;
  for (int j = 0; j < rect.height; ++j) {
    const Span& row = rows[static_cast<std::size_t>(j)];
    uint8_t* dst = out.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(rect.width);
    if (row.clear) {
      for (int i = 0; i < rect.width; ++i)
        if (columns[static_cast<std::size_t>(i)].from >= 0) dst[i] = kClearIndex;
      last_row_from = -1;
      continue;
    }
    if (row.from < 0) {
      last_row_from = -1;
      continue;
    }
    if (!shrunk && row.from == last_row_from) {
      std::copy(dst - rect.width, dst, dst);
      continue;
    }
    last_row_from = row.from;
    const uint8_t* src = screen.pixels.data() + static_cast<std::size_t>(row.from) * static_cast<std::size_t>(sw);
    for (int i = 0; i < rect.width; ++i) {
      const Span& column = columns[static_cast<std::size_t>(i)];
      if (column.from < 0) continue;
      int pick = shrunk ? pixelAt(static_cast<std::size_t>(row.from) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(column.from))
                        : src[column.from] & 15;
      if (shrunk) {
        for (int y = row.from; y < row.to && pick == background; ++y)
          for (int x = column.from; x < column.to; ++x) {
            const int p = pixelAt(static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x));
            if (p != background) {
              pick = p;
              break;
            }
          }
      }
      dst[i] = canonical[static_cast<std::size_t>(pick)];
    }
  }
  // The texts' cells are clear for their characters.
  for (const PictureText& t : layout.texts) {
    const int x0 = std::max(img.x + t.column * layout.cell_width_px, rect.x);
    const int x1 = std::min(img.x + (t.column + static_cast<int>(t.text.size())) * layout.cell_width_px, rect.x + rect.width);
    const int y0 = std::max(img.y + t.row * layout.cell_height_px, rect.y);
    const int y1 = std::min(img.y + (t.row + 1) * layout.cell_height_px, rect.y + rect.height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        out[static_cast<std::size_t>(y - rect.y) * static_cast<std::size_t>(rect.width) + static_cast<std::size_t>(x - rect.x)] = kClearIndex;
  }
  return out;
}

PixelRect areaRectOf(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& r) {
  const PixelRect& img = layout.image;
  const int sw = std::max(screen.width_px, 1), sh = std::max(screen.height_px, 1);
  // Area pixel d samples floor((2d+1) * native / (2 * scaled)); one pixel of slack either side
  // covers the rounding.
  const int x0 = std::max(0, static_cast<int>(static_cast<long>(r.x) * img.width / sw) - 1);
  const int x1 = std::min(img.width, static_cast<int>(static_cast<long>(r.x + r.width) * img.width / sw) + 2);
  int y0 = std::max(0, static_cast<int>(static_cast<long>(r.y) * img.height / sh) - 1);
  int y1 = std::min(img.height, static_cast<int>(static_cast<long>(r.y + r.height) * img.height / sh) + 2);
  if (layout.row_from.size() == static_cast<std::size_t>(img.height) && layout.row_to.size() == layout.row_from.size()) {
    // The image rows whose screen rows meet the rectangle's.
    y0 = img.height;
    y1 = 0;
    for (int j = 0; j < img.height; ++j) {
      const int from = layout.row_from[static_cast<std::size_t>(j)], to = layout.row_to[static_cast<std::size_t>(j)];
      if (from < 0 || to <= r.y || from >= r.y + r.height) continue;
      y0 = std::min(y0, j);
      y1 = std::max(y1, j + 1);
    }
    if (y1 <= y0) return PixelRect{img.x, img.y, 0, 0};
  }
  return PixelRect{img.x + x0, img.y + y0, x1 - x0, y1 - y0};
}

PixelRect toCells(const PixelRect& r, const PixelLayout& layout) {
  const int cw = layout.cell_width_px, ch = layout.cell_height_px;
  const int x0 = r.x / cw * cw, y0 = r.y / ch * ch;
  const int x1 = (r.x + r.width + cw - 1) / cw * cw, y1 = (r.y + r.height + ch - 1) / ch * ch;
  return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> changedRegions(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                      int height) {
  std::vector<PixelRect> out;
  if (width <= 0 || height <= 0 || a.size() != b.size() ||
      a.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return out;
  const int tw = (width + kTile_px - 1) / kTile_px, th = (height + kTile_px - 1) / kTile_px;
  // Per tile, the bounding box of its changed pixels (empty: none changed).
  std::vector<PixelRect> tiles(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th));
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (std::equal(a.begin() + static_cast<std::ptrdiff_t>(row), a.begin() + static_cast<std::ptrdiff_t>(row + width),
                   b.begin() + static_cast<std::ptrdiff_t>(row)))
      continue;
    for (int x = 0; x < width; ++x) {
      if (a[row + static_cast<std::size_t>(x)] == b[row + static_cast<std::size_t>(x)]) continue;
      PixelRect& t = tiles[static_cast<std::size_t>(y / kTile_px * tw + x / kTile_px)];
      if (t.empty()) {
        t = PixelRect{x, y, 1, 1};
      } else {
        const int x0 = std::min(t.x, x), y0 = std::min(t.y, y);
        const int x1 = std::max(t.x + t.width, x + 1), y1 = std::max(t.y + t.height, y + 1);
        t = PixelRect{x0, y0, x1 - x0, y1 - y0};
      }
    }
  }
  // Clusters: tiles with changes that touch (diagonals too) belong together.
  std::vector<int> stack;
  std::vector<char> seen(tiles.size(), 0);
  for (std::size_t start = 0; start < tiles.size(); ++start) {
    if (tiles[start].empty() || seen[start] != 0) continue;
    PixelRect box = tiles[start];
    stack.push_back(static_cast<int>(start));
    seen[start] = 1;
    while (!stack.empty()) {
      const int t = stack.back();
      stack.pop_back();
      const PixelRect& r = tiles[static_cast<std::size_t>(t)];
      const int x0 = std::min(box.x, r.x), y0 = std::min(box.y, r.y);
      const int x1 = std::max(box.x + box.width, r.x + r.width), y1 = std::max(box.y + box.height, r.y + r.height);
      box = PixelRect{x0, y0, x1 - x0, y1 - y0};
      const int tx = t % tw, ty = t / tw;
      for (int ny = std::max(ty - 1, 0); ny <= std::min(ty + 1, th - 1); ++ny)
        for (int nx = std::max(tx - 1, 0); nx <= std::min(tx + 1, tw - 1); ++nx) {
          const std::size_t n = static_cast<std::size_t>(ny * tw + nx);
          if (!tiles[n].empty() && seen[n] == 0) {
            seen[n] = 1;
            stack.push_back(static_cast<int>(n));
          }
        }
    }
    out.push_back(box);
  }
  return out;
}
