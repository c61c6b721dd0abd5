// Number and colour fields, and the colour picker built on the grid picker.
#include "dialogs/custom_fields.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "dialogs/grid_picker.h"
#include "dialogs/screen_colours.h"
#include "platform/cp865.h"
#include "tui/console.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"

namespace {

constexpr ColourNameTable makeColourNames() {
  // ORDER COLOURS: the PC's colour numbers 0..15.
  const char* const names[kColourCount] = {
      "svart"_cp,   "blå"_cp,       "grønn"_cp,      "turkis"_cp,     "rød"_cp,       "lilla"_cp,
      "brun"_cp,    "lys grå"_cp,   "mørk grå"_cp,   "lys blå"_cp,    "lys grønn"_cp, "lys turkis"_cp,
      "lys rød"_cp, "lys lilla"_cp, "gul"_cp,        "hvit"_cp,
  };
  ColourNameTable t{};
  for (int n = 0; n < kColourCount; ++n)
    for (int k = 0; k < 10 && names[n][k] != '\0'; ++k) t.slots[n][k] = names[n][k];
  return t;
}

// Room of the number field's text buffer (50 characters with its NUL).
constexpr int kNumberText = 49;
constexpr int kColourNameCells = 10;

bool isColourField(int16_t width) { return width < 0; }

// "%*.10g" with the width, the precision lowered until the text fits the field.
void formatNumber(char* out, int size, double value, int width) {
  const int w = std::clamp(width, 0, size - 1);
  for (int precision = 10; precision >= 1; --precision) {
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%*.*g", w, precision, value);
    if (w == 0 || n <= w) return;
  }
}

KeyCode editNumber(double* value, int16_t width, uint8_t attr, int16_t leave, int16_t endingKeys) {
  const int w = std::min<int>(width, kNumberText);
  char text[kNumberText + 1] = {};
  formatNumber(text, sizeof text, *value, w);
  bool changed = false;
  const KeyCode key = editShownNumber(text, static_cast<int16_t>(w), attr, leave, endingKeys, &changed);
  if (changed) *value = clampReal(parseDecimalReal(text), DBL_MAX);
  displayCustomField(value, width);
  return key;
}

KeyCode editColour(int16_t* colour, int16_t width, uint8_t attr) {
  const int16_t x = conWhereX();
  const int16_t y = conWhereY();
  const uint8_t callerAttr = attrCurrent();
  conSetAttr(attr);
  displayCustomField(colour, width);
  conSetAttr(callerAttr);
  const KeyCode key = pickColour(colour);
  // On a monochrome screen closing the picker's window leaves attribute 07h; the field and the
  // caller get their own attribute back.
  conSetAttr(callerAttr);
  conGoto(x, y);
  displayCustomField(colour, width);
  return key;
}

}  // namespace

const ColourNameTable ColourNames = makeColourNames();

void displayCustomField(const void* value, int16_t width) {
  if (value == nullptr) return;
  char text[kNumberText + 1] = {};
  if (isColourField(width)) {
    const int16_t colour = *static_cast<const int16_t*>(value);
    if (colour >= 0 && colour < kColourCount)
      std::snprintf(text, sizeof text, "%-*.*s", kColourNameCells, kColourNameCells, ColourNames[colour]);
    else
      std::snprintf(text, sizeof text, "%-*d", kColourNameCells, colour);
  } else {
    formatNumber(text, sizeof text, *static_cast<const double*>(value), width);
  }
  showAtCursor(text);
}

KeyCode editCustomField(void* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  if (value == nullptr) return 0;
  if (isColourField(width)) return editColour(static_cast<int16_t*>(value), width, attr);
  return editNumber(static_cast<double*>(value), width, attr, leaveAtEdges, endingKeys);
}

KeyCode pickColour(int16_t* colour) {
  GridPick pick;
  pick.items = ColourNames.items();
  pick.count = kColourCount;
  pick.cellWidth = 11;
  pick.left = 5;
  pick.top = 5;
  pick.right = 29;
  pick.bottom = 14;
  pick.insideAttr = static_cast<uint8_t>(screenColours.dialogText);
  pick.frameAttr = static_cast<uint8_t>(screenColours.dialogFrame);
  pick.highlightAttr = inputFieldAttr();
  pick.title = " FARGER ";
  pick.footnote = "(Gjelder kun EGA/VGA)";
  pick.selected = colour;
  return pickFromGrid(pick);
}
