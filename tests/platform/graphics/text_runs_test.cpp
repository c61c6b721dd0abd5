// Text runs: what the library keeps of the 8x8 text at size 1 still intact on the screen, and
// which drawings drop it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics_test_support.h"
#include "platform/graphics/text_runs.h"

namespace {

std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (const TextRun& r : intactTextRuns()) out.push_back(r.text);
  return out;
}

}  // namespace

// A run keeps its place, colour and paper; outtext and outtextxy both record, at the position in
// the viewport's frame.
TEST(TextRuns, RecordsPositionColourAndPaper) {
  startGraphics(Adapter::Vga);
  setfillstyle(kSolidFill, 1);
  bar(0, 0, getmaxx(), getmaxy());
  setcolor(14);
  outtextxy(1, 0, "f(x)=SIN(x)");
  setviewport(10, 20, 300, 200, 1);
  moveto(5, 6);
  outtext("X= 1");
  const std::vector<TextRun> runs = intactTextRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "f(x)=SIN(x)");
  EXPECT_EQ(runs[0].x_px, 1);
  EXPECT_EQ(runs[0].y_px, 0);
  EXPECT_EQ(runs[0].colour, 14);
  EXPECT_EQ(runs[0].paper, 1);
  EXPECT_EQ(runs[1].text, "X= 1");
  EXPECT_EQ(runs[1].x_px, 15);
  EXPECT_EQ(runs[1].y_px, 26);
}

// Drawing over a run's box drops it (a bar, a line through it, new text over it); drawing beside
// it does not; redrawing the same text at the same place leaves one run, not two.
TEST(TextRuns, LaterDrawingOverTheBoxDropsTheRun) {
  startGraphics(Adapter::Vga);
  outtextxy(100, 100, "X= 0.5");
  outtextxy(100, 200, "Y= 2");
  line(0, 150, 639, 150);  // beside both
  EXPECT_EQ(texts(), (std::vector<std::string>{"X= 0.5", "Y= 2"}));
  setfillstyle(kSolidFill, 0);
  bar(100, 100, 260, 107);  // the readout cleared
  EXPECT_EQ(texts(), (std::vector<std::string>{"Y= 2"}));
  outtextxy(100, 100, "X= 0.75");
  outtextxy(100, 100, "X= 0.75");
  EXPECT_EQ(texts(), (std::vector<std::string>{"Y= 2", "X= 0.75"}));
  putpixel(101, 203, 15);
  EXPECT_EQ(texts(), (std::vector<std::string>{"X= 0.75"}));
  outtextxy(104, 100, "Z");  // over part of the run's box
  EXPECT_EQ(texts(), (std::vector<std::string>{"Z"}));
}

// Only font 0 at size 1 counts; blanks alone are no run; characters cut by the clip box or the
// screen's edge are left out of the run.
TEST(TextRuns, OnlyWholeCharactersOfTheSmallBitmapFont) {
  startGraphics(Adapter::Vga);
  settextstyle(FontDefault, kHorizontalDir, 2);
  outtextxy(0, 0, "BIG");
  settextstyle(FontSmall, kHorizontalDir, 3);
  outtextxy(0, 100, "small");
  settextstyle(FontDefault, kHorizontalDir, 1);
  outtextxy(0, 200, "   ");
  EXPECT_TRUE(texts().empty());
  outtextxy(620, 300, "ABCDE");  // C is cut by the right edge, D and E lie past it
  setviewport(0, 400, 100, 410, 1);
  outtextxy(-4, 0, "abc");       // a is cut by the viewport
  outtextxy(50, 5, "low");       // its lower rows are cut: no run
  EXPECT_EQ(texts(), (std::vector<std::string>{"AB", "bc"}));
}

// A new mode and a machine power-on forget every run; text mode shows none.
TEST(TextRuns, ModeSetAndPowerOnForget) {
  startGraphics(Adapter::Vga);
  outtextxy(10, 10, "A");
  setgraphmode(ModeVgaHi);
  EXPECT_TRUE(texts().empty());
  outtextxy(10, 10, "B");
  restorecrtmode();
  EXPECT_TRUE(texts().empty());
  setgraphmode(ModeVgaHi);
  outtextxy(10, 10, "C");
  startGraphics(Adapter::Vga);
  EXPECT_TRUE(texts().empty());
}
