// The printer dump: the exact byte stream for each screen size, decoded back into the ink mask of
// the framebuffer; paper below the screen; the background colour as paper whatever it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/screen_dump.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"

namespace {

struct DumpCase {
  const char* id;
  Adapter adapter;
  int width;
  int height;
  int bands;
  char letter;
};

void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.id; }

class Dump : public ::testing::TestWithParam<DumpCase> {};

void defineSet() {
  defineFunction('f', "3*SIN(x)");
  defineFunction('g', "x^2/4", [](FunctionDef& f) {
    f.showInverse = 1;
    f.colour = 2;
  });
}

}  // namespace

// The stream's frame (prologue, margin, command, column count, CR LF per band, epilogue) byte for
// byte, and its data decoded back to exactly the screen's ink; rows below the screen are paper.
TEST_P(Dump, StreamEncodesTheScreen) {
  const DumpCase& c = GetParam();
  HeadlessHost host;
  powerOnForGraph(c.adapter);
  defineSet();
  drawPicture();
  ASSERT_EQ(getmaxx() + 1, c.width);
  ASSERT_EQ(getmaxy() + 1, c.height);
  printScreenDump();
  const std::string& out = host.printerOutput();
  const size_t band_bytes = 7 + 4 + static_cast<size_t>(c.width) + 2;
  ASSERT_EQ(out.size(), 8 + static_cast<size_t>(c.bands) * band_bytes + 8);
  EXPECT_EQ(out.substr(0, 8), std::string("\r\n\n\x1b" "A\x08\x1b" "2", 8));
  const std::string header = std::string("       \x1b") + c.letter + static_cast<char>(c.width % 256) +
                             static_cast<char>(c.width / 256);
  for (int b = 0; b < c.bands; ++b) {
    const size_t at = 8 + static_cast<size_t>(b) * band_bytes;
    ASSERT_EQ(out.substr(at, 11), header) << "band " << b;
    ASSERT_EQ(out.substr(at + band_bytes - 2, 2), "\r\n") << "band " << b;
  }
  EXPECT_EQ(out.substr(out.size() - 8), std::string("\x1b" "A\x0c\x1b" "2\r\n\n", 8));
  std::vector<uint8_t> mask;
  int width = 0, rows = 0;
  ASSERT_TRUE(decodeDump(out, &mask, &width, &rows));
  EXPECT_EQ(rows, c.bands * 8);
  EXPECT_TRUE(mask == screenInk(rows));
}

INSTANTIATE_TEST_SUITE_P(Screens, Dump,
                         ::testing::Values(DumpCase{"vga_640x480", Adapter::Vga, 640, 480, 60, 'L'},
                                           DumpCase{"ega_640x350", Adapter::Ega, 640, 350, 44, 'L'},
                                           DumpCase{"cga_640x200", Adapter::Cga, 640, 200, 25, 'L'},
                                           DumpCase{"hercules_720x348", Adapter::Hercules, 720, 348, 44, 'L'}),
                         [](const ::testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.id); });

// A screen all in the background colour prints only the frame of the stream, every data byte 0;
// with a blue background, black pixels are dots and blue ones are not.
TEST(DumpInk, BackgroundIsPaperWhateverItsColour) {
  HeadlessHost host;
  powerOnForGraph(Adapter::Vga);
  standardSetup.backgroundColour = 1;
  enterGraphicsMode();
  printScreenDump();
  std::vector<uint8_t> mask;
  int width = 0, rows = 0;
  ASSERT_TRUE(decodeDump(host.printerOutput(), &mask, &width, &rows));
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0);
  host.printerOutput().clear();
  setcolor(0);
  line(10, 10, 20, 10);
  printScreenDump();
  ASSERT_TRUE(decodeDump(host.printerOutput(), &mask, &width, &rows));
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 11);
  EXPECT_EQ(mask[static_cast<size_t>(10 * width + 10)], 1);
}

// A port that reports every error loses the printout; the dump still runs to its end at once.
TEST(DumpInk, FailingPortLosesTheDumpOnly) {
  HeadlessHost host;
  powerOnForGraph(Adapter::Cga);
  host.setPrinterStatus(0x29);
  enterGraphicsMode();
  printScreenDump();
  EXPECT_TRUE(host.printerOutput().empty());
  EXPECT_EQ(host.delayTotalMs(), 0u);
}
