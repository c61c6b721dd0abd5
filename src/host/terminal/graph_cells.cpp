// Graphics to cells with the text as characters: a row map (which pixel rows each terminal row's
// dots show, or which text line it holds), a column map, then per cell its dots and its colour.
#include "host/terminal/graph_cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>

#include "platform/cp865.h"

namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kBrailleBase = U'\u2800';
constexpr int kTextColumns = 80;  // a line of the 8x8 font across a 640-pixel screen
constexpr int kGlyph_px = 8;
constexpr uint8_t kNoInk = 0xFF;

// The bit of each braille dot, [column][row] of the cell's 2x4 dots: Unicode numbers the dots
// 1-2-3 down the left column, 4-5-6 down the right, then 7 and 8 below them, bit n-1 for dot n.
constexpr uint8_t kBrailleBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// Dot rows per terminal row and dot columns per terminal column.
constexpr int kMaxDotRows = 4;
int dotRows(CellStyle style) { return style == CellStyle::Braille ? 4 : 2; }
int dotColumns(CellStyle style) { return style == CellStyle::Braille ? 2 : 1; }

// What one terminal row of the picture shows: the pixel rows [from, to) of each of its dot rows
// (empty when from == to), and text line `line` (-1: none).
struct RowSpan {
  std::array<int, kMaxDotRows> from = {};
  std::array<int, kMaxDotRows> to = {};
  int line = -1;
};

// Spreads the pixel rows [from, to) over the dot rows of rows [first, last) of `spans`.
void spreadBand(std::vector<RowSpan>& spans, int first, int last, int from, int to, int dot_rows) {
  const int dots = dot_rows * (last - first);
  if (dots <= 0) return;
  const int length = std::max(to - from, 0);
  auto edge = [&](int k) { return from + static_cast<int>(static_cast<long>(k) * length / dots); };
  for (int r = first; r < last; ++r) {
    RowSpan& span = spans[static_cast<std::size_t>(r)];
    for (int d = 0; d < dot_rows; ++d) {
      const int k = dot_rows * (r - first) + d;
      const int a = edge(k);
      const int b = length > 0 ? std::min(std::max(edge(k + 1), a + 1), to) : a;
      span.from[static_cast<std::size_t>(d)] = a;
      span.to[static_cast<std::size_t>(d)] = b;
    }
  }
}

// The colours present in pixels [x0, x1) x [y0, y1) of the ink map, as a bit set.
uint32_t inkIn(const std::vector<uint8_t>& ink, int width, int x0, int x1, int y0, int y1) {
  uint32_t mask = 0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = ink.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = x0; x < x1; ++x)
      if (row[x] != kNoInk) mask |= 1u << row[x];
  }
  return mask;
}

}  // namespace

int backgroundOf(const GraphicsScreen& screen) {
  std::array<std::size_t, 16> total = {};
  for (const uint8_t p : screen.pixels) ++total[p & 15];
  return static_cast<int>(std::max_element(total.begin(), total.end()) - total.begin());
}

std::vector<bool> drawnOver(const GraphicsScreen& screen, int background) {
  std::vector<bool> over(256, false);
  if (!pixelsWhole(screen)) return over;
  const int w = screen.width_px, h = screen.height_px;
  std::array<long, 256> count = {};  // [a * 16 + b]: A seen across a line of B
  const uint8_t* p = screen.pixels.data();
  for (int y = 1; y + 1 < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 1; x + 1 < w; ++x) {
      const int a = p[row + static_cast<std::size_t>(x)] & 15;
      if (a == background) continue;
      const int left = p[row + static_cast<std::size_t>(x) - 1] & 15, right = p[row + static_cast<std::size_t>(x) + 1] & 15;
      if (left == right && left != a && left != background) ++count[static_cast<std::size_t>(a * 16 + left)];
      const int up = p[row - static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] & 15;
      const int down = p[row + static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] & 15;
      if (up == down && up != a && up != background) ++count[static_cast<std::size_t>(a * 16 + up)];
    }
  }
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b)
      over[static_cast<std::size_t>(a * 16 + b)] =
          count[static_cast<std::size_t>(a * 16 + b)] > count[static_cast<std::size_t>(b * 16 + a)];
  return over;
}

std::vector<int> textRowsOf(const std::vector<int>& line_tops_px, int height_px, int pic_rows) {
  const int n = static_cast<int>(line_tops_px.size());
  std::vector<int> rows(line_tops_px.size(), -1);
  if (pic_rows <= 0 || height_px <= 0) return rows;
  const int kept = std::min(n, pic_rows);
  // Nearest row of each line's middle, then pushed down past the line above and, from the
  // bottom, up below the line beneath, so that each has a row of its own and the order holds.
  for (int i = 0; i < kept; ++i) {
    const long middle = line_tops_px[static_cast<std::size_t>(i)] + kGlyph_px / 2;
    int r = static_cast<int>(std::clamp<long>(middle * pic_rows / height_px, 0, pic_rows - 1));
    if (i > 0) r = std::max(r, rows[static_cast<std::size_t>(i - 1)] + 1);
    rows[static_cast<std::size_t>(i)] = r;
  }
  for (int i = kept - 1; i >= 0; --i) {
    const int limit = i == kept - 1 ? pic_rows - 1 : rows[static_cast<std::size_t>(i + 1)] - 1;
    rows[static_cast<std::size_t>(i)] = std::min(rows[static_cast<std::size_t>(i)], limit);
  }
  return rows;
}

std::vector<TextPiece> piecesOfLine(std::vector<const TextRun*> line, int width_px, int pic_columns) {
  std::vector<TextPiece> pieces;
  if (width_px <= 0) return pieces;
  std::stable_sort(line.begin(), line.end(), [](const TextRun* a, const TextRun* b) { return a->x_px < b->x_px; });
  long end_px = 0;   // the pixel just after the last piece's text
  int end_column = 0;  // the column just after it
  for (const TextRun* run : line) {
    const long length_px = static_cast<long>(run->text.size()) * kGlyph_px;
    // A run that starts where the one before it ends (within half a glyph) goes on the same piece.
    if (!pieces.empty() && run->x_px <= end_px + kGlyph_px / 2) {
      pieces.back().runs.push_back(run);
      end_column += static_cast<int>(run->text.size());
      end_px = std::max(end_px, run->x_px + length_px);
      continue;
    }
    int column = static_cast<int>((static_cast<long>(run->x_px) * pic_columns + width_px / 2) / width_px);
    if (!pieces.empty()) column = std::max(column, end_column + 1);
    pieces.push_back(TextPiece{column, {run}});
    end_column = column + static_cast<int>(run->text.size());
    end_px = run->x_px + length_px;
  }
  return pieces;
}

std::array<uint8_t, 16> canonicalColours(const std::array<uint32_t, 16>& rgb) {
  std::array<uint8_t, 16> canonical = {};
  for (std::size_t c = 0; c < 16; ++c) {
    canonical[c] = static_cast<uint8_t>(c);
    for (std::size_t k = 0; k < c; ++k)
      if (rgb[k] == rgb[c]) {
        canonical[c] = static_cast<uint8_t>(k);
        break;
      }
  }
  return canonical;
}

void writeTextPiece(const TextPiece& piece, const std::array<uint32_t, 16>& rgb, TermCell* row, int first, int limit) {
  int c = first;
  for (const TextRun* run : piece.runs)
    for (const char ch : run->text) {
      if (c >= 0 && c < limit) {
        TermCell& cell = row[c];
        cell.glyph = cp865::kGlyphs[static_cast<uint8_t>(ch)];
        cell.fg_rgb = rgb[run->colour & 15];
        cell.bg_rgb = rgb[run->paper & 15];
        if (cell.glyph == U' ' || cell.fg_rgb == cell.bg_rgb) {
          cell.glyph = U' ';
          cell.fg_rgb = cell.bg_rgb;
        }
      }
      ++c;
    }
}

namespace {

// Where the picture lies in the terminal and which pixel rows each of its rows shows.
struct CellLayout {
  int left = 0, top = 0;         // the picture's first cell
  int pic_w = 0, pic_rows = 0;   // its size in cells
  std::map<int, std::vector<const TextRun*>> by_top;  // the text lines, by their top pixel row
  std::vector<int> tops;         // their tops, in order
  std::vector<int> text_rows;    // each line's picture row (-1: left out)
  std::vector<RowSpan> spans;    // per picture row
};

CellLayout layoutOf(const GraphicsScreen& screen, const std::vector<TextRun>& runs, int columns, int rows,
                    CellStyle style) {
  CellLayout l;
  const int h = screen.height_px;
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // Size: 4:3 with square dots (a cell is about half as wide as high), widened to a full text
  // line where it fits.
  l.pic_w = rows * 2 * 4 / 3;
  l.pic_rows = rows;
  if (l.pic_w > columns) {
    l.pic_w = columns;
    l.pic_rows = std::max(1, (l.pic_w * 3 / 4 + 1) / 2);
  }
  l.pic_w = std::max({l.pic_w, std::min(columns, kTextColumns), 1});
  l.left = (columns - l.pic_w) / 2;
  l.top = (rows - l.pic_rows) / 2;
  const int dot_rows = dotRows(style);

  // Text lines: the runs grouped by their top pixel row.
  for (const TextRun& run : runs)
    if (run.y_px >= 0 && run.y_px < h && !run.text.empty()) l.by_top[run.y_px].push_back(&run);
  for (const auto& [y, list] : l.by_top) l.tops.push_back(y);
  l.text_rows = textRowsOf(l.tops, h, l.pic_rows);

  // Row map: text rows, and between them the picture's bands spread over the rows left free.
  l.spans.resize(static_cast<std::size_t>(l.pic_rows));
  int prev_row = -1, prev_end_px = 0;
  for (std::size_t i = 0; i <= l.tops.size(); ++i) {
    const bool last = i == l.tops.size();
    if (!last && l.text_rows[i] < 0) continue;
    const int row = last ? l.pic_rows : l.text_rows[i];
    const int from_px = last ? h : l.tops[i];
    spreadBand(l.spans, prev_row + 1, row, prev_end_px, std::max(from_px, prev_end_px), dot_rows);
    if (last) break;
    // The text line's own pixel rows: what is drawn there besides the text shows as dots.
    const int line_end = std::min(l.tops[i] + kGlyph_px, h);
    spreadBand(l.spans, row, row + 1, std::max(l.tops[i], prev_end_px), std::max(line_end, prev_end_px), dot_rows);
    l.spans[static_cast<std::size_t>(row)].line = static_cast<int>(i);
    prev_row = row;
    prev_end_px = std::max(prev_end_px, line_end);
  }
  return l;
}

}  // namespace

std::optional<ScreenFraction> cellPicturePoint(const GraphicsScreen& screen, const std::vector<TextRun>& runs,
                                               int columns, int rows, int cell_column, int cell_row, double sub_x,
                                               double sub_y, CellStyle style) {
  if (!pixelsWhole(screen)) return std::nullopt;
  const CellLayout l = layoutOf(screen, runs, columns, rows, style);
  const int c = cell_column - l.left, r = cell_row - l.top;
  if (c < 0 || c >= l.pic_w || r < 0 || r >= l.pic_rows) return std::nullopt;
  sub_x = std::clamp(sub_x, 0.0, 1.0);
  sub_y = std::clamp(sub_y, 0.0, 1.0);
  // Across, the dots split the width evenly; down, the row shows the pixel rows from its first
  // dot row's start to its last one's end (none when the row's band is empty).
  const RowSpan& span = l.spans[static_cast<std::size_t>(r)];
  const int from = span.from[0];
  const int to = span.to[static_cast<std::size_t>(dotRows(style) - 1)];
  ScreenFraction point;
  point.x = (c + sub_x) / l.pic_w;
  point.y = (from + sub_y * std::max(to - from, 0)) / screen.height_px;
  return point;
}

Frame graphicsCells(const GraphicsScreen& screen, const std::vector<TextRun>& runs, uint32_t border_rgb, int columns,
                    int rows, CellStyle style) {
  Frame f = borderFrame(columns, rows, border_rgb);
  const int w = screen.width_px;
  const int h = screen.height_px;
  if (!pixelsWhole(screen)) return f;
  CellLayout layout = layoutOf(screen, runs, f.columns, f.rows, style);
  const int pic_w = layout.pic_w, pic_rows = layout.pic_rows, left = layout.left, top = layout.top;
  const int dot_columns = dotColumns(style);
  auto& by_top = layout.by_top;
  const std::vector<int>& tops = layout.tops;
  const std::vector<int>& text_rows = layout.text_rows;
  const std::vector<RowSpan>& spans = layout.spans;

  // Colour numbers that show the same colour count as the lowest of them; the ink map holds
  // each pixel's colour, or none for the background and for the text that rows of its own show
  // as characters.
  const std::array<uint8_t, 16> canonical = canonicalColours(screen.rgb);
  const int background = canonical[static_cast<std::size_t>(backgroundOf(screen))];
  std::vector<uint8_t> ink(screen.pixels.size());
  std::array<std::size_t, 16> total = {};
  for (std::size_t i = 0; i < ink.size(); ++i) {
    const uint8_t c = canonical[screen.pixels[i] & 15];
    ++total[c];
    ink[i] = c == background ? kNoInk : c;
  }
  for (std::size_t i = 0; i < tops.size(); ++i) {
    if (text_rows[i] < 0) continue;
    for (const TextRun* run : by_top[tops[i]]) {
      const int x0 = std::clamp(run->x_px, 0, w);
      const int x1 = static_cast<int>(std::clamp<long>(run->x_px + static_cast<long>(run->text.size()) * kGlyph_px, 0, w));
      for (int y = run->y_px; y < std::min(run->y_px + kGlyph_px, h); ++y)
        std::fill(ink.begin() + static_cast<std::ptrdiff_t>(y) * w + x0, ink.begin() + static_cast<std::ptrdiff_t>(y) * w + x1,
                  kNoInk);
    }
  }
  const std::vector<bool> over = drawnOver(screen, backgroundOf(screen));
  // The colour a cell whose dots cover the colours of `mask` takes: the one drawn over most of
  // the others; between equals the rarer on the screen, which is the thinner line.
  auto pick = [&](uint32_t mask) -> int {
    if (mask == 0) return background;
    if ((mask & (mask - 1)) == 0) return std::countr_zero(mask);
    int best = -1, best_wins = -1;
    for (int a = 0; a < 16; ++a) {
      if ((mask & (1u << a)) == 0) continue;
      int wins = 0;
      for (int b = 0; b < 16; ++b)
        if (b != a && (mask & (1u << b)) != 0 && over[static_cast<std::size_t>(a * 16 + b)]) ++wins;
      if (wins > best_wins || (wins == best_wins && total[static_cast<std::size_t>(a)] < total[static_cast<std::size_t>(best)])) {
        best = a;
        best_wins = wins;
      }
    }
    return best;
  };

  // Column map: the pixel columns of each dot column.
  const int dots_w = pic_w * dot_columns;
  std::vector<int> x_from(static_cast<std::size_t>(dots_w)), x_to(static_cast<std::size_t>(dots_w));
  for (int d = 0; d < dots_w; ++d) {
    x_from[static_cast<std::size_t>(d)] = static_cast<int>(static_cast<long>(d) * w / dots_w);
    x_to[static_cast<std::size_t>(d)] =
        std::min(w, std::max(x_from[static_cast<std::size_t>(d)] + 1, static_cast<int>(static_cast<long>(d + 1) * w / dots_w)));
  }

  const uint32_t background_rgb = screen.rgb[static_cast<std::size_t>(background)];
  for (int r = 0; r < pic_rows; ++r) {
    const RowSpan& span = spans[static_cast<std::size_t>(r)];
    TermCell* out = &f.cells[static_cast<std::size_t>(top + r) * static_cast<std::size_t>(f.columns)];
    for (int c = 0; c < pic_w; ++c) {
      TermCell& cell = out[left + c];
      cell.bg_rgb = background_rgb;
      cell.fg_rgb = background_rgb;
      cell.glyph = U' ';
      if (style == CellStyle::Braille) {
        uint32_t mask = 0;
        unsigned bits = 0;
        for (int dx = 0; dx < 2; ++dx) {
          const std::size_t d = static_cast<std::size_t>(2 * c + dx);
          for (int dy = 0; dy < 4; ++dy) {
            const uint32_t m = inkIn(ink, w, x_from[d], x_to[d], span.from[static_cast<std::size_t>(dy)],
                                     span.to[static_cast<std::size_t>(dy)]);
            if (m != 0) bits |= kBrailleBit[dx][dy];
            mask |= m;
          }
        }
        if (bits != 0) {
          cell.glyph = kBrailleBase + bits;
          cell.fg_rgb = screen.rgb[static_cast<std::size_t>(pick(mask))];
        }
      } else {
        const std::size_t d = static_cast<std::size_t>(c);
        const int upper = pick(inkIn(ink, w, x_from[d], x_to[d], span.from[0], span.to[0]));
        const int lower = pick(inkIn(ink, w, x_from[d], x_to[d], span.from[1], span.to[1]));
        cell.fg_rgb = screen.rgb[static_cast<std::size_t>(upper)];
        cell.bg_rgb = screen.rgb[static_cast<std::size_t>(lower)];
        cell.glyph = upper == lower ? U' ' : kUpperHalf;
        if (upper == lower) cell.fg_rgb = cell.bg_rgb;
      }
    }
    if (span.line < 0) continue;
    // The line's characters: each stretch of adjacent runs from its column, one per column.
    for (const TextPiece& piece : piecesOfLine(by_top[tops[static_cast<std::size_t>(span.line)]], w, pic_w))
      writeTextPiece(piece, screen.rgb, out + left, piece.column, pic_w);
  }
  return f;
}
