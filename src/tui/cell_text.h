// Text written cell by cell straight into text memory, for fields, prompts, titles and pickers:
// every byte shows as its glyph (no control byte moves the cursor, rings or scrolls) and nothing
// lands beyond the room it is given, so no text can wrap into a neighbour or scroll a window.
#pragma once

#include <cstdint>

// Writes at most `maxCells` bytes of `text` (fewer when its NUL comes first) from absolute 1-based
// (x, y) rightwards in `attr`. Cells off the screen are dropped. Returns the number of bytes taken.
int16_t putCellText(int16_t x, int16_t y, const char* text, int16_t maxCells, uint8_t attr);

// Writes `text` at the console cursor in the current attribute, cut at the current window's right
// edge; the cursor then stands after the text, or on the window's last column when the text
// reached it. A null text writes nothing.
void putTextAtCursor(const char* text);
