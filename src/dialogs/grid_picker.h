// The grid picker: one item of a list of short texts chosen from a grid of cells in a framed
// window with the arrow keys, Return and Esc; the list scrolls by whole lines. Used by the colour
// field and the file chooser.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// One picker call.
struct GridPick {
  const char* items = nullptr;  // `count` texts one after another, each in a slot of `cellWidth`
                                // bytes ending with a zero byte (at most cellWidth - 1 are shown)
  int16_t count = 0;            // at least 1
  int16_t cellWidth = 0;        // at least 2: a blank, then the text padded or cut to cellWidth - 1
  int16_t left = 0;             // outer window corners, absolute 1-based, frame included
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  uint8_t insideAttr = 0;       // cells
  uint8_t frameAttr = 0;        // single-line frame, centred title, footnote in the bottom frame row
  uint8_t highlightAttr = 0;    // the highlighted cell
  const char* title = nullptr;
  const char* footnote = nullptr;
  int16_t* selected = nullptr;  // the caller's index: read as the starting item, written as the
                                // highlight moves
};

// Lets the user move the highlight and returns the key that ended the choice: Return (13) or Esc
// (27); *selected then holds the item highlighted when it was pressed, after Esc as well.
// The grid has (inner width - 1) / cellWidth columns and one line per inner row. Right at a line's
// end goes on at the next line's start, Left at a line's start to the previous line's end; Down
// where no item lies below, Up in the first line, Right on the last item and Left on the first do
// nothing.
// A starting index outside 0..count - 1 starts on item 0; one below the window's lines starts with
// the list scrolled so that its line is the last one shown.
// The pointer: a click on a cell that holds an item returns Return with that item; the wheel moves
// as Up and Down; a click outside the window, or the right button, is Esc.
// Returns Esc at once, reading no key and leaving *selected alone, when the call is unusable (no
// items or selected, count < 1, cellWidth < 2), the window cannot be opened or holds no whole cell.
KeyCode pickFromGrid(const GridPick& pick);
