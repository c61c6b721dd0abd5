// The cell writer and the screen renderers: the exact bytes sent for small screens, PC attributes
// and blink as cells, and the graphics screen as half-block cells.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>
#include <vector>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/text/screen_render.h"
#include "platform/cp865.h"
#include "platform/machine.h"

namespace {

// A text screen of the given size filled with blanks in attribute 1Fh, cursor off.
TextScreen screen(int columns, int rows, uint16_t fill = 0x1F20) {
  TextScreen s;
  s.columns = columns;
  s.rows = rows;
  s.cells.assign(static_cast<std::size_t>(columns * rows), fill);
  return s;
}

void setCell(TextScreen& s, int column, int row, uint8_t ch, uint8_t attr) {
  s.cells[static_cast<std::size_t>(row * s.columns + column)] = static_cast<uint16_t>((attr << 8) | ch);
}

std::string update(const TextScreen& before, const TextScreen& after, ColourDepth depth = ColourDepth::TrueColour) {
  return frameUpdate(textFrame(before, true), textFrame(after, true), depth);
}

const TermCell& cellOf(const Frame& f, int column, int row) {
  return f.cells[static_cast<std::size_t>(row * f.columns + column)];
}

}  // namespace

// An unchanged screen sends nothing at all; one changed cell sends a move, the full pen and the
// glyph; a neighbour in the same run needs no move and only the pen parts that differ.
TEST(CellWriter, SendsOnlyWhatChanged) {
  const TextScreen before = screen(3, 2);
  EXPECT_EQ(update(before, before), "");

  TextScreen one = before;
  setCell(one, 1, 0, 0xC9, 0x1E);  // ╔ yellow on blue
  EXPECT_EQ(update(before, one), "\x1b[1;2H\x1b[0;38;2;255;255;85;48;2;0;0;170m\xe2\x95\x94");

  TextScreen two = one;
  setCell(two, 2, 0, 0x91, 0x4E);  // æ yellow on red: same foreground, new background
  EXPECT_EQ(update(one, two), "\x1b[1;3H\x1b[0;38;2;255;255;85;48;2;170;0;0m\xc3\xa6");
  EXPECT_EQ(update(before, two),
            "\x1b[1;2H\x1b[0;38;2;255;255;85;48;2;0;0;170m\xe2\x95\x94\x1b[48;2;170;0;0m\xc3\xa6");
}

// A colour change alone rewrites the cell; in 256-colour mode the PC colours become the nearest
// palette entries, the same cell in 24-bit mode the exact values.
TEST(CellWriter, TrueColourAndIndexedColour) {
  TextScreen before = screen(2, 2);
  setCell(before, 0, 1, 'A', 0x07);
  TextScreen after = before;
  setCell(after, 0, 1, 'A', 0x5E);  // only the attribute changes
  EXPECT_EQ(update(before, after, ColourDepth::TrueColour), "\x1b[2;1H\x1b[0;38;2;255;255;85;48;2;170;0;170mA");
  EXPECT_EQ(update(before, after, ColourDepth::Indexed256), "\x1b[2;1H\x1b[0;38;5;227;48;5;127mA");

  // The whole PC palette, colour 0 to 15.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(nearest256(pcPalette()[c]), expected[c]) << "colour " << c;
}

// The cursor: moved when it moves, hidden and shown as the BIOS cursor is, put back after cells
// were drawn elsewhere, and shaped as the BIOS cursor is.
TEST(CellWriter, CursorHideShowAndMove) {
  TextScreen a = screen(4, 3);
  a.cursor_on = true;
  a.cursor_column = 0;
  a.cursor_row = 0;
  TextScreen moved = a;
  moved.cursor_column = 2;
  moved.cursor_row = 1;
  EXPECT_EQ(update(a, moved), "\x1b[2;3H");

  TextScreen hidden = moved;
  hidden.cursor_on = false;
  EXPECT_EQ(update(moved, hidden), "\x1b[?25l");
  EXPECT_EQ(update(hidden, moved), "\x1b[2;3H\x1b[?25h");
  EXPECT_EQ(update(hidden, hidden), "");

  TextScreen drawn = moved;
  setCell(drawn, 3, 2, 'Z', 0x1F);
  EXPECT_EQ(update(moved, drawn), "\x1b[3;4H\x1b[0;38;2;255;255;255;48;2;0;0;170mZ\x1b[2;3H");

  // Its shape follows the BIOS cursor's: set when it changes and with every full repaint, never
  // when the host leaves the terminal's own shape alone.
  TextScreen underline = moved;
  underline.cursor_shape = CursorShape::Underline;
  TextScreen block = underline;
  block.cursor_shape = CursorShape::Block;
  EXPECT_EQ(update(moved, underline), "\x1b[3 q");
  EXPECT_EQ(update(underline, block), "\x1b[1 q");
  EXPECT_EQ(update(block, block), "");
  EXPECT_EQ(frameUpdate(Frame{}, textFrame(screen(1, 1), true), ColourDepth::TrueColour).find(" q"), std::string::npos);
  const std::string repaint = frameUpdate(Frame{}, textFrame(underline, true), ColourDepth::TrueColour);
  EXPECT_NE(repaint.find("\x1b[3 q"), std::string::npos) << repaint;
  struct ShapeCase {
    uint16_t shape;
    bool monochrome;
    CursorShape looks;
  };
  const ShapeCase shapes[] = {
      {0x0607, false, CursorShape::Underline},  // the colour modes' cursor
      {0x0507, false, CursorShape::Underline},
      {0x0407, false, CursorShape::Block},      // half the cell
      {0x0007, false, CursorShape::Block},      // full cell
      {0x0B0C, true, CursorShape::Underline},   // mode 7's cursor
      {0x000D, true, CursorShape::Block},
      {0x0600, false, CursorShape::Block},      // an EGA's wrapped-round split cursor
      {0x2607, false, CursorShape::Underline},  // the off bit is not part of the shape
  };
  for (const ShapeCase& c : shapes) EXPECT_EQ(cursorShapeOf(c.shape, c.monochrome), c.looks) << std::hex << c.shape;

  // The BIOS cursor's shape decides whether it shows.
  EXPECT_TRUE(biosCursorShown(0x0607, true));
  EXPECT_FALSE(biosCursorShown(0x2607, true));   // bit 5 of the start line: off
  EXPECT_FALSE(biosCursorShown(0x0600, true));   // start below end: off on a VGA
  EXPECT_TRUE(biosCursorShown(0x0600, false));   // ... an EGA wraps it round
}

// A first frame (or a new size) repaints everything from a cleared screen; after the last column
// the writer moves explicitly instead of trusting the terminal's wrap.
TEST(CellWriter, FullRepaint) {
  TextScreen s = screen(2, 2);
  setCell(s, 0, 0, 'a', 0x1F);
  setCell(s, 1, 0, 'b', 0x1F);
  setCell(s, 0, 1, 'c', 0x1F);
  setCell(s, 1, 1, 'd', 0x1F);
  const std::string expected = "\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;38;2;255;255;255;48;2;0;0;170mab\x1b[2;1Hcd\x1b[?25l";
  EXPECT_EQ(frameUpdate(Frame{}, textFrame(s, true), ColourDepth::TrueColour), expected);
  const Frame bigger = textFrame(screen(3, 2), true);
  EXPECT_EQ(frameUpdate(bigger, textFrame(s, true), ColourDepth::TrueColour), expected);
}

// Colour attributes: foreground 0-15, background 0-7; bit 7 blinks (it is not a bright
// background), and in the off phase a blinking cell shows only its background.
TEST(TextFrame, ColourAttributesAndBlink) {
  TextScreen s = screen(3, 1);
  setCell(s, 0, 0, 'A', 0x1E);
  setCell(s, 1, 0, 'B', 0x9E);
  setCell(s, 2, 0, 0x9B, 0x70);  // ø
  const Frame on = textFrame(s, true);
  const Frame off = textFrame(s, false);
  EXPECT_TRUE(on.has_blink);
  EXPECT_EQ(cellOf(on, 0, 0), (TermCell{U'A', 0xFFFF55, 0x0000AA, false}));
  EXPECT_EQ(cellOf(on, 1, 0), (TermCell{U'B', 0xFFFF55, 0x0000AA, false}));
  EXPECT_EQ(cellOf(off, 1, 0), (TermCell{U' ', 0x0000AA, 0x0000AA, false}));
  EXPECT_EQ(cellOf(off, 0, 0), cellOf(on, 0, 0));
  EXPECT_EQ(cellOf(on, 2, 0), (TermCell{U'\u00F8', 0x000000, 0xAAAAAA, false}));
  EXPECT_FALSE(textFrame(screen(2, 1), true).has_blink);
}

// Mode 7 shows attributes as a monochrome display does.
TEST(TextFrame, MonochromeAttributes) {
  struct MonoCase {
    uint8_t attr;
    TermCell cell;
  };
  const MonoCase cases[] = {
      {0x07, {U'M', 0xAAAAAA, 0x000000, false}},  // normal
      {0x0F, {U'M', 0xFFFFFF, 0x000000, false}},  // intense
      {0x70, {U'M', 0x000000, 0xAAAAAA, false}},  // reverse
      {0x01, {U'M', 0xAAAAAA, 0x000000, true}},   // underline
      {0x09, {U'M', 0xFFFFFF, 0x000000, true}},   // intense underline
      {0x00, {U'M', 0x000000, 0x000000, false}},  // invisible
      {0x08, {U'M', 0x000000, 0x000000, false}},  // invisible too
      {0x1F, {U'M', 0xFFFFFF, 0x000000, false}},  // colour bits ignored
      {0x87, {U'M', 0xAAAAAA, 0x000000, false}},  // blinking normal, on phase
      {0xF0, {U'M', 0x000000, 0xAAAAAA, false}},  // blinking reverse, on phase
  };
  for (const MonoCase& c : cases) {
    TextScreen s = screen(1, 1);
    s.monochrome = true;
    setCell(s, 0, 0, 'M', c.attr);
    EXPECT_EQ(cellOf(textFrame(s, true), 0, 0), c.cell) << "attribute " << int(c.attr);
  }
}

// The text left on the screen at the end: down to the last non-blank row, blanks cut.
TEST(LeftoverText, KeepsTheMessageRows) {
  TextScreen s = screen(6, 4, 0x0720);
  EXPECT_EQ(leftoverText(s), "");
  setCell(s, 0, 0, 'F', 0x07);
  setCell(s, 1, 0, 0x9B, 0x07);  // ø
  setCell(s, 2, 2, 'x', 0x07);
  EXPECT_EQ(leftoverText(s), "F\xc3\xb8\n\n  x\n");
}

// The capture reads the active page, its cursor and mode from the machine.
TEST(CaptureTextScreen, ReadsTheMachine) {
  machineReset(MachineConfig{Adapter::Vga, 3 + 256});
  const TextScreen fifty = captureTextScreen();
  EXPECT_EQ(fifty.columns, 80);
  EXPECT_EQ(fifty.rows, 50);

  machineReset(MachineConfig{Adapter::Hercules, 7});
  pokeTextWord(activePageLinear() + 2 * 81, 0x7041);
  setBiosWord(kBiosCursorPos, 0x0102);  // row 1, column 2
  const TextScreen mono = captureTextScreen();
  EXPECT_TRUE(mono.monochrome);
  EXPECT_EQ(mono.rows, 25);
  EXPECT_EQ(mono.cells[81], 0x7041);
  EXPECT_TRUE(mono.cursor_on);
  EXPECT_EQ(mono.cursor_row, 1);
  EXPECT_EQ(mono.cursor_column, 2);
  EXPECT_EQ(mono.cursor_shape, CursorShape::Underline);
  setBiosWord(kBiosCursorShape, 0x000D);
  EXPECT_EQ(captureTextScreen().cursor_shape, CursorShape::Block);
  setBiosWord(kBiosCursorShape, 0x2B0C);
  EXPECT_FALSE(captureTextScreen().cursor_on);
}

// Every code page 865 byte reaches the terminal as one printable character one column wide: no
// control byte (which would move the terminal's cursor or start a sequence), and the letters and
// signs the program's screens are made of as their own glyphs.
TEST(CellWriter, EveryCodePageByteIsOnePrintableGlyph) {
  const bool widths_known = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  for (int b = 0; b < 256; ++b) {
    TextScreen before = screen(1, 1, 0x1F00);
    TextScreen after = screen(1, 1, static_cast<uint16_t>(0x1E00 | b));  // new attribute: always sent
    const std::string bytes = update(before, after);
    const std::size_t m = bytes.find('m', bytes.find("\x1b[0;"));
    ASSERT_NE(m, std::string::npos) << b;
    const std::string glyph = bytes.substr(m + 1);
    const cp865::Utf8Step u = cp865::decodeUtf8(glyph);
    ASSERT_FALSE(u.invalid) << b;
    EXPECT_EQ(u.length, glyph.size()) << "byte " << b << " sends more than one character";
    const char32_t c = u.code_point;
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << b << " sends control " << uint32_t(c);
    if (widths_known) {
      EXPECT_EQ(wcwidth(static_cast<wchar_t>(c)), 1) << "byte " << b;
    }
  }
  struct GlyphCase {
    uint8_t byte;
    const char* utf8;
  };
  const GlyphCase named[] = {{0xC9, "╔"}, {0xCD, "═"}, {0xBB, "╗"}, {0xBA, "║"}, {0xDA, "┌"}, {0xC4, "─"},
                             {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0x91, "æ"}, {0x9B, "ø"},
                             {0x86, "å"}, {0x92, "Æ"}, {0x9D, "Ø"}, {0x8F, "Å"}, {0xFB, "√"}, {0xEE, "ε"},
                             {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"}, {0xAF, "¤"}, {0x00, " "}};
  for (const GlyphCase& g : named) {
    const std::string bytes = update(screen(1, 1, 0x1F00), screen(1, 1, static_cast<uint16_t>(0x1E00 | g.byte)));
    EXPECT_EQ(bytes.substr(bytes.find('m', bytes.find("\x1b[0;")) + 1), g.utf8) << int(g.byte);
  }
}
