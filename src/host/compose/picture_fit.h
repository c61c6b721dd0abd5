// Where the PC's picture goes in the window (or the page's canvas), as a monitor shows it: always
// at the 4:3 shape of the tube, whatever the mode's resolution, inside a band of the border
// (overscan) colour, and as sharp as the size allows: first enlarged by the largest whole number
// that fits in each direction (pixels stay hard-edged squares or bars), then smoothly stretched by
// the rest. Pure.
#pragma once

#include <cstdint>
#include <vector>

// The border band on each side: this fraction of the face's width (left, right) and height (top,
// bottom). A monitor's overscan is a thin frame, not a passe-partout.
inline constexpr int kBorderDivisor = 32;

struct PictureFit {
  int face_x = 0, face_y = 0, face_w = 0, face_h = 0;  // the 4:3 monitor face, in window pixels
  int x = 0, y = 0, w = 0, h = 0;                      // the picture inside it
  int scale_x = 1, scale_y = 1;                        // whole-number enlargement before the smooth step
};

// The largest 4:3 rectangle a `window_w` x `window_h` area holds, centred: the monitor's face.
// Sizes below 1 count as 1.
struct FaceRect {
  int x = 0, y = 0, w = 0, h = 0;
};
FaceRect faceOf(int window_w, int window_h);

// The largest whole-number enlargement of a `picture_w` x `picture_h` picture that fits in
// `max_w` x `max_h` at the monitor's 4:3: each pixel `x` wide and `y` high, `y` the whole number
// nearest to `x` times the 4:3 shape's height over the picture's (`x` on 640x480's square
// pixels, 2 `x` on 640x200); {0, 0} where even one time does not fit. For hosts that show
// pixels only whole (the terminal's kitty and sixel pictures).
struct WholeScale {
  int x = 0;
  int y = 0;
};
WholeScale wholeScale4x3(int picture_w, int picture_h, int max_w, int max_h);

// The fit of a `picture_w` x `picture_h` picture into a `window_w` x `window_h` window. The face
// is the largest 4:3 rectangle the window holds, centred; everything outside the picture is
// border colour. Sizes below 1 count as 1.
PictureFit fitPicture(int picture_w, int picture_h, int window_w, int window_h);

struct WindowSize {
  int w = 0;
  int h = 0;
};
// The window's size at start on a desktop whose usable area is `usable_w` x `usable_h`: a 4:3
// face 864 lines high (the 400-line text screen about twice over), smaller when the desktop
// cannot hold that within nine tenths of it.
WindowSize defaultWindowSize(int usable_w, int usable_h);

// ---- drawing the fitted picture ---------------------------------------------------------------

// For each pixel along one direction of the picture's place in the window: the two picture pixels
// it blends and the weight of the second (0..256). This is the whole-number enlargement followed
// by a linear stretch, folded into one step: the enlarged picture is sampled at the centre of each
// window pixel, so inside an enlarged pixel's block the colour is exact and only the window pixels
// that straddle two blocks blend.
struct ScaleTaps {
  std::vector<int> first;
  std::vector<int> second;
  std::vector<uint16_t> weight;  // of `second`, in 256ths
};
ScaleTaps scaleTaps(int picture_len, int scale, int out_len);

// Draws window rows [row_begin, row_end) of the picture's place (0 = its top row) from `pixels`
// (picture_w wide, 0xRRGGBB) into `out`, which points at the place's top-left pixel and has
// `out_stride` pixels per row.
void drawScaledRows(const uint32_t* pixels, int picture_w, const ScaleTaps& xs, const ScaleTaps& ys, int row_begin,
                    int row_end, uint32_t* out, int out_stride);

// The window rows of the picture's place (0 = its top row) that show any picture row from
// `first_row` to `last_row`: [begin, end), empty when none does.
struct RowSpan {
  int begin = 0;
  int end = 0;
};
RowSpan rowsShowing(const ScaleTaps& ys, int first_row, int last_row);
