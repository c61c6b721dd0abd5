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

// A small-font text keeps its place, size, colour and the box its strokes fill while most of its
// strokes stay: a line of another colour across it leaves it, the bar that clears it takes it
// off, the same text drawn again at the same place is kept once, and a text the viewport cuts is
// not kept at all.
TEST(SmallTexts, KeptWhileTheirStrokesStay) {
  startGraphics(Adapter::Vga);
  settextstyle(FontSmall, kHorizontalDir, 3);
  setcolor(15);
  outtextxy(100, 100, "12");
  outtextxy(300, 100, "-4");
  std::vector<SmallText> kept = intactSmallTexts();
  ASSERT_EQ(kept.size(), 2u);
  const SmallText& t = kept[0];
  EXPECT_EQ(t.text, "12");
  EXPECT_EQ(t.x_px, 100);
  EXPECT_EQ(t.y_px, 100);
  EXPECT_EQ(t.size, 3);
  EXPECT_EQ(t.colour, 15);
  EXPECT_EQ(t.width_px, textwidth("12"));
  EXPECT_EQ(t.height_px, textheight("12"));
  // The strokes lie inside the placed box, from its left edge and top row on.
  Ink ink;
  for (int y = 95; y < 120; ++y)
    for (int x = 95; x < 130; ++x)
      if (pixelAt(x, y) == 15) {
        ink.left = ink.count == 0 ? x : std::min(ink.left, x);
        ink.top = ink.count == 0 ? y : std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  EXPECT_EQ(t.ink_left, ink.left);
  EXPECT_EQ(t.ink_top, ink.top);
  EXPECT_EQ(t.ink_right, ink.right);
  EXPECT_EQ(t.ink_bottom, ink.bottom);

  setcolor(13);
  line(90, 103, 140, 103);  // a curve across "12"
  EXPECT_EQ(intactSmallTexts().size(), 2u);
  setfillstyle(kSolidFill, 0);
  bar(295, 95, 340, 115);  // "-4" cleared
  kept = intactSmallTexts();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text, "12");
  setcolor(15);
  outtextxy(100, 100, "12");
  EXPECT_EQ(intactSmallTexts().size(), 1u);
  setviewport(0, 0, 105, 479, 1);
  outtextxy(100, 200, "99");  // cut by the viewport's right edge
  EXPECT_EQ(intactSmallTexts().size(), 1u);
  setgraphmode(ModeVgaHi);
  EXPECT_TRUE(intactSmallTexts().empty());
}

// The cursor's mark: a vertical line and a horizontal line of the same odd length and colour
// through the same middle are one cross, with what lay under each pixel; putting one pixel back
// takes it off, as does anything drawn over it; lines that do not meet so, of a different colour,
// or as short as a unit mark make none.
TEST(CrossMarks, ACrossAndWhatLayUnderIt) {
  startGraphics(Adapter::Vga);
  setcolor(4);
  line(0, 200, 639, 200);  // an axis the cross lies over
  setcolor(14);
  line(320, 193, 320, 207);
  line(313, 200, 327, 200);
  std::vector<CrossMark> marks = intactCrossMarks();
  ASSERT_EQ(marks.size(), 1u);
  const CrossMark& c = marks[0];
  EXPECT_EQ(c.x_px, 320);
  EXPECT_EQ(c.y_px, 200);
  EXPECT_EQ(c.arm_px, 7);
  EXPECT_EQ(c.colour, 14);
  ASSERT_EQ(c.offsets.size(), 29u);  // 15 + 15 pixels, the middle once
  ASSERT_EQ(c.beneath.size(), 29u);
  for (std::size_t i = 0; i < c.offsets.size(); ++i) {
    const int y = static_cast<int>(c.offsets[i] / 640);
    EXPECT_EQ(c.beneath[i], y == 200 ? 4 : 0) << i;  // the axis under the horizontal arm
  }
  putpixel(320, 193, 0);
  EXPECT_TRUE(intactCrossMarks().empty());

  line(100, 93, 100, 107);
  line(93, 100, 107, 100);
  EXPECT_EQ(intactCrossMarks().size(), 1u);
  setcolor(2);
  line(90, 105, 110, 105);  // drawn over its vertical arm
  EXPECT_TRUE(intactCrossMarks().empty());

  setcolor(14);
  line(400, 93, 400, 107);
  line(394, 100, 406, 100);  // shorter
  line(500, 93, 500, 107);
  setcolor(13);
  line(493, 100, 507, 100);  // another colour
  setcolor(14);
  line(200, 93, 200, 107);
  line(193, 101, 207, 101);  // not through the middle
  line(600, 98, 600, 102);
  line(598, 100, 602, 100);  // five pixels each way: a unit mark's size, no cursor
  EXPECT_TRUE(intactCrossMarks().empty());
}
