// The 4:3 fit arithmetic of the window host.
#include "host/window/picture_fit.h"

#include <algorithm>

PictureFit fitPicture(int picture_w, int picture_h, int window_w, int window_h) {
  picture_w = std::max(picture_w, 1);
  picture_h = std::max(picture_h, 1);
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  PictureFit f;
  // The largest 4:3 face: full width when the window is taller than 4:3, else full height.
  if (static_cast<long>(window_w) * 3 <= static_cast<long>(window_h) * 4) {
    f.face_w = window_w;
    f.face_h = std::max(1, static_cast<int>(static_cast<long>(window_w) * 3 / 4));
  } else {
    f.face_h = window_h;
    f.face_w = std::max(1, static_cast<int>(static_cast<long>(window_h) * 4 / 3));
  }
  f.face_x = (window_w - f.face_w) / 2;
  f.face_y = (window_h - f.face_h) / 2;
  const int band_x = f.face_w / kBorderDivisor;
  const int band_y = f.face_h / kBorderDivisor;
  f.w = std::max(1, f.face_w - 2 * band_x);
  f.h = std::max(1, f.face_h - 2 * band_y);
  f.x = f.face_x + (f.face_w - f.w) / 2;
  f.y = f.face_y + (f.face_h - f.h) / 2;
  f.scale_x = std::max(1, f.w / picture_w);
  f.scale_y = std::max(1, f.h / picture_h);
  f.sharp_w = picture_w * f.scale_x;
  f.sharp_h = picture_h * f.scale_y;
  return f;
}

WindowSize defaultWindowSize(int usable_w, int usable_h) {
  constexpr int kWantedFaceH = 864;
  int face_h = kWantedFaceH;
  if (usable_w > 0 && usable_h > 0) {
    face_h = std::min(face_h, usable_h * 9 / 10);
    face_h = std::min(face_h, usable_w * 9 / 10 * 3 / 4);
  }
  face_h = std::max(face_h, 240);
  return {face_h * 4 / 3, face_h};
}
