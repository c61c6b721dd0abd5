// Keeping the frame up to date: the same checks as a monitor's refresh would need, done only when
// the host is about to wait.
#include "host/compose/screen_frame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/machine.h"
#include "platform/text_display.h"

namespace {

bool phaseOn(uint64_t now_ms, uint64_t half_ms) { return (now_ms / half_ms) % 2 == 0; }
uint64_t nextPhaseMs(uint64_t now_ms, uint64_t half_ms) { return (now_ms / half_ms + 1) * half_ms; }

const ConsoleFont kNoFont;

}  // namespace

PictureFit crispFit(int picture_w, int picture_h, int window_w, int window_h) {
  PictureFit f = fitPicture(picture_w, picture_h, window_w, window_h);
  picture_w = std::max(picture_w, 1);
  picture_h = std::max(picture_h, 1);
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  long best_area = 0;
  for (int sy = 1; sy * picture_h <= window_h; ++sy) {
    for (int sx = 1; sx * picture_w <= window_w; ++sx) {
      const int w = sx * picture_w, h = sy * picture_h;
      const double shape = (static_cast<double>(w) / h) / (4.0 / 3.0);
      if (std::abs(shape - 1) > 0.12 || w * 100L < f.w * 85L || h * 100L < f.h * 85L) continue;
      if (static_cast<long>(w) * h <= best_area) continue;
      best_area = static_cast<long>(w) * h;
      f.w = w;
      f.h = h;
      f.scale_x = sx;
      f.scale_y = sy;
    }
  }
  if (best_area > 0) {
    f.x = (window_w - f.w) / 2;
    f.y = (window_h - f.h) / 2;
  }
  return f;
}

ScaleTaps coverageTaps(int picture_len, int out_len) {
  ScaleTaps t;
  picture_len = std::max(picture_len, 1);
  out_len = std::max(out_len, 0);
  t.first.resize(static_cast<std::size_t>(out_len));
  t.second.resize(static_cast<std::size_t>(out_len));
  t.weight.resize(static_cast<std::size_t>(out_len));
  const long n = std::max(out_len, 1);
  for (int i = 0; i < out_len; ++i) {
    // Frame pixel i covers [i * L / n, (i + 1) * L / n) of the picture: in units of 1/n pixel.
    const long from = static_cast<long>(i) * picture_len;
    const long to = from + picture_len;
    const long first = from / n;
    const long last = (to - 1) / n;
    const auto k = static_cast<std::size_t>(i);
    t.first[k] = static_cast<int>(first);
    t.second[k] = static_cast<int>(std::min<long>(first + 1, picture_len - 1));
    if (last == first || t.second[k] == t.first[k]) {
      t.second[k] = t.first[k];
      t.weight[k] = 0;
      continue;
    }
    const long rest = to - (first + 1) * n;  // the part beyond the first picture pixel
    t.weight[k] = static_cast<uint16_t>((rest * 256 + (to - from) / 2) / (to - from));
  }
  return t;
}

void ScreenFrame::setFonts(const ConsoleFont* font8, const ConsoleFont* font14, const ConsoleFont* font16) {
  fonts_[0] = font8;
  fonts_[1] = font14;
  fonts_[2] = font16;
  picture_valid_ = false;
}

int ScreenFrame::timeoutMs(uint64_t now_ms, uint64_t limit_ms) const {
  uint64_t due = limit_ms;
  if (!showing_graphics_ && picture_valid_) {
    if (text_blinks_) due = std::min(due, nextPhaseMs(now_ms, kTextBlinkHalfMs));
    if (text_.cursor.shown && text_.cursor_on_screen) due = std::min(due, nextPhaseMs(now_ms, kCursorBlinkHalfMs));
  }
  if (due == UINT64_MAX) return -1;
  if (due <= now_ms) return 0;
  return static_cast<int>(std::min<uint64_t>(due - now_ms, 60'000));
}

RowSpan ScreenFrame::update(uint64_t now_ms, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const GraphicsScreen& graphics = graphicsScreen();
  bool composed = false;
  if (graphics.active) {
    if (!picture_valid_ || !showing_graphics_ || graphics_generation_ != graphics.generation) {
      composeGraphics(graphics, &next_);
      showing_graphics_ = true;
      graphics_generation_ = graphics.generation;
      composed = true;
    }
  } else {
    TextView view = captureTextView();
    const bool text_phase = phaseOn(now_ms, kTextBlinkHalfMs);
    const bool cursor_phase = phaseOn(now_ms, kCursorBlinkHalfMs);
    const bool cursor_matters = view.cursor.shown && view.cursor_on_screen;
    if (!picture_valid_ || showing_graphics_ || !(view == text_) || (text_blinks_ && text_phase != text_phase_) ||
        (cursor_matters && cursor_phase != cursor_phase_)) {
      const ConsoleFont* font = fonts_[view.char_height >= 16 ? 2 : view.char_height >= 14 ? 1 : 0];
      text_blinks_ = composeText(view, font != nullptr ? *font : kNoFont, text_phase, cursor_phase, &next_);
      text_ = std::move(view);
      text_phase_ = text_phase;
      cursor_phase_ = cursor_phase;
      showing_graphics_ = false;
      composed = true;
    }
  }
  picture_valid_ = true;
  bool all = width != frame_w_ || height != frame_h_;
  const uint32_t border = pcPalette()[borderColour() & 15];
  if (border != border_rgb_) {
    border_rgb_ = border;
    all = true;
  }
  RowSpan rows;
  if (composed) {
    if (next_.width_px != picture_.width_px || next_.height_px != picture_.height_px) {
      all = true;
    } else if (!all) {
      // Only the picture rows that differ are drawn again.
      const std::size_t w = static_cast<std::size_t>(next_.width_px);
      int first = -1, last = -1;
      for (int y = 0; y < next_.height_px; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * w;
        if (!std::equal(next_.pixels.begin() + static_cast<long>(at), next_.pixels.begin() + static_cast<long>(at + w),
                        picture_.pixels.begin() + static_cast<long>(at))) {
          if (first < 0) first = y;
          last = y;
        }
      }
      if (first >= 0) rows = rowsShowing(taps_y_, first, last);
    }
    std::swap(picture_, next_);
  }
  if (picture_.width_px <= 0 || picture_.height_px <= 0) return {};
  if (all) {
    frame_w_ = width;
    frame_h_ = height;
    frame_.assign(static_cast<std::size_t>(frame_w_) * static_cast<std::size_t>(frame_h_), border_rgb_);
    if (scaling_ == FrameScaling::Crisp) {
      fit_ = crispFit(picture_.width_px, picture_.height_px, frame_w_, frame_h_);
      taps_x_ = coverageTaps(picture_.width_px, std::min(fit_.w, frame_w_ - fit_.x));
      taps_y_ = coverageTaps(picture_.height_px, std::min(fit_.h, frame_h_ - fit_.y));
    } else {
      fit_ = fitPicture(picture_.width_px, picture_.height_px, frame_w_, frame_h_);
      taps_x_ = scaleTaps(picture_.width_px, fit_.scale_x, std::min(fit_.w, frame_w_ - fit_.x));
      taps_y_ = scaleTaps(picture_.height_px, fit_.scale_y, std::min(fit_.h, frame_h_ - fit_.y));
    }
    rows = {0, static_cast<int>(taps_y_.first.size())};
  }
  if (rows.end <= rows.begin) return {};
  uint32_t* origin = frame_.data() + static_cast<std::size_t>(fit_.y) * static_cast<std::size_t>(frame_w_) +
                     static_cast<std::size_t>(fit_.x);
  drawScaledRows(picture_.pixels.data(), picture_.width_px, taps_x_, taps_y_, rows.begin, rows.end, origin, frame_w_);
  if (all) return {0, frame_h_};
  return {fit_.y + rows.begin, fit_.y + rows.end};
}
