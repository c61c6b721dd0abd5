// Golden images of the whole graph screen, cursor not started: a few function sets on VGA, EGA,
// CGA and Hercules, compared pixel by pixel with the reviewed PNGs in golden/. To regenerate them
// after a deliberate change, run with KURVANA_UPDATE_GOLDEN=1 (which fails every case it rewrote)
// and look at every rewritten image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graph_test_support.h"
#include "host/headless/headless_host.h"
#include "platform/graphics/png_io.h"

namespace {

// Three curves with numbers to one decimal, an inverse, 1/x across its pole and a constant above
// the window (the notice).
void markedSet() {
  defineFunction('f', "3*SIN(x)");
  defineFunction('g', "x^2/4", [](FunctionDef& f) {
    f.colour = 2;
    f.showInverse = 1;
  });
  defineFunction('h', "1/x", [](FunctionDef& f) { f.colour = 13; });
  defineFunction('k', "9", [](FunctionDef& f) { f.colour = 12; });
}

// Window X 0..10 with whole-number marks every 2, Y -1..1 in halves, a square root with its
// math errors left of 0 out of view, and a background of blue.
void wholeNumberSet() {
  standardSetup.backgroundColour = 1;
  defineFunction('f', "SQRT(x)/3", [](FunctionDef& f) {
    f.xFrom = 0;
    f.xTo = 10;
    f.xStep = 2;
    f.yFrom = -1;
    f.yTo = 1.2;
    f.yStep = 0.5;
    f.unitDecimals = 0;
  });
  defineFunction('c', "COS(x)", [](FunctionDef& f) { f.colour = 15; });
}

struct GoldenCase {
  const char* id;
  Adapter adapter;
  void (*set)();
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.id; }

class GraphGolden : public ::testing::TestWithParam<GoldenCase> {};

}  // namespace

TEST_P(GraphGolden, MatchesReviewedImage) {
  const GoldenCase& c = GetParam();
  HeadlessHost host;
  powerOnForGraph(c.adapter);
  c.set();
  drawPicture();
  const GraphicsScreen& actual = graphicsScreen();
  const std::string path = std::string(KURVANA_TEST_DATA) + "/golden/" + c.id + ".png";
  const char* update = std::getenv("KURVANA_UPDATE_GOLDEN");
  if (update != nullptr && update[0] != '\0') {
    ASSERT_EQ(writeGraphicsPng(actual, path.c_str()), 0) << path;
    // A rewritten image proves nothing until someone has looked at it: the run fails.
    FAIL() << "KURVANA_UPDATE_GOLDEN is set: wrote " << path << "; look at it, then run again without the variable";
  }
  GraphicsScreen golden;
  ASSERT_EQ(readGraphicsPng(path.c_str(), &golden), 0) << "missing golden image " << path;
  ASSERT_EQ(golden.width_px, actual.width_px);
  ASSERT_EQ(golden.height_px, actual.height_px);
  EXPECT_EQ(golden.rgb, actual.rgb);
  int differing = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i) differing += golden.pixels[i] != actual.pixels[i] ? 1 : 0;
  if (differing != 0) {
    const std::string actual_path = std::string(::testing::TempDir()) + c.id + "-actual.png";
    writeGraphicsPng(actual, actual_path.c_str());
    ADD_FAILURE() << differing << " pixels differ from " << path << "; this run's picture: " << actual_path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, GraphGolden,
    ::testing::Values(GoldenCase{"marked_vga", Adapter::Vga, markedSet}, GoldenCase{"marked_ega", Adapter::Ega, markedSet},
                      GoldenCase{"marked_cga", Adapter::Cga, markedSet},
                      GoldenCase{"marked_hercules", Adapter::Hercules, markedSet},
                      GoldenCase{"whole_numbers_vga", Adapter::Vga, wholeNumberSet},
                      GoldenCase{"whole_numbers_ega", Adapter::Ega, wholeNumberSet}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.id); });
