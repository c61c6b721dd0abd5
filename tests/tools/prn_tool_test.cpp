// kurvana-prn: the program's own dump of a graph screen comes back as the screen's ink at the
// printer's aspect; skipped commands keep their parameters out of the data; appended dumps take
// pages of their own; damaged streams end with a message and a non-zero exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graph/graph_test_support.h"
#include "graph/screen_dump.h"
#include "host/headless/headless_host.h"
#include "tools/kurvana-prn/prn_tool.h"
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

std::string dumpOfMarkedScreen(Adapter adapter) {
  HeadlessHost host;
  powerOnForGraph(adapter);
  defineFunction('f', "3*SIN(x)");
  defineFunction('g', "x^2/4", [](FunctionDef& f) { f.showInverse = 1; });
  drawPicture();
  printScreenDump();
  return host.printerOutput();
}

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

// Text moves the head by its pitch (10 per inch, 5 per inch with ESC W 1); ESC 3, ESC A and
// ESC B skip their parameters, so a parameter byte of 1Bh is not taken for ESC; CR goes back to
// the left. The only dots are the two columns printed.
TEST(PrnCommands, ParametersAndTextOnlyMoveTheHead) {
  TempDir dir;
  const std::string stream("\x1b" "3\x1b" "\x1b" "A\x1b" "\x1b" "B\x1b\x05\x00" "AB\x1bK\x01\x00\x80"
                           "\r\x1bW\x01" "C\x1bL\x01\x00\x01",
                           28);
  writeBytes("S.PRN", Bytes(stream.begin(), stream.end()));
  const ToolRun r = runTool(prnToolMain, {"S.PRN", "--dpi", "240"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "S.PRN: 28 bytes, 1 picture in 2 bit images of 2 columns\npage 1: S.png\n");
  const GraphicsScreen paper = readPng("S.png");
  std::vector<std::pair<int, int>> centres;  // ink pixels, as (column, row)
  for (int y = 0; y < paper.height_px; ++y)
    for (int x = 0; x < paper.width_px; ++x)
      if (paper.pixels[static_cast<size_t>(y * paper.width_px + x)] != 0) centres.emplace_back(x, y);
  ASSERT_FALSE(centres.empty());
  // First dot: 2 characters at 1/10 inch, then half a 60-dpi column; top pin of the first line.
  // Second dot: 1 character at 1/5 inch, half a 120-dpi column; bottom pin of the same line.
  const double first_x = (0.25 + 0.2 + 0.5 / 60) * 240, first_y = 0.5 / 72 * 240;
  const double second_x = (0.25 + 0.2 + 0.5 / 120) * 240, second_y = 7.5 / 72 * 240;
  int near_first = 0, near_second = 0, elsewhere = 0;
  for (const auto& centre : centres) {
    const int x = centre.first, y = centre.second;
    const auto near = [&](double cx, double cy) { return std::abs(x + 0.5 - cx) < 3 && std::abs(y + 0.5 - cy) < 3; };
    if (near(first_x, first_y))
      ++near_first;
    else if (near(second_x, second_y))
      ++near_second;
    else
      ++elsewhere;
  }
  EXPECT_GT(near_first, 4);
  EXPECT_GT(near_second, 4);
  EXPECT_EQ(elsewhere, 0);
}

namespace {

struct DamageCase {
  const char* id;
  std::string stream;
  const char* message;
  bool page;  // the part before the damage still prints a page
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.id; }

class PrnDamage : public ::testing::TestWithParam<DamageCase> {};

}  // namespace

// Each damaged stream: exit status 1 and a message saying what and where; what was printed
// before the damage is still written.
TEST_P(PrnDamage, EndsWithMessage) {
  const DamageCase& c = GetParam();
  TempDir dir;
  writeBytes("BAD.PRN", Bytes(c.stream.begin(), c.stream.end()));
  const ToolRun r = runTool(prnToolMain, {"BAD.PRN", "--dpi", "30"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("kurvana-prn: BAD.PRN: ") + c.message + "\n");
  EXPECT_EQ(fs::exists("BAD.png"), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PrnDamage,
    ::testing::Values(
        DamageCase{"count_cut", std::string("\x1bK\x01\x00\xff\r\n\x1bK\x05", 10),
                   "ESC K at byte 7 is cut off before its column count", true},
        DamageCase{"count_too_large", std::string("\r\n\x1bL\x80\x02\xff\xff\xff", 9),
                   "ESC L at byte 2 announces 640 columns but only 3 bytes follow", true},
        DamageCase{"no_images", "Hello, printer\r\n\x0c", "no bit images in the stream", false},
        DamageCase{"empty", "", "no bit images in the stream", false},
        DamageCase{"esc_at_end", std::string("\x1bK\x01\x00\x10\x1b", 6), "ESC without a command at byte 5", true},
        DamageCase{"tabs_unclosed", std::string("\x1bK\x01\x00\x10\x1b" "B\x08\x10", 8),
                   "ESC B at byte 5 has no closing NUL", true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.id); });

// Unreadable input and bad options: their own message and status.
TEST(PrnCommandLine, MissingFileAndBadOptions) {
  TempDir dir;
  ToolRun r = runTool(prnToolMain, {"NONE.PRN"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kurvana-prn: NONE.PRN: cannot open: No such file or directory\n");
  r = runTool(prnToolMain, {"NONE.PRN", "--dpi", "20"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kurvana-prn: --dpi takes a whole number from 30 to 600 (see --help)\n");
  const Bytes stream = {0x1B, 'K', 1, 0, 0x80};
  r = runTool(prnToolMain, {"-o", "in.png", "--dpi", "30"}, &stream);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists("in.png"));
}
