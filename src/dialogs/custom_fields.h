// The two kinds of the form editor's custom field that the dialogs use, and the colour names:
//   number field: width 0 or more, the value is a double, shown with "%*.10g" and edited as text;
//   colour field: width below 0 (the dialogs use -1), the value is an int16_t colour number 0..15,
//                 shown by its name and chosen in the colour picker.
// The main menu installs displayCustomField and editCustomField with formSetCustomType at start.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// The 16 colour names (code page 865), indexed by colour number, in 11-byte slots: the colour
// picker's item list with a cell width of 11. ColourNames[n] is the name of colour n.
struct ColourNameTable {
  char slots[16][11];
  const char* operator[](int colour) const { return slots[colour]; }
  const char* items() const { return &slots[0][0]; }  // the 176 bytes as one item list
};
extern const ColourNameTable ColourNames;
inline constexpr int kColourCount = 16;

// Writes the value at the cursor and puts the cursor back. Number field: "%*.10g" right-aligned in
// `width` cells; a text longer than the field is shown with fewer significant digits until it fits
// (down to one). Colour field: the name left-aligned in 10 cells; a value outside 0..15 (only from a
// damaged file) shows as its number instead. Output is cut at the window's right edge.
void displayCustomField(const void* value, int16_t width);

// Edits the value at the cursor; returns the ending key, which the form editor takes like that of
// any other field.
//  - Number field: the shown text in editLine (`attr`, leave-at-edges and ending keys as given); a
//    changed text is converted (parseDecimalReal: no number gives 0, beyond the double range the
//    largest double), a text left as shown keeps the value exactly; Esc keeps it. Fields wider than
//    49 cells are edited in their first 49.
//  - Colour field: marks the field in `attr` (the form passes inputFieldAttr()), then opens the
//    colour picker on the value; Return takes the highlighted colour, Esc leaves it in the value
//    too, for the dialog drops its working copy on Esc. A value outside 0..15 starts on colour 0.
//    The picker refuses only when no window can be opened; the key is then Esc.
// The field is shown again in the caller's attribute at the end.
KeyCode editCustomField(void* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);

// The colour picker alone: the colour picker's window over `*colour` (see editCustomField).
KeyCode pickColour(int16_t* colour);
