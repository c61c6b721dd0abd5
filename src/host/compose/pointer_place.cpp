// The inverse of the 4:3 fit, for the pointer.
#include "host/compose/pointer_place.h"

#include <algorithm>

// With a 640-pixel-wide picture at x 80, the point 400 gives fx 0.5. The far edges count as
// outside, and an empty fit divides by 1.
PicturePlace picturePlaceAt(const PictureFit& fit, double x_px, double y_px) {
  PicturePlace place;
  place.fx = (x_px - fit.x) / std::max(fit.w, 1);
  place.fy = (y_px - fit.y) / std::max(fit.h, 1);
  place.inside = place.fx >= 0 && place.fx < 1 && place.fy >= 0 && place.fy < 1;
  return place;
}

PicturePlace picturePlaceOfPixel(const PictureFit& fit, int x, int y) {
  return picturePlaceAt(fit, x + 0.5, y + 0.5);
}
