// The PC screen as a frame of the size of the host's window or canvas, kept up to date at the
// least cost: composed again only when text memory, the graphics screen, a blink phase, the
// cursor or the border colour changed, and redrawn only in the rows that show what changed. The
// host hands the changed rows to its display; the frame itself touches no display.
#pragma once

#include <cstdint>
#include <vector>

#include "host/compose/console_font.h"
#include "host/compose/frame_compose.h"
#include "host/compose/picture_fit.h"

// How the frame scales the picture. Monitor: picture_fit.h's rule (4:3 inside the border band,
// whole-number enlargement, then a linear stretch), as the window shows it. Crisp (the web page):
// whole device pixels per PC pixel when such a size fills the space well, else each frame pixel
// the average of the picture pixels it covers (crispFit, coverageTaps).
enum class FrameScaling { Monitor, Crisp };

// The crisp placement of a `picture_w` x `picture_h` picture in a `window_w` x `window_h` window:
// the whole-number enlargement (scale_x, scale_y) of largest area whose shape is within 12% of
// 4:3 and which is at least 85% as wide and as high as fitPicture's picture, centred, when there
// is one; else fitPicture's. Pure.
PictureFit crispFit(int picture_w, int picture_h, int window_w, int window_h);

// Taps for `picture_len` pixels shown as `out_len`: each frame pixel takes the picture pixel it
// lies in whole, or the two it straddles weighted by how much of it each covers (a frame pixel
// covering more than two, when shrinking, takes its first one and the next). At a whole-number
// ratio every pixel is exact. Pure.
ScaleTaps coverageTaps(int picture_len, int out_len);

class ScreenFrame {
 public:
  void setScaling(FrameScaling scaling) { scaling_ = scaling; }

  // The text fonts of 8, 14 and 16 lines (not owned; they must outlive the frame).
  void setFonts(const ConsoleFont* font8, const ConsoleFont* font14, const ConsoleFont* font16);

  // Brings the frame up to the machine's screen at `now_ms` for a display of `width` x `height`
  // pixels (at least 1 each). Returns the frame rows that changed, [begin, end): every row after a
  // change of size or border colour, none when nothing changed.
  RowSpan update(uint64_t now_ms, int width, int height);

  // Milliseconds from `now_ms` until the next blink phase that changes the picture, or until
  // `limit_ms`, whichever is first; -1 when nothing is due.
  int timeoutMs(uint64_t now_ms, uint64_t limit_ms) const;

  const std::vector<uint32_t>& pixels() const { return frame_; }  // 0xRRGGBB, rows top to bottom
  int width() const { return frame_w_; }
  int height() const { return frame_h_; }
  bool showingGraphics() const { return showing_graphics_; }
  // Where the picture is in the frame (after the first update): for mapping a pointer onto the PC
  // screen.
  const PictureFit& fit() const { return fit_; }

 private:
  const ConsoleFont* fonts_[3] = {nullptr, nullptr, nullptr};  // 8, 14, 16 lines
  Picture picture_;            // what the frame shows, at the picture's own size
  Picture next_;               // the one being composed
  bool picture_valid_ = false;
  bool showing_graphics_ = false;
  uint32_t graphics_generation_ = 0;
  TextView text_;
  bool text_blinks_ = false;   // some cell of text_ blinks
  bool text_phase_ = true;     // the blink phases text_ was composed in
  bool cursor_phase_ = true;
  uint32_t border_rgb_ = 0;
  std::vector<uint32_t> frame_;
  int frame_w_ = 0, frame_h_ = 0;
  PictureFit fit_;
  ScaleTaps taps_x_, taps_y_;
  FrameScaling scaling_ = FrameScaling::Monitor;
};
