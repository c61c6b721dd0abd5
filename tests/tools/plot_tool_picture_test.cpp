// kurvana-plot's picture: its PNG is the picture the program shows after "GRAF" for the same files
// on each adapter, pixel for pixel; without the cursor it differs only where the cross and the
// readout stand, and the monitor's shape scales CGA's rows to 4:3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/end_request.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shell/kurvana_main.h"
#include "tools/kurvana-plot/plot_tool.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

namespace {

constexpr uint16_t kEscKey = 0x011B;

// Curves with numbers, an inverse, 1/x across its pole, a constant above the window (the notice),
// under a set-up with a blue background, other colours and g as the main function.
void writeMarkedSet() {
  const auto setup = [](StandardSetup& s) {
    s.backgroundColour = 1;
    s.frameColour = 11;
    s.cursorColour = 15;
    s.axesColour = 7;
  };
  writeBytes("SET.FNK", functionFile({{'f', "3*SIN(x)", {}},
                                      {'g', "x^2/4", [](FunctionDef& f) {
                                         f.colour = 2;
                                         f.showInverse = 1;
                                       }},
                                      {'h', "1/x", [](FunctionDef& f) { f.colour = 13; }},
                                      {'k', "9", [](FunctionDef& f) { f.colour = 12; }}},
                                     'g', setup));
  writeBytes("KURVANA.CNF", optionFile(setup));
}

// Main function undefined: the others are drawn in its window and there is no cursor.
void writeNoMainSet() {
  writeBytes("SET.FNK", functionFile({{'a', "COS(x)*2", {}}, {'b', "x/3", {}}}, 'z'));
  writeBytes("KURVANA.CNF", optionFile([](StandardSetup&) {}));
}

// The program itself on the headless host, started in the current directory (it reads
// KURVANA.CNF), the set loaded at the first key wait as the load dialog loads it, then "GRAF":
// the framebuffer at the graph screen's first key wait.
GraphicsScreen programPicture(Adapter adapter) {
  HeadlessHost host;
  machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapterProfile(adapter).mono_text ? 7 : 3)});
  endRequestReset();
  GraphicsScreen shot;
  host.setKeyWaitCheck([&] {
    if (host.keyWaits() == 1) {
      EXPECT_TRUE(readFunctionFile("SET.FNK"));
      for (int i = 0; i < kFunctionCount; ++i) compileFunction(i, functionTable.functions[i].text, kVariableX);
    }
    if (shot.pixels.empty() && graphicsScreen().active) shot = graphicsScreen();
  });
  host.addKeys({charKey(' '), charKey('g'), kEscKey, charKey('a')});
  EXPECT_EQ(kurvanaMain(), 0);
  return shot;
}

struct SameCase {
  const char* id;
  const char* adapter;
  Adapter machine;
  void (*write)();
};

void PrintTo(const SameCase& c, std::ostream* os) { *os << c.id; }

class PlotEqualsProgram : public ::testing::TestWithParam<SameCase> {};

int differing(const GraphicsScreen& a, const GraphicsScreen& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return n;
}

}  // namespace

// The PNG (cursor and readout included) is the program's framebuffer pixel for pixel, with the
// mode's palette as its colours.
TEST_P(PlotEqualsProgram, PixelForPixel) {
  const SameCase& c = GetParam();
  TempDir dir;
  c.write();
  const GraphicsScreen program = programPicture(c.machine);
  ASSERT_FALSE(program.pixels.empty());
  const ToolRun r = runTool(plotToolMain, {"SET.FNK", "--setup", "KURVANA.CNF", "--adapter", c.adapter, "-o", "out.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const GraphicsScreen png = readPng("out.png");
  ASSERT_EQ(png.width_px, program.width_px);
  ASSERT_EQ(png.height_px, program.height_px);
  EXPECT_EQ(png.rgb, program.rgb);
  EXPECT_EQ(differing(png, program), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, PlotEqualsProgram,
    ::testing::Values(SameCase{"vga", "vga", Adapter::Vga, writeMarkedSet}, SameCase{"ega", "ega", Adapter::Ega, writeMarkedSet},
                      SameCase{"cga", "cga", Adapter::Cga, writeMarkedSet},
                      SameCase{"hercules", "herc", Adapter::Hercules, writeMarkedSet},
                      SameCase{"vga_no_main", "vga", Adapter::Vga, writeNoMainSet}),
    [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.id); });

// Without the cursor the picture differs from the one with it only where the cross and the
// readout stand; scaled with the monitor's shape, CGA's 640x200 becomes 4:3 with each row taken
// from the screen row it covers.
TEST(PlotPicture, NoCursorAndMonitorShape) {
  TempDir dir;
  writeMarkedSet();
  ASSERT_EQ(runTool(plotToolMain, {"SET.FNK", "--adapter", "cga", "-o", "cursor.png"}).status, 0);
  ASSERT_EQ(runTool(plotToolMain, {"SET.FNK", "--adapter=cga", "--no-cursor", "-o", "plain.png"}).status, 0);
  ASSERT_EQ(runTool(plotToolMain, {"SET.FNK", "--adapter", "cga", "--scale", "2", "--monitor", "-o", "big.png"}).status, 0);
  const GraphicsScreen cursor = readPng("cursor.png");
  const GraphicsScreen plain = readPng("plain.png");
  ASSERT_EQ(plain.width_px, 640);
  ASSERT_EQ(plain.height_px, 200);
  // The readout stands from text column 40 on the X and Y range rows; the rest that differs is
  // the cross, at most 15 by 15 pixels.
  int readout = 0, left = 640, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      if (cursor.pixels[static_cast<size_t>(y * 640 + x)] == plain.pixels[static_cast<size_t>(y * 640 + x)]) continue;
      if (x >= 321 && y >= 183) {
        ++readout;
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  EXPECT_GT(readout, 20);
  ASSERT_GE(right, 0);
  EXPECT_LE(right - left, 14);
  EXPECT_LE(bottom - top, 14);
  const GraphicsScreen big = readPng("big.png");
  ASSERT_EQ(big.width_px, 1280);
  ASSERT_EQ(big.height_px, 960);
  EXPECT_EQ(big.rgb, cursor.rgb);
  int wrong = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x)
      wrong += big.pixels[static_cast<size_t>(y * 1280 + x)] != cursor.pixels[static_cast<size_t>((y * 200 / 960) * 640 + x / 2)];
  EXPECT_EQ(wrong, 0);
}
