// A point of the window back to its place on the PC's screen, through the 4:3 fit; each expected
// fraction is worked out by hand from the fit's layout (face, border band of 1/32, picture).
#include "host/compose/pointer_place.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
  const char* id;
  int window_w, window_h;
  int x, y;  // window pixel
  double fx, fy;
  bool inside;
};

}  // namespace

// A 1024 x 768 window is all face, with a band of 32 x 24 pixels: the picture is 960 x 720 at
// (32, 24). A 1600 x 600 window has an 800 x 600 face at x 400, a band of 25 x 18, the picture
// 750 x 564 at (425, 18). A 600 x 1000 window has a 600 x 450 face at y 275, a band of 18 x 14,
// the picture 564 x 422 at (18, 289).
TEST(PointerPlace, WindowPixelsToFractionsOfThePicture) {
  const PointCase cases[] = {
      {"first picture pixel", 1024, 768, 32, 24, 0.5 / 960, 0.5 / 720, true},
      {"last pixel of column 1 of 80 (12 pixels each)", 1024, 768, 43, 24, 11.5 / 960, 0.5 / 720, true},
      {"first pixel of column 2", 1024, 768, 44, 24, 12.5 / 960, 0.5 / 720, true},
      {"last picture pixel", 1024, 768, 991, 743, 959.5 / 960, 719.5 / 720, true},
      {"on the left band", 1024, 768, 31, 300, -0.5 / 960, 276.5 / 720, false},
      {"past the bottom band", 1024, 768, 500, 744, 468.5 / 960, 720.5 / 720, false},
      {"wide window: left of the face", 1600, 600, 0, 0, -424.5 / 750, -17.5 / 564, false},
      {"wide window: first picture pixel", 1600, 600, 425, 18, 0.5 / 750, 0.5 / 564, true},
      {"wide window: last picture pixel", 1600, 600, 1174, 581, 749.5 / 750, 563.5 / 564, true},
      {"wide window: just right of the picture", 1600, 600, 1175, 300, 750.5 / 750, 282.5 / 564, false},
      {"tall window: the middle", 600, 1000, 300, 500, 282.5 / 564, 211.5 / 422, true},
      {"tall window: above the face", 600, 1000, 300, 100, 282.5 / 564, -188.5 / 422, false},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.id);
    // The place does not depend on the picture's resolution: text (640 x 400) and graphics alike.
    for (const auto& [pw, ph] : {std::pair{640, 400}, std::pair{640, 480}, std::pair{320, 200}}) {
      const PicturePlace p = picturePlaceOfPixel(fitPicture(pw, ph, c.window_w, c.window_h), c.x, c.y);
      EXPECT_DOUBLE_EQ(p.fx, c.fx);
      EXPECT_DOUBLE_EQ(p.fy, c.fy);
      EXPECT_EQ(p.inside, c.inside);
    }
  }
}
