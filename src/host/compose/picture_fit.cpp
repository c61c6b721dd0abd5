// The 4:3 fit arithmetic of the window and web hosts.
#include "host/compose/picture_fit.h"

#include <algorithm>

// The products are taken in long, so large window sides cannot overflow the comparison. A 1000x600
// window takes the full-height branch (3000 > 2400) and gives an 800x600 face at x 100, y 0.
FaceRect faceOf(int window_w, int window_h) {
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  FaceRect face;
  // Full width when the area is taller than 4:3, else full height.
  if (static_cast<long>(window_w) * 3 <= static_cast<long>(window_h) * 4) {
    face.w = window_w;
    face.h = std::max(1, static_cast<int>(static_cast<long>(window_w) * 3 / 4));
  } else {
    face.h = window_h;
    face.w = std::max(1, static_cast<int>(static_cast<long>(window_h) * 4 / 3));
  }
  face.x = (window_w - face.w) / 2;
  face.y = (window_h - face.h) / 2;
  return face;
}

// Tries whole horizontal factors upwards and keeps the last pair that fits both limits. If not
// even factor 1 fits, the result is a default WholeScale.
WholeScale wholeScale4x3(int picture_w, int picture_h, int max_w, int max_h) {
  picture_w = std::max(picture_w, 1);
  picture_h = std::max(picture_h, 1);
  WholeScale best;
  const long wanted_h = static_cast<long>(picture_w) * 3;  // 4 x the height of a 4:3 picture `picture_w` wide
  for (int sx = 1; static_cast<long>(sx) * picture_w <= max_w; ++sx) {
    // Nearest whole number to sx * wanted_h / (4 * picture_h): adding half the divisor rounds the
    // division. For 320x200, sx 4 gives (3840 + 400) / 800 = 5, so 1280x1000.
    const int sy = std::max(1, static_cast<int>((sx * wanted_h + 2L * picture_h) / (4L * picture_h)));
    // sy never falls as sx grows, so no later factor could fit either.
    if (static_cast<long>(sy) * picture_h > max_h) break;
    best = WholeScale{sx, sy};
  }
  return best;
}

PictureFit fitPicture(int picture_w, int picture_h, int window_w, int window_h) {
  picture_w = std::max(picture_w, 1);
  picture_h = std::max(picture_h, 1);
  PictureFit f;
  const FaceRect face = faceOf(window_w, window_h);
  f.face_x = face.x;
  f.face_y = face.y;
  f.face_w = face.w;
  f.face_h = face.h;
  const int band_x = f.face_w / kBorderDivisor;
  const int band_y = f.face_h / kBorderDivisor;
  f.w = std::max(1, f.face_w - 2 * band_x);
  f.h = std::max(1, f.face_h - 2 * band_y);
  f.x = f.face_x + (f.face_w - f.w) / 2;
  f.y = f.face_y + (f.face_h - f.h) / 2;
  // Rounded down, but at least 1 even where the picture is larger than its rectangle.
  f.scale_x = std::max(1, f.w / picture_w);
  f.scale_y = std::max(1, f.h / picture_h);
  return f;
}

WindowSize defaultWindowSize(int usable_w, int usable_h) {
  constexpr int kWantedFaceH = 864;
  int face_h = kWantedFaceH;
  // An unknown usable area (zero or less) leaves the wanted height as it is. 1366x768 gives
  // min(691, 921) = 691, so a 921x691 window.
  if (usable_w > 0 && usable_h > 0) {
    face_h = std::min(face_h, usable_h * 9 / 10);
    face_h = std::min(face_h, usable_w * 9 / 10 * 3 / 4);
  }
  // The minimum comes last and wins over the usable area, so on a tiny screen the window may
  // exceed it.
  face_h = std::max(face_h, 240);
  return {face_h * 4 / 3, face_h};
}

// For each output pixel, gives the two picture pixels it mixes and the second one's weight in
// 256ths. The picture is thought of as enlarged by `scale` with hard edges, then resampled
// linearly to out_len, so only pixels across an edge mix. With 2 pixels, scale 2 and out_len 5,
// pixel 2 gets u = 384: enlarged pixels 1 and 2, weight 128, an even mix of picture pixels 0 and
// 1.
ScaleTaps scaleTaps(int picture_len, int scale, int out_len) {
  ScaleTaps t;
  picture_len = std::max(picture_len, 1);
  scale = std::max(scale, 1);
  out_len = std::max(out_len, 0);
  t.first.resize(static_cast<std::size_t>(out_len));
  t.second.resize(static_cast<std::size_t>(out_len));
  t.weight.resize(static_cast<std::size_t>(out_len));
  const long sharp_len = static_cast<long>(picture_len) * scale;
  for (int i = 0; i < out_len; ++i) {
    // Centre of window pixel i in the enlarged picture, in 256ths of its pixels, less half a pixel.
    const long u = ((2L * i + 1) * sharp_len * 256) / (2L * out_len) - 128;
    long s0 = 0, s1 = 0, w = 0;
    if (u > 0) {
      s0 = u / 256;
      w = u % 256;
      // Taken before s0 is clamped; at the far end both stop at the last enlarged pixel.
      s1 = std::min(s0 + 1, sharp_len - 1);
      s0 = std::min(s0, sharp_len - 1);
    }
    const auto k = static_cast<std::size_t>(i);
    t.first[k] = static_cast<int>(s0 / scale);
    t.second[k] = w == 0 ? t.first[k] : static_cast<int>(s1 / scale);
    // Weight 0 goes exactly with first == second, so a reader may skip the second pixel.
    t.weight[k] = static_cast<uint16_t>(t.first[k] == t.second[k] ? 0 : w);
  }
  return t;
}

namespace {

// Most neighbours share their colour (a plain background, a glyph's run of dots): those cost a
// comparison only.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0 || a == b) return a;
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  const uint32_t g = (((a & 0x00FF00) * iw + (b & 0x00FF00) * w + 0x008000) >> 8) & 0x00FF00;
  return rb | g;
}

}  // namespace

// `out` is the start of window row 0, not of row_begin, and out_stride counts pixels. The row
// cache is local, so each call stands alone.
void drawScaledRows(const uint32_t* pixels, int picture_w, const ScaleTaps& xs, const ScaleTaps& ys, int row_begin,
                    int row_end, uint32_t* out, int out_stride) {
  const int out_w = static_cast<int>(xs.first.size());
  row_begin = std::max(row_begin, 0);
  row_end = std::min(row_end, static_cast<int>(ys.first.size()));
  if (out_w == 0 || row_begin >= row_end) return;
  // Each picture row is stretched along once and kept while the window rows after it still use
  // it: two rows are enough, since the window's rows move down the picture in order.
  std::vector<uint32_t> stretched[2] = {std::vector<uint32_t>(static_cast<std::size_t>(out_w)),
                                        std::vector<uint32_t>(static_cast<std::size_t>(out_w))};
  int held[2] = {-1, -1};
  // Picture row `r` stretched; never overwrites the slot holding `keep`.
  auto row = [&](int r, int keep) -> const uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (held[k] == r) return stretched[k].data();
    // `keep` protects the row the caller still points to while its partner is stretched.
    const int k = held[0] == keep ? 1 : 0;
    held[k] = r;
    const uint32_t* src = pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(picture_w);
    uint32_t* dst = stretched[k].data();
    const int* fa = xs.first.data();
    const int* fb = xs.second.data();
    const uint16_t* wx = xs.weight.data();
    for (int x = 0; x < out_w; ++x) dst[x] = blend(src[fa[x]], src[fb[x]], wx[x]);
    return dst;
  };
  for (int y = row_begin; y < row_end; ++y) {
    const auto k = static_cast<std::size_t>(y);
    const uint32_t* a = row(ys.first[k], -1);
    uint32_t* o = out + k * static_cast<std::size_t>(out_stride);
    const uint32_t wy = ys.weight[k];
    if (wy == 0) {
      std::copy(a, a + out_w, o);
    } else {
      const uint32_t* b = row(ys.second[k], ys.first[k]);
      for (int x = 0; x < out_w; ++x) o[x] = blend(a[x], b[x], wy);
    }
  }
}

// The result is half-open and includes rows that only blend in a wanted picture row. Since the
// taps never go backwards, the matches form one run.
RowSpan rowsShowing(const ScaleTaps& ys, int first_row, int last_row) {
  RowSpan span;
  const int n = static_cast<int>(ys.first.size());
  int begin = -1, end = -1;
  for (int y = 0; y < n; ++y) {
    const int a = ys.first[static_cast<std::size_t>(y)];
    const int b = ys.second[static_cast<std::size_t>(y)];
    if ((a >= first_row && a <= last_row) || (b >= first_row && b <= last_row)) {
      if (begin < 0) begin = y;
      end = y + 1;
    }
  }
  if (begin >= 0) span = {begin, end};
  return span;
}
