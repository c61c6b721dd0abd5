// kurvana-prn on the program's own dumps of a graph screen: by default each dump is a sheet with
// the picture in the monitor's 4:3 shape, centred; with --dot-matrix the paper shows the screen's
// ink dot for dot at the printer's aspect, each dump from the top of a sheet of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../graph/graph_test_support.h"
#include "graph/graphics_mode.h"
#include "graph/screen_dump.h"
#include "host/headless/headless_host.h"
#include "platform/graphics/graphics.h"
#include "tools/kurvana-prn/prn_tool.h"
#include "marked_screen_dump.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

namespace {

constexpr int kDpi = 360;  // 3 pixels per 120-dpi column, 5 per pin row: every dot centre apart

// The pixel of the dot that prints screen pixel (k, r) of a dump at 120 dots per inch: the paper
// edge 1/4 inch left of the print line, the seven blanks of the margin at 1/10 inch each, the
// prologue's two line feeds of 1/6 inch, the pins 1/72 inch apart.
int dotColumn(int k) { return static_cast<int>((0.25 + 0.7 + (k + 0.5) / 120.0) * kDpi); }
int dotRow(int r) { return static_cast<int>((2.0 / 6.0 + (r + 0.5) / 72.0) * kDpi); }

struct PaperCase {
  const char* id;
  Adapter adapter;
};

void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.id; }

class PrnPaper : public ::testing::TestWithParam<PaperCase> {};

}  // namespace

// With --dot-matrix every screen pixel is a dot exactly where it is ink: dots at 120 per inch
// across and 72 per inch down, the screen's rows below each other band after band.
TEST_P(PrnPaper, DumpGivesBackTheInkMask) {
  TempDir dir;
  const std::string stream = dumpOfMarkedScreen(GetParam().adapter);
  const GraphicsScreen& screen = graphicsScreen();
  const std::vector<uint8_t> ink = screenInk(screen.height_px);
  writeBytes("DUMP.PRN", Bytes(stream.begin(), stream.end()));
  const ToolRun r = runTool(prnToolMain, {"DUMP.PRN", "--dpi", std::to_string(kDpi), "--dot-matrix", "--paper", "letter"});
  ASSERT_EQ(r.status, 0) << r.err;
  const int bands = (screen.height_px + 6) / 8;
  EXPECT_EQ(r.out, "DUMP.PRN: " + std::to_string(stream.size()) + " bytes, 1 picture in " + std::to_string(bands) +
                       " bit images of " + std::to_string(bands * screen.width_px) + " columns, 1 screen dump\npage 1: DUMP.png\n");
  const GraphicsScreen paper = readPng("DUMP.png");
  ASSERT_EQ(paper.width_px, 3060);
  ASSERT_EQ(paper.height_px, 3960);
  int wrong = 0;
  for (int y = 0; y < screen.height_px; ++y)
    for (int x = 0; x < screen.width_px; ++x) {
      const uint8_t dot = paper.pixels[static_cast<size_t>(dotRow(y)) * 3060 + static_cast<size_t>(dotColumn(x))];
      wrong += (dot != 0) != (ink[static_cast<size_t>(y * screen.width_px + x)] != 0) ? 1 : 0;
    }
  EXPECT_EQ(wrong, 0);
  // Nothing printed outside the picture: left of the margin and below the last band.
  int stray = 0;
  for (int y = 0; y < paper.height_px; ++y)
    for (int x = 0; x < paper.width_px; ++x)
      if (x < dotColumn(0) - 3 || y > dotRow(bands * 8 - 1) + 3)
        stray += paper.pixels[static_cast<size_t>(y * paper.width_px + x)] != 0 ? 1 : 0;
  EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, PrnPaper,
                         ::testing::Values(PaperCase{"vga", Adapter::Vga}, PaperCase{"hercules", Adapter::Hercules}),
                         [](const ::testing::TestParamInfo<PaperCase>& info) { return std::string(info.param.id); });

// Two dumps of a 640x480 screen, appended: with --dot-matrix each starts a sheet of its own (two
// pages, numbered); with --continuous as well they follow each other on the paper, so the second
// is cut by the first page's end (10 of its 60 bands, 6 2/3 inches, are left for it on page 1).
TEST(PrnPages, AppendedDumpsTakeASheetEach) {
  TempDir dir;
  const std::string one = dumpOfMarkedScreen(Adapter::Vga);
  const std::string two = one + one;
  writeBytes("TWO.PRN", Bytes(two.begin(), two.end()));
  ToolRun r = runTool(prnToolMain, {"TWO.PRN", "-o", "paper.png", "--dpi=60", "--dot-matrix", "--paper", "letter"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(", 2 pictures in 120 bit images of 76800 columns, 2 screen dumps\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("page 1: paper-1.png\npage 2: paper-2.png\n"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists("paper.png"));
  // The same picture on both sheets, at the same place.
  EXPECT_EQ(readPng("paper-1.png").pixels, readPng("paper-2.png").pixels);
  fs::remove("paper-1.png");
  fs::remove("paper-2.png");
  r = runTool(prnToolMain, {"TWO.PRN", "-o", "paper.png", "--dpi=60", "--dot-matrix", "--continuous", "--paper", "letter"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("page 1: paper-1.png\npage 2: paper-2.png\n"), std::string::npos) << r.out;
  EXPECT_NE(readPng("paper-1.png").pixels, readPng("paper-2.png").pixels);
}

namespace {

// A screen all ink, as the D key dumps it.
std::string dumpOfInkedScreen(Adapter adapter) {
  HeadlessHost host;
  powerOnForGraph(adapter);
  enterGraphicsMode();
  setfillstyle(kSolidFill, standardSetup.backgroundColour == 1 ? 0 : 1);
  bar(0, 0, getmaxx(), getmaxy());
  printScreenDump();
  return host.printerOutput();
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive, pixels
};

Box inkBox(const GraphicsScreen& page) {
  Box b;
  for (int y = 0; y < page.height_px; ++y)
    for (int x = 0; x < page.width_px; ++x)
      if (page.pixels[static_cast<size_t>(y) * static_cast<size_t>(page.width_px) + static_cast<size_t>(x)] != 0) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

}  // namespace

// Each adapter's dump on A4 and Letter: the picture is 4:3 (within 1 %) however many rows the
// adapter has, centred (left and right margins equal within 1 mm, top and bottom too), inside
// margins of at least 12 mm, and as large as they allow: on the landscape sheet the narrower pair
// of margins is the half inch. A4 landscape is 297 x 210 mm: 210 - 25.4 = 184.6 mm high, so
// 246.1 mm wide, leaving 25.4 mm at the sides. Letter landscape is 11 x 8.5 in: 7.5 in high and
// 10 in wide, half an inch all round.
TEST(PrnScreenPages, PictureInTheMonitorsShapeCentred) {
  TempDir dir;
  constexpr int kDpi = 100;
  constexpr double kPxPerMm = kDpi / 25.4;
  struct Case {
    const char* id;
    Adapter adapter;
    const char* paper;
    double page_w_mm, page_h_mm, side_mm, top_mm;
  };
  const Case cases[] = {
      {"vga a4", Adapter::Vga, "a4", 297, 210, 25.4, 12.7},
      {"cga a4", Adapter::Cga, "a4", 297, 210, 25.4, 12.7},
      {"hercules a4", Adapter::Hercules, "a4", 297, 210, 25.4, 12.7},
      {"ega letter", Adapter::Ega, "letter", 279.4, 215.9, 12.7, 12.7},
      {"hercules letter", Adapter::Hercules, "letter", 279.4, 215.9, 12.7, 12.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string stream = dumpOfInkedScreen(c.adapter);
    writeBytes("INK.PRN", Bytes(stream.begin(), stream.end()));
    const ToolRun r = runTool(prnToolMain, {"INK.PRN", "--dpi", std::to_string(kDpi), "--paper", c.paper});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("page 1: INK.png\n"), std::string::npos) << r.out;
    const GraphicsScreen page = readPng("INK.png");
    EXPECT_NEAR(page.width_px, c.page_w_mm * kPxPerMm, 1);
    EXPECT_NEAR(page.height_px, c.page_h_mm * kPxPerMm, 1);
    const Box b = inkBox(page);
    const double w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    EXPECT_NEAR(w / h, 4.0 / 3.0, 4.0 / 3.0 * 0.01);
    const double left = b.left, right = page.width_px - 1 - b.right;
    const double top = b.top, bottom = page.height_px - 1 - b.bottom;
    EXPECT_NEAR(left, right, kPxPerMm);
    EXPECT_NEAR(top, bottom, kPxPerMm);
    EXPECT_NEAR(left / kPxPerMm, c.side_mm, 1);
    EXPECT_NEAR(top / kPxPerMm, c.top_mm, 1);
  }
}

// A stream that is not a screen dump (text, a form feed, a bit image) prints as the printer
// prints it, whatever the layout asked for: the dot a quarter inch plus the text's width from the
// sheet's left edge.
TEST(PrnScreenPages, OtherStreamsAsThePrinterPrints) {
  TempDir dir;
  const std::string stream("AB\x1bK\x01\x00\x80", 7);
  writeBytes("T.PRN", Bytes(stream.begin(), stream.end()));
  const ToolRun r = runTool(prnToolMain, {"T.PRN", "--dpi", "120", "--paper", "letter"});
  ASSERT_EQ(r.status, 0) << r.err;
  const GraphicsScreen page = readPng("T.png");
  EXPECT_EQ(page.width_px, 1020);  // upright Letter at 120 dpi
  const Box b = inkBox(page);
  EXPECT_NEAR((b.left + b.right + 1) / 2.0, (0.25 + 0.2 + 0.5 / 60) * 120, 1.5);
}
