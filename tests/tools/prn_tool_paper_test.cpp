// kurvana-prn on the program's own dumps of a graph screen: the paper shows the screen's ink
// dot for dot at the printer's aspect, and appended dumps take pages of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graph/graph_test_support.h"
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

// Every screen pixel is a dot exactly where it is ink: dots at 120 per inch across and 72 per
// inch down, the screen's rows below each other band after band.
TEST_P(PrnPaper, DumpGivesBackTheInkMask) {
  TempDir dir;
  const std::string stream = dumpOfMarkedScreen(GetParam().adapter);
  const GraphicsScreen& screen = graphicsScreen();
  const std::vector<uint8_t> ink = screenInk(screen.height_px);
  writeBytes("DUMP.PRN", Bytes(stream.begin(), stream.end()));
  const ToolRun r = runTool(prnToolMain, {"DUMP.PRN", "--dpi", std::to_string(kDpi)});
  ASSERT_EQ(r.status, 0) << r.err;
  const int bands = (screen.height_px + 6) / 8;
  EXPECT_EQ(r.out, "DUMP.PRN: " + std::to_string(stream.size()) + " bytes, 1 picture in " + std::to_string(bands) +
                       " bit images of " + std::to_string(bands * screen.width_px) + " columns\npage 1: DUMP.png\n");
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

// Two dumps of a 640x480 screen, appended, need more than 11 inches: two pictures, two pages,
// numbered; the report names both files.
TEST(PrnPages, AppendedDumpsTakeTwoPages) {
  TempDir dir;
  const std::string one = dumpOfMarkedScreen(Adapter::Vga);
  const std::string two = one + one;
  writeBytes("TWO.PRN", Bytes(two.begin(), two.end()));
  const ToolRun r = runTool(prnToolMain, {"TWO.PRN", "-o", "paper.png", "--dpi=60"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(", 2 pictures in 120 bit images of 76800 columns\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("page 1: paper-1.png\npage 2: paper-2.png\n"), std::string::npos) << r.out;
  EXPECT_EQ(readPng("paper-2.png").height_px, 660);
  EXPECT_FALSE(fs::exists("paper.png"));
}
