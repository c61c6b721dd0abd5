// Graphics to cells with the text as characters: a row map (which pixel rows each terminal row
// shows, or which text line), a column map, then the half-block shrinking per cell.
#include "host/terminal/graph_cells.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/cp865.h"

namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr int kTextColumns = 80;  // a line of the 8x8 font across a 640-pixel screen
constexpr int kGlyph_px = 8;

// What one terminal row of the picture shows: the pixel rows of its upper and its lower half
// (each [from, to), empty when from == to), or text line `line`.
struct RowSpan {
  int upper_from = 0, upper_to = 0;
  int lower_from = 0, lower_to = 0;
  int line = -1;  // index into the text lines, -1: picture only
};

// The colour a dot over pixels [x0, x1) x [y0, y1) shows: the commonest colour other than the
// screen's background, or the background when the dot covers nothing else.
int dotColour(const GraphicsScreen& s, int x0, int x1, int y0, int y1, int background) {
  if (x0 >= x1 || y0 >= y1) return background;
  std::array<int, 16> count = {};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = s.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width_px);
    for (int x = x0; x < x1; ++x) ++count[row[x] & 15];
  }
  int pick = background, best = 0;
  for (int c = 0; c < 16; ++c)
    if (c != background && count[c] > best) {
      best = count[c];
      pick = c;
    }
  return pick;
}

// Spreads the pixel rows [from, to) over the rows [first, last) of `spans`, two halves each.
void spreadBand(std::vector<RowSpan>& spans, int first, int last, int from, int to) {
  const int halves = 2 * (last - first);
  if (halves <= 0) return;
  const int length = std::max(to - from, 0);
  auto edge = [&](int k) { return from + static_cast<int>(static_cast<long>(k) * length / halves); };
  for (int r = first; r < last; ++r) {
    const int k = 2 * (r - first);
    RowSpan& span = spans[static_cast<std::size_t>(r)];
    span.upper_from = edge(k);
    span.upper_to = length > 0 ? std::max(edge(k + 1), span.upper_from + 1) : span.upper_from;
    span.lower_from = edge(k + 1);
    span.lower_to = length > 0 ? std::max(edge(k + 2), span.lower_from + 1) : span.lower_from;
    span.upper_to = std::min(span.upper_to, to);
    span.lower_to = std::min(span.lower_to, to);
  }
}

}  // namespace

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

Frame graphicsCells(const GraphicsScreen& screen, const std::vector<TextRun>& runs, uint32_t border_rgb, int columns,
                    int rows) {
  Frame f = borderFrame(columns, rows, border_rgb);
  const int w = screen.width_px;
  const int h = screen.height_px;
  if (!pixelsWhole(screen)) return f;

  // Size: 4:3 in half-block dots (about square), widened to a full text line where it fits.
  int pic_w = f.rows * 2 * 4 / 3;
  int pic_rows = f.rows;
  if (pic_w > f.columns) {
    pic_w = f.columns;
    pic_rows = std::max(1, (pic_w * 3 / 4 + 1) / 2);
  }
  pic_w = std::max({pic_w, std::min(f.columns, kTextColumns), 1});
  const int left = (f.columns - pic_w) / 2;
  const int top = (f.rows - pic_rows) / 2;

  // Text lines: the runs grouped by their top pixel row.
  std::map<int, std::vector<const TextRun*>> by_top;
  for (const TextRun& run : runs)
    if (run.y_px >= 0 && run.y_px < h) by_top[run.y_px].push_back(&run);
  std::vector<int> tops;
  for (const auto& [y, list] : by_top) tops.push_back(y);
  const std::vector<int> text_rows = textRowsOf(tops, h, pic_rows);

  // Row map: text rows, and between them the picture's bands spread over the rows left free.
  std::vector<RowSpan> spans(static_cast<std::size_t>(pic_rows));
  int prev_row = -1, prev_end_px = 0;
  for (std::size_t i = 0; i <= tops.size(); ++i) {
    const bool last = i == tops.size();
    if (!last && text_rows[i] < 0) continue;
    const int row = last ? pic_rows : text_rows[i];
    const int from_px = last ? h : tops[i];
    spreadBand(spans, prev_row + 1, row, prev_end_px, std::max(from_px, prev_end_px));
    if (last) break;
    RowSpan& span = spans[static_cast<std::size_t>(row)];
    span.line = static_cast<int>(i);
    span.upper_from = tops[i];
    span.upper_to = std::min(tops[i] + kGlyph_px / 2, h);
    span.lower_from = span.upper_to;
    span.lower_to = std::min(tops[i] + kGlyph_px, h);
    prev_row = row;
    prev_end_px = std::max(prev_end_px, span.lower_to);
  }

  std::array<std::size_t, 16> total = {};
  for (const uint8_t p : screen.pixels) ++total[p & 15];
  const int background = static_cast<int>(std::max_element(total.begin(), total.end()) - total.begin());

  for (int r = 0; r < pic_rows; ++r) {
    const RowSpan& span = spans[static_cast<std::size_t>(r)];
    TermCell* out = &f.cells[static_cast<std::size_t>(top + r) * static_cast<std::size_t>(f.columns)];
    for (int c = 0; c < pic_w; ++c) {
      const int x0 = static_cast<int>(static_cast<long>(c) * w / pic_w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(c + 1) * w / pic_w));
      const uint32_t upper = screen.rgb[static_cast<std::size_t>(
          dotColour(screen, x0, std::min(x1, w), span.upper_from, span.upper_to, background))];
      const uint32_t lower = screen.rgb[static_cast<std::size_t>(
          dotColour(screen, x0, std::min(x1, w), span.lower_from, span.lower_to, background))];
      TermCell& cell = out[left + c];
      cell.fg_rgb = upper;
      cell.bg_rgb = lower;
      cell.glyph = upper == lower ? U' ' : kUpperHalf;
    }
    if (span.line < 0) continue;
    // The line's characters, each run from the column nearest its left edge, one per column.
    for (const TextRun* run : by_top[tops[static_cast<std::size_t>(span.line)]]) {
      int c = static_cast<int>((static_cast<long>(run->x_px) * pic_w + w / 2) / w);
      for (const char ch : run->text) {
        if (c >= pic_w) break;
        if (c >= 0) {
          TermCell& cell = out[left + c];
          cell.glyph = cp865::kGlyphs[static_cast<uint8_t>(ch)];
          cell.fg_rgb = screen.rgb[run->colour & 15];
          cell.bg_rgb = screen.rgb[run->paper & 15];
          if (cell.glyph == U' ') cell.fg_rgb = cell.bg_rgb;
        }
        ++c;
      }
    }
  }
  return f;
}
