// Text cells and graphics pixels to the picture the window and web hosts show.
#include "host/compose/frame_compose.h"

#include <algorithm>
#include <utility>

namespace {

// Turns a text page or a graphics screen into pixels. For text, captureTextView first gathers the
// cells, cell geometry and cursor lines from the machine into a TextView; composeText then needs
// only that view and a font, so both blink phases can be drawn from one capture. composeGraphics
// works straight from a screen its caller supplies. Both composers set the picture's size and
// every pixel, so a Picture can be reused.
constexpr uint32_t kBlack = 0x000000;

}  // namespace

TextGeometry textGeometry(Adapter adapter, bool monochrome) {
  // ORDER ADAPTERS: cell width, screen lines.
  switch (adapter) {
    case Adapter::Vga: return {9, 400};
    case Adapter::Ega: return {8, 350};
    case Adapter::Ega64: return {8, 350};
    case Adapter::EgaMono: return {9, 350};
    case Adapter::Mcga: return {8, 400};
    case Adapter::Cga: return {8, 200};
    case Adapter::Hercules: return {9, 350};
    case Adapter::Ibm8514: return {9, 400};  // the display the 8514 sits beside is a VGA
    case Adapter::Att: return {8, 400};      // its 400-line display with 8x16 cells
    case Adapter::Pc3270: return {9, 400};
    case Adapter::None: return {9, 400};
  }
  // Reached only by a value no case names; `monochrome` matters only here.
  return {monochrome ? 9 : 8, 400};
}

CursorLines cursorLines(uint16_t shape, int char_height, bool emulate, bool vga_class) {
  CursorLines c;
  if (!biosCursorShown(shape, vga_class)) return c;
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  const int h = std::max(char_height, 1);
  // Scaling needs both lines within 0 to 7. On a 16-line cell 0607h becomes 13 to 14, while 0D0Eh
  // counts as given in the cell's own lines and stays.
  if (emulate && h > 8 && start < 8 && end < 8) {
    auto scaled = [h](int line) { return line < 4 ? line : line + h - 9; };
    start = scaled(start);
    end = scaled(end);
  }
  c.shown = true;
  c.first = std::min(start, h - 1);
  c.last = std::min(end, h - 1);
  return c;
}

TextView captureTextView() {
  TextPage page = captureTextPage();
  TextView v;
  v.monochrome = page.monochrome;
  v.columns = page.columns;
  v.rows = page.rows;
  v.cells = std::move(page.cells);

  const Adapter adapter = machineAdapter();
  const AdapterProfile& profile = adapterProfile(adapter);
  const TextGeometry g = textGeometry(adapter, v.monochrome);
  const int height = biosWord(kBiosCharHeight);
  // Heights in between round down: 15 takes the 14-line font, and anything below 14, even 0, the
  // 8-line one.
  v.char_height = height >= 16 ? 16 : height >= 14 ? 14 : 8;  // the console fonts there are
  v.cell_width = g.cell_width;
  // 30 rows of 16 lines raise 400 to 480; 43 rows of 8 need only 344 and keep the EGA's 350.
  v.screen_lines = std::max(g.screen_lines, v.rows * v.char_height);

  v.cursor_row = page.cursor_row;
  v.cursor_column = page.cursor_column;
  v.cursor_on_screen = v.cursor_row < v.rows && v.cursor_column < v.columns;
  // Emulation is on unless bit 0 of the EGA information byte says otherwise; adapters without an
  // EGA BIOS have 8-line colour cells (CGA) or take the CGA scale the same way (MCGA).
  const bool emulate = !v.monochrome && (!profile.ega_info || (biosByte(kBiosEgaInfo) & 0x01) == 0);
  v.cursor = cursorLines(biosWord(kBiosCursorShape), v.char_height, emulate, profile.vga_combination);
  return v;
}

bool composeText(const TextView& view, const ConsoleFont& font, bool text_visible, bool cursor_visible,
                 Picture* out) {
  const int cw = view.cell_width == 9 ? 9 : 8;
  const int ch_h = std::max(view.char_height, 1);
  out->width_px = view.columns * cw;
  // Taking the larger height keeps every row inside the buffer, even for a view whose screen_lines
  // is too small; lines below the last row stay black.
  out->height_px = std::max(view.screen_lines, view.rows * ch_h);
  out->pixels.assign(static_cast<std::size_t>(out->width_px) * static_cast<std::size_t>(out->height_px), kBlack);
  const int font_lines = std::min(font.height, ch_h);
  bool any_blink = false;
  static const uint8_t kBlankGlyph[kMaxGlyphHeight] = {};

  for (int row = 0; row < view.rows; ++row) {
    for (int column = 0; column < view.columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(view.columns) +
                                static_cast<std::size_t>(column);
      // A cell missing from a short vector is drawn as a space with attribute 07h.
      const uint16_t cell = index < view.cells.size() ? view.cells[index] : 0x0720;
      const auto chr = static_cast<uint8_t>(cell & 0xFF);
      const auto attr = static_cast<uint8_t>(cell >> 8);
      AttributeColours colours = attributeColours(attr, view.monochrome);
      // Taken before blinking can replace the foreground, or the cursor would vanish with the
      // hidden character.
      const uint32_t cursor_rgb = colours.fg_rgb;
      if ((attr & 0x80) != 0) {
        // Set in both phases, so the result doesn't depend on `text_visible`.
        any_blink = true;
        if (!text_visible) {
          colours.fg_rgb = colours.bg_rgb;
          colours.underline = false;
        }
      }
      const bool line_char = chr >= 0xC0 && chr <= 0xDF;
      const uint8_t* glyph = font.height > 0 ? font.glyph(chr) : kBlankGlyph;
      const bool cursor_here =
          cursor_visible && view.cursor.shown && view.cursor_on_screen && row == view.cursor_row && column == view.cursor_column;
      for (int line = 0; line < ch_h; ++line) {
        uint32_t* px = out->pixels.data() +
                       static_cast<std::size_t>(row * ch_h + line) * static_cast<std::size_t>(out->width_px) +
                       static_cast<std::size_t>(column * cw);
        bool in_cursor = false;
        if (cursor_here) {
          const CursorLines& c = view.cursor;
          in_cursor = c.first <= c.last ? (line >= c.first && line <= c.last) : (line >= c.first || line <= c.last);
        }
        if (in_cursor) {
          std::fill(px, px + cw, cursor_rgb);
          continue;
        }
        uint8_t bits = line < font_lines ? glyph[line] : 0;
        if (colours.underline && line == ch_h - 1) bits = 0xFF;
        for (int dot = 0; dot < 8; ++dot) px[dot] = (bits & (0x80 >> dot)) != 0 ? colours.fg_rgb : colours.bg_rgb;
        // Must follow the loop, since it copies the finished eighth dot. Other characters carry
        // the underline into the ninth dot, which keeps it unbroken between cells.
        if (cw == 9) px[8] = line_char ? px[7] : (colours.underline && line == ch_h - 1 ? colours.fg_rgb : colours.bg_rgb);
      }
    }
  }
  return any_blink;
}

void composeGraphics(const GraphicsScreen& screen, Picture* out) {
  const int w = std::max(screen.width_px, 0);
  const int h = std::max(screen.height_px, 0);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  out->width_px = w;
  out->height_px = h;
  // Old pixels may survive the resize, but the loop and the fill below overwrite all `count` of
  // them.
  out->pixels.resize(count);
  const std::size_t have = std::min(count, screen.pixels.size());
  const uint8_t* src = screen.pixels.data();
  uint32_t* dst = out->pixels.data();
  // Only the low four bits select a colour, so 1Fh uses entry 15. Pixels the screen doesn't supply
  // turn black below.
  for (std::size_t i = 0; i < have; ++i) dst[i] = screen.rgb[src[i] & 15];
  std::fill(dst + have, dst + count, kBlack);
}
