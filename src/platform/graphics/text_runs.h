// What a host that cannot show the pixels sharply (terminal cells, a shrunk picture) shows as
// characters or marks of its own instead: the runs of text drawn in the 8x8 font at size 1 that
// are still intact on the graphics screen, the texts drawn in the small stroked font whose strokes
// are still there, and the crosses (a vertical and a horizontal line of one length through the
// same middle, as the coordinate cursor draws its mark) still on the screen. A run keeps the pixels of its box as they were right after it was drawn; it
// counts as intact while the framebuffer still holds exactly those pixels, so any later drawing
// over its box (the bar that clears the readout, a new text at the same place) drops it, without
// the drawing operations having to know about runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextRun {
  int x_px = 0;        // absolute screen position of the first character's top-left pixel
  int y_px = 0;
  std::string text;    // code page 865 bytes: the characters whose whole 8x8 cell was drawn
  uint8_t colour = 0;  // the ink's colour number
  uint8_t paper = 0;   // the colour number most of the box's other pixels have
};

// Forgets every run; a mode set (which clears the screen) calls it.
void textRunsReset();

// The graphics library drew `text` in the 8x8 font at size 1 with its top-left at the absolute
// (x, y), in `colour`, clipped to the absolute box left..right, top..bottom (inclusive). Must be
// called after the pixels are in the framebuffer. Older runs whose box the new one covers are
// dropped; a text with nothing but blanks is not kept.
void noteTextRun(int64_t x, int64_t y, const char* text, uint8_t colour, int64_t clip_left, int64_t clip_top,
                 int64_t clip_right, int64_t clip_bottom);

// The runs still intact on the screen now, oldest first.
std::vector<TextRun> intactTextRuns();

// A text drawn in the small stroked font, wholly inside its clip box (a text the clip cuts is
// only pixels). It counts as on the screen while most of the pixels its strokes changed still
// hold its colour: a curve drawn across it later leaves it there, the bar that clears the plot
// takes it off.
struct SmallText {
  int x_px = 0;          // absolute top-left of its box, as placed
  int y_px = 0;
  int width_px = 0;      // the box: the text's width and height at its size
  int height_px = 0;
  int ink_left = 0, ink_top = 0, ink_right = 0, ink_bottom = 0;  // its strokes' pixels, inclusive
  std::string text;      // code page 865 bytes
  uint8_t colour = 0;
  int size = 1;
  std::vector<std::size_t> pixels;  // screen offsets (y * width + x) of the pixels its strokes changed
};

// The graphics library drew the small-font text `placed`. Called after drawing, only for a text
// whose strokes lie wholly inside the clip box. The same text redrawn at the same place replaces
// the older one.
void noteSmallText(SmallText placed);

// The small-font texts still on the screen now, oldest first.
std::vector<SmallText> intactSmallTexts();

// A cross drawn as two lines of 2 * arm + 1 pixels (arm 3 to 32), vertical then horizontal,
// through the same middle, with what lay under it: the coordinate cursor's mark. It counts as on the screen while
// its pixels still hold its colour and nothing has been drawn on them since.
struct CrossMark {
  int x_px = 0;  // the middle, absolute
  int y_px = 0;
  int arm_px = 0;
  uint8_t colour = 0;
  // The screen offsets of the cross's pixels (inside the screen and its clip) and the colour
  // numbers under them before it was drawn, in the same order.
  std::vector<std::size_t> offsets;
  std::vector<uint8_t> beneath;
};

// The library draws a line between the absolute end points in `colour`, clipped to the absolute
// box: called before drawing it, then `lineDrawn` after. A vertical line of odd length followed
// by a horizontal one of that length and colour through its middle is kept as a cross.
void noteLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour, int64_t clip_left, int64_t clip_top,
              int64_t clip_right, int64_t clip_bottom);
void lineDrawn();
// Any other drawing over the absolute box left..right, top..bottom (inclusive): a cross it
// touches is off the screen from then on (putpixel putting back what lay under it, or anything
// drawn over it), and no cross can be formed across it.
void noteDrawingOver(int64_t left, int64_t top, int64_t right, int64_t bottom);

// The crosses on the screen now, oldest first.
std::vector<CrossMark> intactCrossMarks();
