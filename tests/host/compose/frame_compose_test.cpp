// Frame composition: text cells to pixels with a tiny font (the ninth column, colours, blink,
// the monochrome attributes, the cursor), the cursor shape rules, the adapters' text geometry
// as the machine reports it, and the graphics screen through its palette.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/compose/frame_compose.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace {

// A font of two lines: every glyph has its leftmost dot on line 0 and its eighth dot on line 1,
// so the ninth column's rule shows on line 1.
ConsoleFont tinyFont() {
  ConsoleFont f;
  f.height = 2;
  for (int ch = 0; ch < 256; ++ch) {
    f.rows[static_cast<std::size_t>(ch * 2)] = 0x80;
    f.rows[static_cast<std::size_t>(ch * 2 + 1)] = 0x01;
  }
  return f;
}

TextView tinyView(std::vector<uint16_t> cells, int cell_width = 9) {
  TextView v;
  v.columns = static_cast<int>(cells.size());
  v.rows = 1;
  v.cells = std::move(cells);
  v.cell_width = cell_width;
  v.char_height = 2;
  v.screen_lines = 2;
  return v;
}

// The picture's rows as letters, one per pixel: the PC colours by their hex digit, '?' for others.
std::vector<std::string> letters(const Picture& p) {
  std::map<uint32_t, char> name;
  for (int c = 15; c >= 0; --c) name[pcPalette()[static_cast<std::size_t>(c)]] = "0123456789ABCDEF"[c];
  std::vector<std::string> rows;
  for (int y = 0; y < p.height_px; ++y) {
    std::string row;
    for (int x = 0; x < p.width_px; ++x) {
      const auto it = name.find(p.pixels[static_cast<std::size_t>(y * p.width_px + x)]);
      row += it == name.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

uint16_t cell(uint8_t ch, uint8_t attr) { return static_cast<uint16_t>(attr << 8 | ch); }

}  // namespace

// On 9-dot cells the ninth column repeats the eighth for C0h..DFh only; 8-dot cells have no ninth.
TEST(ComposeText, NinthColumnRule) {
  const ConsoleFont font = tinyFont();
  Picture p;
  composeText(tinyView({cell('A', 0x1E), cell(0xBF, 0x1E), cell(0xC0, 0x1E), cell(0xDF, 0x1E), cell(0xE0, 0x1E)}),
              font, true, true, &p);
  ASSERT_EQ(p.width_px, 45);
  ASSERT_EQ(p.height_px, 2);
  const auto rows = letters(p);
  EXPECT_EQ(rows[0], "E11111111E11111111E11111111E11111111E11111111");
  EXPECT_EQ(rows[1], "1111111E11111111E11111111EE1111111EE1111111E1");
  composeText(tinyView({cell(0xC4, 0x1E)}, 8), font, true, true, &p);
  EXPECT_EQ(letters(p)[1], "1111111E");
}

// Foreground is the low nibble, background the next three bits; bit 7 blinks (no bright
// backgrounds): in the hidden phase the character takes its background colour.
TEST(ComposeText, ColoursAndBlink) {
  const ConsoleFont font = tinyFont();
  Picture p;
  const TextView v = tinyView({cell('x', 0x4F), cell('x', 0xF9)}, 8);
  EXPECT_TRUE(composeText(v, font, true, true, &p));
  EXPECT_EQ(letters(p)[0], "F444444497777777");
  EXPECT_FALSE(composeText(tinyView({cell('x', 0x4F)}, 8), font, false, true, &p)) << "nothing blinks";
  composeText(v, font, false, true, &p);
  EXPECT_EQ(letters(p)[0], "F444444477777777");
}

// A monochrome display: invisible, reverse, underlined, bright and blinking attributes.
TEST(ComposeText, MonochromeAttributes) {
  struct Case {
    uint8_t attr;
    const char* line0;
    const char* line1;  // the last line: where the underline runs, through the ninth column
  };
  const Case cases[] = {
      {0x00, "000000000", "000000000"},  // nothing
      {0x88, "000000000", "000000000"},  // nothing, blinking
      {0x07, "700000000", "000000070"},  // normal
      {0x0F, "F00000000", "0000000F0"},  // bright
      {0x70, "077777777", "777777707"},  // reverse
      {0x01, "700000000", "777777777"},  // underlined
      {0x09, "F00000000", "FFFFFFFFF"},  // bright underlined
      {0x34, "700000000", "000000070"},  // colour bits mean nothing: normal
  };
  const ConsoleFont font = tinyFont();
  for (const Case& c : cases) {
    TextView v = tinyView({cell('x', c.attr)});
    v.monochrome = true;
    Picture p;
    composeText(v, font, true, true, &p);
    const auto rows = letters(p);
    EXPECT_EQ(rows[0], c.line0) << std::hex << int{c.attr};
    EXPECT_EQ(rows[1], c.line1) << std::hex << int{c.attr};
  }
}

// The cursor covers its lines of the cell in the cell's foreground colour, in its visible phase.
TEST(ComposeText, CursorLinesInForegroundColour) {
  ConsoleFont font;
  font.height = 4;  // all blank
  TextView v = tinyView({cell(' ', 0x1E), cell(' ', 0x2C)}, 8);
  v.char_height = 4;
  v.screen_lines = 4;
  v.cursor_on_screen = true;
  v.cursor_column = 1;
  v.cursor = CursorLines{true, 2, 3};
  Picture p;
  composeText(v, font, true, true, &p);
  auto rows = letters(p);
  EXPECT_EQ(rows[1], "1111111122222222");
  EXPECT_EQ(rows[2], "11111111CCCCCCCC");
  EXPECT_EQ(rows[3], "11111111CCCCCCCC");
  composeText(v, font, true, false, &p);
  EXPECT_EQ(letters(p)[2], "1111111122222222") << "hidden phase";
  v.cursor = CursorLines{true, 3, 0};  // split: the last line and the first
  composeText(v, font, true, true, &p);
  rows = letters(p);
  EXPECT_EQ(rows[0], "11111111CCCCCCCC");
  EXPECT_EQ(rows[1], "1111111122222222");
  EXPECT_EQ(rows[3], "11111111CCCCCCCC");
}

// The BIOS cursor shape on cells of each height.
TEST(CursorLines, ShapesOnEachAdapter) {
  struct Case {
    const char* id;
    uint16_t shape;
    int height;
    bool emulate;
    bool vga;
    CursorLines expected;
  };
  const Case cases[] = {
      {"CGA underline on a VGA cell", 0x0607, 16, true, true, {true, 13, 14}},
      {"CGA underline on an EGA cell", 0x0607, 14, true, false, {true, 11, 12}},
      {"CGA block on a VGA cell", 0x0007, 16, true, true, {true, 0, 14}},
      {"8x8 cells take it as it is", 0x0607, 8, true, true, {true, 6, 7}},
      {"emulation off", 0x0607, 16, false, true, {true, 6, 7}},
      {"monochrome underline", 0x0B0C, 14, false, false, {true, 11, 12}},
      {"lines beyond the cell are cut", 0x0A1F, 8, true, true, {true, 7, 7}},
      {"bit 5 hides it", 0x2607, 16, true, true, {false, 0, 0}},
      {"start below end hides it on a VGA", 0x0700, 16, true, true, {false, 0, 0}},
      {"start below end splits it on an EGA", 0x0C01, 14, true, false, {true, 12, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(cursorLines(c.shape, c.height, c.emulate, c.vga), c.expected) << c.id;
}

// Each adapter's text modes as captured from the machine: cell size and the picture's height.
TEST(CaptureTextView, AdapterGeometry) {
  struct Case {
    const char* id;
    Adapter adapter;
    uint16_t mode;
    int columns, rows, cell_width, char_height, screen_lines;
  };
  const Case cases[] = {
      {"VGA 80x25", Adapter::Vga, 3, 80, 25, 9, 16, 400},
      {"VGA 40x25", Adapter::Vga, 1, 40, 25, 9, 16, 400},
      {"VGA 80x50", Adapter::Vga, 3 + 256, 80, 50, 9, 8, 400},
      {"EGA 80x25", Adapter::Ega, 3, 80, 25, 8, 14, 350},
      {"EGA 80x43", Adapter::Ega, 3 + 256, 80, 43, 8, 8, 350},
      {"EGA mono", Adapter::EgaMono, 7, 80, 25, 9, 14, 350},
      {"MCGA", Adapter::Mcga, 3, 80, 25, 8, 16, 400},
      {"CGA", Adapter::Cga, 3, 80, 25, 8, 8, 200},
      {"Hercules", Adapter::Hercules, 7, 80, 25, 9, 14, 350},
  };
  for (const Case& c : cases) {
    machineReset(MachineConfig{c.adapter, c.mode});
    const TextView v = captureTextView();
    EXPECT_EQ(v.columns, c.columns) << c.id;
    EXPECT_EQ(v.rows, c.rows) << c.id;
    EXPECT_EQ(v.cell_width, c.cell_width) << c.id;
    EXPECT_EQ(v.char_height, c.char_height) << c.id;
    EXPECT_EQ(v.screen_lines, c.screen_lines) << c.id;
    EXPECT_EQ(v.monochrome, c.mode == 7) << c.id;
  }
}

// The cursor's place and shape come from the active page's BIOS data.
TEST(CaptureTextView, CursorFromTheBios) {
  machineReset(MachineConfig{Adapter::Vga, 3});
  biosSetCursorPos(0, 24, 79);
  biosSetCursorShape(6, 7);
  TextView v = captureTextView();
  EXPECT_TRUE(v.cursor_on_screen);
  EXPECT_EQ(v.cursor_row, 24);
  EXPECT_EQ(v.cursor_column, 79);
  EXPECT_EQ(v.cursor, (CursorLines{true, 13, 14}));
  biosSetCursorShape(0x20, 0);
  EXPECT_FALSE(captureTextView().cursor.shown);
}

// A frame drawn through the graphics library comes out pixel for pixel in the mode's colours.
TEST(ComposeGraphics, LibraryFrameThroughThePalette) {
  for (const Adapter adapter : {Adapter::Vga, Adapter::Cga, Adapter::Hercules}) {
    machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapter == Adapter::Hercules ? 7 : 3)});
    registerbgidriver(&kHercDriver);
    registerbgidriver(&kCgaDriver);
    registerbgidriver(&kEgaVgaDriver);
    int16_t driver = DriverDetect, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), GraphOk);
    const int ink = adapter == Adapter::Vga ? 14 : 1;
    setcolor(ink);
    line(0, 0, getmaxx(), getmaxy());
    rectangle(10, 10, 40, 20);
    const GraphicsScreen& g = graphicsScreen();
    Picture p;
    composeGraphics(g, &p);
    ASSERT_EQ(p.width_px, g.width_px);
    ASSERT_EQ(p.height_px, g.height_px);
    int differing = 0;
    for (std::size_t i = 0; i < g.pixels.size(); ++i) differing += p.pixels[i] != g.rgb[g.pixels[i] & 15];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(p.pixels[0], g.rgb[static_cast<std::size_t>(ink)]);
    EXPECT_NE(p.pixels[0], p.pixels[static_cast<std::size_t>(getmaxx())]) << "the corner the line misses";
    closegraph();
  }
}
