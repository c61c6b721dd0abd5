// The cell writer: frame differences to escape sequences, and colours to SGR parameters.
#include "host/terminal/text/cell_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/cp865.h"

namespace {

// Turns the difference between two cell grids into escape sequences, and 24-bit colours into SGR
// parameters. frameUpdate walks the new grid in reading order, skips cells equal to the shown
// ones, and for the others appends a cursor move where needed, the pen changes and the glyph; the
// cursor's own state goes last. Colours pass through appendColour, which asks nearest256 for a
// palette entry in the indexed depth. Nothing is remembered between calls, so a caller whose
// `shown` grid differs from the real terminal leaves stale cells standing.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The strict comparison gives a tie to the darker level: 115 is 20 away from both 95 and 135 and
// yields index 1.
int nearestCubeIndex(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

// Left squared because the results are only compared with each other; the largest, 3 * 255 * 255,
// fits an int.
int distance2(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

void appendNumber(std::string& out, int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  out += buf;
}

// Appends parameters only, without ESC [ or the final m, so that several can share one sequence.
// Foreground AA0000h gives 38;2;170;0;0 in true colour and 38;5;124 in the indexed depth.
void appendColour(std::string& out, bool foreground, uint32_t rgb, ColourDepth depth) {
  out += foreground ? "38;" : "48;";
  if (depth == ColourDepth::TrueColour) {
    out += "2;";
    appendNumber(out, static_cast<int>((rgb >> 16) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>(rgb & 0xFF));
  } else {
    out += "5;";
    appendNumber(out, nearest256(rgb));
  }
}

}  // namespace

Frame borderFrame(int columns, int rows, uint32_t border_rgb) {
  Frame f;
  f.columns = std::max(columns, 1);
  f.rows = std::max(rows, 1);
  TermCell border;
  border.fg_rgb = border_rgb;
  border.bg_rgb = border_rgb;
  f.cells.assign(static_cast<std::size_t>(f.columns) * static_cast<std::size_t>(f.rows), border);
  return f;
}

void appendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  // The sequence counts from 1, so row 0, column 0 becomes ESC [1;1H.
  appendNumber(out, row + 1);
  out += ';';
  appendNumber(out, column + 1);
  out += 'H';
}

uint8_t nearest256(uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  const int ri = nearestCubeIndex(r), gi = nearestCubeIndex(g), bi = nearestCubeIndex(b);
  // The squared distance is a sum over the channels, so the nearest level of each channel gives
  // the nearest cube entry. For 555555h (85 each) that is 59 at distance 300; the grey 88 is at
  // 27, so 240 wins below.
  int best = 16 + 36 * ri + 6 * gi + bi;
  int best_d = distance2(r, g, b, kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]);
  // The grey ramp 232..255 is 8, 18, ..., 238; it beats the cube for greys such as 555555h.
  for (int k = 0; k < 24; ++k) {
    const int v = 8 + 10 * k;
    const int d = distance2(r, g, b, v, v, v);
    if (d < best_d) {
      best_d = d;
      best = 232 + k;
    }
  }
  return static_cast<uint8_t>(best);
}

std::string frameUpdate(const Frame& shown, const Frame& next, ColourDepth depth) {
  std::string out;
  const std::size_t count = static_cast<std::size_t>(next.columns) * static_cast<std::size_t>(next.rows);
  const bool full = shown.columns != next.columns || shown.rows != next.rows || shown.cells.size() != count ||
                    next.cells.size() != count;
  if (next.cells.size() != count) return out;  // a malformed frame: draw nothing rather than overrun
  // Attributes are reset before the erase because many terminals fill erased cells with the
  // current background colour.
  if (full) out += "\x1b[0m\x1b[2J";

  bool pen_known = false;
  TermCell pen;
  int at_row = -1, at_column = -1;  // where the terminal's cursor is, -1: not known
  bool drew = false;
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(next.columns) +
                            static_cast<std::size_t>(column);
      const TermCell& cell = next.cells[i];
      // `full` must be tested first: the shown grid may be smaller than this one, and indexing it
      // would then run past its end.
      if (!full && shown.cells[i] == cell) continue;
      // Writing a glyph moves the cursor on by itself, so a run of changed cells needs one move,
      // and a skipped cell forces another.
      if (at_row != row || at_column != column) appendCursorMove(out, row, column);
      std::string sgr;
      if (!pen_known) {
        sgr = "0;";
        appendColour(sgr, true, cell.fg_rgb, depth);
        sgr += ';';
        appendColour(sgr, false, cell.bg_rgb, depth);
        if (cell.underline) sgr += ";4";
      } else {
        // Puts a separator only between parameters: an empty parameter counts as 0, which would
        // reset the pen.
        auto add = [&sgr](auto fn) {
          if (!sgr.empty()) sgr += ';';
          fn();
        };
        // In the indexed depth palette entries are compared, so two colours that share an entry
        // send nothing.
        if (depth == ColourDepth::TrueColour ? cell.fg_rgb != pen.fg_rgb : nearest256(cell.fg_rgb) != nearest256(pen.fg_rgb))
          add([&] { appendColour(sgr, true, cell.fg_rgb, depth); });
        if (depth == ColourDepth::TrueColour ? cell.bg_rgb != pen.bg_rgb : nearest256(cell.bg_rgb) != nearest256(pen.bg_rgb))
          add([&] { appendColour(sgr, false, cell.bg_rgb, depth); });
        if (cell.underline != pen.underline) add([&] { sgr += cell.underline ? "4" : "24"; });
      }
      if (!sgr.empty()) {
        out += "\x1b[";
        out += sgr;
        out += 'm';
      }
      pen = cell;
      pen_known = true;
      cp865::appendUtf8(out, cell.glyph);
      drew = true;
      at_row = row;
      at_column = column + 1;
      // After the last column the terminal's cursor waits at the edge; do not guess where it is.
      if (at_column >= next.columns) at_row = at_column = -1;
    }
  }

  if (next.cursor_shape != CursorShape::Default && (full || next.cursor_shape != shown.cursor_shape))
    out += next.cursor_shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";  // blinking block / underline
  if (next.cursor_visible) {
    const bool moved = shown.cursor_column != next.cursor_column || shown.cursor_row != next.cursor_row;
    // Drawing leaves the cursor behind the last glyph, so it is put back even when its place in
    // the frame is unchanged. The move precedes the show sequence, so it does not appear at the
    // old place first.
    if (full || drew || moved || !shown.cursor_visible) appendCursorMove(out, next.cursor_row, next.cursor_column);
    if (full || !shown.cursor_visible) out += "\x1b[?25h";
  } else if (full || shown.cursor_visible) {
    out += "\x1b[?25l";
  }
  return out;
}
