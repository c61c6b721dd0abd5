// The runs of text drawn in the 8x8 font at size 1 that are still intact on the graphics screen,
// for a host that cannot show the pixels sharply (terminal cells) and shows such text as
// characters instead. A run keeps the pixels of its box as they were right after it was drawn; it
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
