// Fitting the picture into the window: the 4:3 face and its border band, the whole-number
// enlargement, the sampling taps that keep every enlarged pixel's colour exact, and the rows a
// change of picture rows redraws.
#include <gtest/gtest.h>

#include <random>

#include "host/compose/picture_fit.h"

// The face is the largest centred 4:3 rectangle; the picture fills it less a thin band.
TEST(PictureFit, FaceBandAndScale) {
  struct Case {
    const char* id;
    int pw, ph, ww, wh;
    PictureFit expected;
  };
  const Case cases[] = {
      {"VGA graphics, 4:3 window", 640, 480, 1024, 768, {0, 0, 1024, 768, 32, 24, 960, 720, 1, 1}},
      {"VGA text, default window", 720, 400, 1152, 864, {0, 0, 1152, 864, 36, 27, 1080, 810, 1, 2}},
      {"CGA graphics, wide window", 640, 200, 1600, 1000, {133, 0, 1333, 1000, 174, 31, 1251, 938, 1, 4}},
      {"tall window", 640, 480, 800, 1000, {0, 200, 800, 600, 25, 218, 750, 564, 1, 1}},
      {"Hercules, twice over", 720, 348, 1600, 1200, {0, 0, 1600, 1200, 50, 37, 1500, 1126, 2, 3}},
      {"window smaller than the picture", 640, 480, 320, 240, {0, 0, 320, 240, 10, 7, 300, 226, 1, 1}},
      {"one pixel", 640, 480, 1, 1, {0, 0, 1, 1, 0, 0, 1, 1, 1, 1}},
      {"nonsense sizes", 0, -5, 0, -1, {0, 0, 1, 1, 0, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const PictureFit f = fitPicture(c.pw, c.ph, c.ww, c.wh);
    const PictureFit& e = c.expected;
    EXPECT_EQ((std::vector<int>{f.face_x, f.face_y, f.face_w, f.face_h, f.x, f.y, f.w, f.h, f.scale_x, f.scale_y}),
              (std::vector<int>{e.face_x, e.face_y, e.face_w, e.face_h, e.x, e.y, e.w, e.h, e.scale_x, e.scale_y}))
        << c.id;
  }
}

TEST(PictureFit, DefaultWindowSize) {
  struct Case {
    int uw, uh, w, h;
  };
  const Case cases[] = {{1920, 1080, 1152, 864}, {1024, 768, 920, 690}, {0, 0, 1152, 864}, {100, 100, 320, 240}};
  for (const Case& c : cases) {
    const WindowSize s = defaultWindowSize(c.uw, c.uh);
    EXPECT_EQ(s.w, c.w) << c.uw << "x" << c.uh;
    EXPECT_EQ(s.h, c.h) << c.uw << "x" << c.uh;
  }
}

// A whole-number scale gives plain blocks; a fractional one blends only across block edges.
TEST(ScaleTaps, ExactAndFractional) {
  const ScaleTaps exact = scaleTaps(4, 2, 8);
  EXPECT_EQ(exact.first, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(exact.weight, (std::vector<uint16_t>(8, 0)));
  const ScaleTaps stretched = scaleTaps(2, 1, 3);
  EXPECT_EQ(stretched.first, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(stretched.second, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(stretched.weight, (std::vector<uint16_t>{0, 128, 0}));
}

// For any sizes the taps stay in the picture, move forward, blend neighbours only, and — as soon
// as the picture is enlarged at least twice — every picture pixel has window pixels that show its
// colour unblended (fixed seed).
TEST(ScaleTaps, RandomSizesKeepEveryPixel) {
  std::mt19937 rng(20240615);
  for (int round = 0; round < 300; ++round) {
    const int len = std::uniform_int_distribution<int>(1, 800)(rng);
    const int out = std::uniform_int_distribution<int>(1, 3000)(rng);
    const int scale = std::max(1, out / len);
    const ScaleTaps t = scaleTaps(len, scale, out);
    std::vector<bool> exact(static_cast<std::size_t>(len), false);
    for (int i = 0; i < out; ++i) {
      const auto k = static_cast<std::size_t>(i);
      ASSERT_GE(t.first[k], 0) << "round " << round;
      ASSERT_LT(t.second[k], len) << "round " << round;
      ASSERT_TRUE(t.second[k] == t.first[k] || t.second[k] == t.first[k] + 1) << "round " << round;
      if (i > 0) {
        ASSERT_GE(t.first[k], t.first[k - 1]) << "round " << round;
      }
      ASSERT_LE(t.weight[k], 256);
      if (t.weight[k] == 0) exact[static_cast<std::size_t>(t.first[k])] = true;
    }
    if (out >= 2 * len) {
      for (int p = 0; p < len; ++p) ASSERT_TRUE(exact[static_cast<std::size_t>(p)]) << "round " << round << " pixel " << p;
    }
  }
}

TEST(DrawScaledRows, BlocksAndBlends) {
  const uint32_t picture[] = {0x111111, 0x222222, 0x333333, 0x444444};
  uint32_t out[16] = {};
  const ScaleTaps t = scaleTaps(2, 2, 4);
  drawScaledRows(picture, 2, t, t, 0, 4, out, 4);
  const uint32_t blocks[16] = {0x111111, 0x111111, 0x222222, 0x222222, 0x111111, 0x111111, 0x222222, 0x222222,
                               0x333333, 0x333333, 0x444444, 0x444444, 0x333333, 0x333333, 0x444444, 0x444444};
  EXPECT_TRUE(std::equal(out, out + 16, blocks));

  const uint32_t black_white[] = {0x000000, 0xFFFFFF};
  uint32_t row[3] = {};
  const ScaleTaps xs = scaleTaps(2, 1, 3);
  const ScaleTaps ys = scaleTaps(1, 1, 1);
  drawScaledRows(black_white, 2, xs, ys, 0, 1, row, 3);
  EXPECT_EQ(row[0], 0x000000u);
  EXPECT_EQ(row[1], 0x808080u);
  EXPECT_EQ(row[2], 0xFFFFFFu);

  uint32_t untouched[16] = {};
  drawScaledRows(picture, 2, t, t, 1, 2, untouched, 4);  // one row only
  EXPECT_EQ(untouched[0], 0u);
  EXPECT_EQ(untouched[4], 0x111111u);
  EXPECT_EQ(untouched[8], 0u);
}

// Drawing all rows in one call (stretched picture rows reused) gives what drawing each row on its
// own gives, for random pictures and fractional scales (fixed seed).
TEST(DrawScaledRows, RowReuseChangesNothing) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    const int pw = std::uniform_int_distribution<int>(1, 40)(rng);
    const int ph = std::uniform_int_distribution<int>(1, 30)(rng);
    const int ow = std::uniform_int_distribution<int>(1, 120)(rng);
    const int oh = std::uniform_int_distribution<int>(1, 90)(rng);
    std::vector<uint32_t> picture(static_cast<std::size_t>(pw * ph));
    for (uint32_t& p : picture) p = rng() & 0xFFFFFF;
    const ScaleTaps xs = scaleTaps(pw, std::max(1, ow / pw), ow);
    const ScaleTaps ys = scaleTaps(ph, std::max(1, oh / ph), oh);
    std::vector<uint32_t> whole(static_cast<std::size_t>(ow * oh)), single(whole.size());
    drawScaledRows(picture.data(), pw, xs, ys, 0, oh, whole.data(), ow);
    for (int y = 0; y < oh; ++y) drawScaledRows(picture.data(), pw, xs, ys, y, y + 1, single.data(), ow);
    ASSERT_EQ(whole, single) << "round " << round;
  }
}

TEST(RowsShowing, ChangedPictureRowsToWindowRows) {
  const ScaleTaps t = scaleTaps(4, 2, 8);
  EXPECT_EQ(rowsShowing(t, 1, 2).begin, 2);
  EXPECT_EQ(rowsShowing(t, 1, 2).end, 6);
  const ScaleTaps blended = scaleTaps(2, 1, 3);
  EXPECT_EQ(rowsShowing(blended, 0, 0).begin, 0);
  EXPECT_EQ(rowsShowing(blended, 0, 0).end, 2) << "the blended row shows picture row 0 too";
  const RowSpan none = rowsShowing(t, 5, 9);
  EXPECT_EQ(none.begin, none.end);
}

// The monitor's face is the largest centred 4:3 rectangle, and the whole-number enlargement keeps
// 4:3 with the rows repeated as the shape asks: a 640-wide picture is 480 high on the tube, so
// 640x200's rows are 2.4 times as high as its columns are wide (2 at once, 5 at twice, the
// nearest whole numbers), Hercules' 720x348 is 540 high (1.55: 2 at once, 3 at twice); {0, 0}
// where one time does not fit.
TEST(PictureFit, FaceAndWholeScaleAtFourToThree) {
  struct FaceCase {
    int w, h, x, y, face_w, face_h;
  };
  for (const FaceCase c : {FaceCase{1000, 600, 100, 0, 800, 600}, FaceCase{800, 900, 0, 150, 800, 600},
                           FaceCase{640, 480, 0, 0, 640, 480}}) {
    const FaceRect f = faceOf(c.w, c.h);
    EXPECT_EQ(f.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(f.y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(f.w, c.face_w) << c.w << "x" << c.h;
    EXPECT_EQ(f.h, c.face_h) << c.w << "x" << c.h;
  }
  struct ScaleCase {
    const char* id;
    int pw, ph, max_w, max_h, sx, sy;
  };
  const ScaleCase cases[] = {
      {"VGA once", 640, 480, 800, 480, 1, 1},       {"VGA twice", 640, 480, 1280, 960, 2, 2},
      {"CGA rows twice", 640, 200, 1280, 960, 1, 2}, {"CGA twice: 5 x 200 rows in 1000", 640, 200, 1280, 1000, 2, 5},
      {"Hercules twice", 720, 348, 1440, 1100, 2, 3}, {"too small", 640, 480, 600, 400, 0, 0},
  };
  for (const ScaleCase& c : cases) {
    const WholeScale s = wholeScale4x3(c.pw, c.ph, c.max_w, c.max_h);
    EXPECT_EQ(s.x, c.sx) << c.id;
    EXPECT_EQ(s.y, c.sy) << c.id;
  }
}
