// kurvana-prn on streams written by hand: skipped commands keep their parameters out of the data,
// damaged streams end with a message and a non-zero exit status, and bad options and unreadable
// files are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/kurvana-prn/prn_tool.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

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
