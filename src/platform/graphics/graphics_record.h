// A record of the graphics library's drawing calls, for a copy of the screen in vector form that
// can never drift from the pixels: each call with its absolute coordinates, colour number and clip
// box, in the order drawn. A mode set (which clears the screen) starts the record afresh with the
// clearing fill. The library keeps the record only while recording is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrawCall {
  enum Kind : uint8_t {
    Fill,       // bar and the clearing of a mode set: pixels (x1, y1) to (x2, y2), inclusive
    Line,       // line, lineto and rectangle's sides: (x1, y1) to (x2, y2), both ends drawn
    Pixel,      // putpixel at (x1, y1)
    Text8x8,    // outtext in the 8x8 font, top-left at (x1, y1), `size` pixels per font pixel
    TextSmall,  // outtext in the small stroked font, top-left at (x1, y1), at `size`
  };
  Kind kind = Fill;
  uint8_t colour = 0;
  int size = 1;
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int64_t clip_left = 0, clip_top = 0, clip_right = -1, clip_bottom = -1;  // inclusive; drawing stays inside
  std::string text;  // code page 865
};

// Turns recording on (with an empty record) or off.
void setGraphicsRecording(bool on);
const std::vector<DrawCall>& graphicsRecording();

// The strokes the small font draws for `text` with its top-left at (x, y) at `size`, as the
// library draws them: each a line with both ends drawn (a single point when the ends are equal).
void smallTextStrokes(int64_t x, int64_t y, const char* text, int size, void (*stroke)(int64_t x1, int64_t y1, int64_t x2, int64_t y2, void* context), void* context);
