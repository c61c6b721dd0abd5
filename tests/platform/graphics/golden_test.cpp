// Golden images: a few scenes drawn on VGA and CGA and compared pixel by pixel (colour numbers
// and colour table) with the reviewed PNGs in golden/. To regenerate them after a deliberate
// change, run the tests with KURVANA_UPDATE_GOLDEN=1 (which fails every case it rewrote) and
// look at every rewritten image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics_test_support.h"
#include "platform/cp865.h"
#include "platform/graphics/png_io.h"

namespace {

using Scene = void (*)();

void frameAndBars() {
  setfillstyle(kSolidFill, 0);
  bar(0, 0, getmaxx(), getmaxy());
  setcolor(1);
  rectangle(0, 18, getmaxx(), getmaxy() - 42);  // the graph screen's frame
  setfillstyle(kSolidFill, 1);
  bar(20, 30, 120, 80);
  setfillstyle(kSolidFill, 4);
  bar(200, 90, 100, 60);  // corners in the other order, over the blue one
  setfillstyle(kSolidFill, 14);
  bar(300, 30, 300, 120);  // one column
  setcolor(15);
  rectangle(400, 30, 500, 120);
  setfillstyle(kSolidFill, 2);
  bar(410, 40, 490, 110);
}

void clippedLines() {
  const int left = 100, top = 40, right = 300, bottom = 150;
  setcolor(8);
  rectangle(left - 1, top - 1, right + 1, bottom + 1);
  setviewport(left, top, right, bottom, 1);
  for (int i = 0; i <= 24; ++i) {
    setcolor(1 + i % 15);
    line(-60, -30, -60 + i * 18, 200);  // a fan from outside the box, mostly clipped
  }
  setcolor(15);
  line(-30000, 50, 30000, 60);  // far ends
  moveto(150, -20);  // a polyline that leaves the box and comes back
  lineto(190, 60);
  lineto(240, 100);
  lineto(120, 130);
  lineto(20, 80);
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  setcolor(14);
  line(320, 10, 600, 180);  // outside the old box: drawn whole
}

void fonts() {
  setcolor(15);
  settextstyle(FontDefault, kHorizontalDir, 1);
  outtextxy(1, 0, "f(x)=SIN(x), g(x)=x^2");
  outtextxy(1, 10, "Ant. X-verdier: 320");
  outtextxy(1, 20, "X ε [ -10, 10 ]"_cp);
  outtextxy(1, 30, "Graf utenfor koordinatsystem  ÆØÅ æøå √ ░▒▓"_cp);
  settextstyle(FontDefault, kHorizontalDir, 3);
  outtextxy(1, 46, "KURVANA ε"_cp);
  setcolor(4);
  settextstyle(FontSmall, kHorizontalDir, 3);
  outtextxy(1, 80, "-10.0 -9.5 -1.0 0.25 1234567890");
  outtextxy(1, 90, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
  outtextxy(1, 102, "+-*/^() [] {} <=> !?.,:; \"'#$%&@_|~`\\");
  settextstyle(FontSmall, kHorizontalDir, 1);
  outtextxy(1, 115, "-10.0 -9.5 -1.0 0.25 1234567890");
  // Unit numbers as the graph screen puts them around a mark at (400, 160).
  setcolor(2);
  settextstyle(FontSmall, kHorizontalDir, 3);
  line(330, 160, 470, 160);
  line(400, 125, 400, 195);
  line(380, 158, 380, 162);
  outtextxy(380 - textwidth("-1.0") / 2, 160 + 5, "-1.0");
  line(420, 158, 420, 162);
  outtextxy(420 - textwidth("1.0") / 2, 160 - 5 - textheight("1.0"), "1.0");
  line(398, 140, 402, 140);
  outtextxy(400 + 5, 140 - textheight("2.5") / 2, "2.5");
  line(398, 180, 402, 180);
  outtextxy(400 - 4 - textwidth("-2.5"), 180 - textheight("-2.5") / 2, "-2.5");
}

std::string goldenPath(const std::string& name) { return std::string(KURVANA_TEST_DATA) + "/golden/" + name + ".png"; }

void checkGolden(const std::string& name) {
  const GraphicsScreen& actual = graphicsScreen();
  const std::string path = goldenPath(name);
  const char* update = std::getenv("KURVANA_UPDATE_GOLDEN");
  if (update != nullptr && update[0] != '\0') {
    ASSERT_EQ(writeGraphicsPng(actual, path.c_str()), 0) << path;
    // A rewritten image proves nothing until someone has looked at it: the run fails.
    FAIL() << "KURVANA_UPDATE_GOLDEN is set: wrote " << path << "; look at it, then run again without the variable";
  }
  GraphicsScreen golden;
  ASSERT_EQ(readGraphicsPng(path.c_str(), &golden), 0) << "missing golden image " << path;
  const std::string actual_path = std::string(::testing::TempDir()) + name + "-actual.png";
  ASSERT_EQ(golden.width_px, actual.width_px) << name;
  ASSERT_EQ(golden.height_px, actual.height_px) << name;
  EXPECT_EQ(golden.rgb, actual.rgb) << name;
  int differing = 0;
  int first = -1;
  for (size_t i = 0; i < golden.pixels.size(); ++i) {
    if (golden.pixels[i] == actual.pixels[i]) continue;
    if (first < 0) first = static_cast<int>(i);
    ++differing;
  }
  if (differing > 0) writeGraphicsPng(actual, actual_path.c_str());
  EXPECT_EQ(differing, 0) << name << ": first at (" << first % actual.width_px << ", " << first / actual.width_px
                          << "); this run's image is " << actual_path;
}

void checkScene(const char* scene_name, Scene scene) {
  const struct {
    Adapter adapter;
    const char* name;
  } adapters[] = {{Adapter::Vga, "vga"}, {Adapter::Cga, "cga"}};
  for (const auto& a : adapters) {
    startGraphics(a.adapter);
    scene();
    EXPECT_EQ(graphresult(), GraphOk);
    checkGolden(std::string(scene_name) + "_" + a.name);
  }
}

}  // namespace

// A frame, filled bars over each other and a one-column bar.
TEST(GraphicsGolden, FrameAndBars) { checkScene("frame_bars", frameAndBars); }

// A fan of lines clipped to a viewport, a line with far ends, and a polyline through lineto.
TEST(GraphicsGolden, ClippedLines) { checkScene("clipped_lines", clippedLines); }

// Font 0 at sizes 1 and 3 with code page 865 letters, font 2 at sizes 3 and 1, and unit numbers
// placed around marks as the graph screen places them.
TEST(GraphicsGolden, Fonts) { checkScene("fonts", fonts); }
