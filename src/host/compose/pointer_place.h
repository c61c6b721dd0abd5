// Where a point of the window (or the page's canvas) falls on the PC's screen: the inverse of the
// 4:3 fit of picture_fit.h, as fractions of the picture that pushPointerAt takes. Pure.
#pragma once

#include "host/compose/picture_fit.h"

struct PicturePlace {
  double fx = 0;        // 0 at the picture's left edge, 1 at its right; beyond on the border
  double fy = 0;        // 0 at the top, 1 at the bottom
  bool inside = false;  // on the picture, not on the border band or outside the face
};

// The place under the point (`x_px`, `y_px`) in window pixels, measured from the window's
// top-left corner (pixel (i, j) covers [i, i + 1) x [j, j + 1); a pixel's centre is i + 0.5).
// The picture's place does not depend on its resolution, so any fit of the window serves.
PicturePlace picturePlaceAt(const PictureFit& fit, double x_px, double y_px);
// The same for the centre of window pixel (`x`, `y`).
PicturePlace picturePlaceOfPixel(const PictureFit& fit, int x, int y);
