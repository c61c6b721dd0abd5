// Typed input over the line editor: the yes/no and male/female prompts and choosers, the editors
// of integer, long, float, double, yes/no and male/female fields, and the number conversions they
// share. Every editor works at the console cursor and leaves the caller's console window,
// attribute and cursor position as it found them.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// Answer texts, padded so that each overwrites the other exactly.
inline constexpr const char* kYesText = "Ja ";
inline constexpr const char* kNoText = "Nei";
inline constexpr const char* kMaleText = "Mann  ";
inline constexpr const char* kFemaleText = "Kvinne";

// Widest text an int, long or float field edits and shows (its 20-byte buffer), and a double field
// (42 bytes). A wider field width is taken as this width.
inline constexpr int kNumberFieldMax = 19;
inline constexpr int kDoubleFieldMax = 41;

// Waits for J or N (either case) and prints "Ja " or "Nei" at the cursor. Also ends on Esc and on
// F1..F<endingKeys>, and with leaveAtEdges 1 on Return and every extended key; every other key is
// ignored. Returns the key, letters in upper case. The cursor is visible while it waits and
// afterwards as it was before.
KeyCode askYesNo(int16_t leaveAtEdges, int16_t endingKeys);
// The same with M ("Mann  ") and K ("Kvinne"); always ends with the cursor hidden.
KeyCode askMaleFemale(int16_t leaveAtEdges, int16_t endingKeys);

// Choosers: show the current answer ('J'/'N' or 'M'/'K'), wait like the prompts, and also end on
// Return, which gives back `current`. The answer text is printed when an answer letter ends it.
// Always end with the cursor hidden.
KeyCode chooseYesNo(int16_t leaveAtEdges, int16_t endingKeys, char current);
KeyCode chooseMaleFemale(int16_t leaveAtEdges, int16_t endingKeys, char current);

// Numeric field editors: the value formatted right-aligned in `width` cells ("%*d", "%*ld",
// "%*.2f") is edited with editLine in `attr`, converted back unless the editing ended with Esc (or
// the field did not fit), and shown again in the caller's attribute. Returns editLine's key.
//  - Text left as it was shown keeps the value exactly (no rounding to the two decimals shown).
//  - Integers read leading blanks, a sign and digits up to the first other character (no digits:
//    0); a number beyond the type's range is clamped to its nearest end (-32768..32767,
//    -2147483648..2147483647), and the field shows the clamped value at once.
//  - Reals read the longest decimal prefix (parseDecimalReal); beyond the type's largest finite
//    value they are clamped to it, so no infinity or NaN is ever stored from typed text.
//  - A real whose "%.2f" text does not fit the buffer (kNumberFieldMax, kDoubleFieldMax) is shown
//    and edited as "%g" instead.
// A null value returns 0 at once.
KeyCode editIntField(int16_t* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);
KeyCode editLongField(int32_t* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);
KeyCode editFloatField(float* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);
KeyCode editDoubleField(double* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);

// Choice field editors: the chooser in `attr`; J/M store 1, N/K store 0 and come back as Return
// (13), so a form moves on. The answer for the value is then shown in the caller's attribute.
KeyCode editYesNoField(int16_t* value, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);
KeyCode editMaleFemaleField(int16_t* value, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);

// Print the value with "%*.2f" at the cursor (the "%g" fallback above for texts that do not fit),
// cut at the window's right edge; the cursor stays where it was.
void showFloat(const float* value, int16_t width);
void showDouble(const double* value, int16_t width);

// Pieces shared with the custom number field.
// Writes `text` at the cursor, cut at the window's right edge; the cursor stays where it was.
void showAtCursor(const char* text);
// The numeric editors' editing step: `text` (the value as shown, a buffer of at least `width` + 1
// bytes) edited at the cursor with editLine, then the cursor back where it was. `*changed` tells
// whether the value is to be converted from the text: not after Esc (or a field that did not
// fit), and not when the text is left as it was shown, so an untouched value keeps every digit.
KeyCode editShownNumber(char* text, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys,
                        bool* changed);

// Text conversions shared with the custom number field.
// Leading blanks, an optional sign, decimal digits up to the first other character; no digits give
// 0; saturates at the ends of int64.
int64_t parseDecimalInteger(const char* text);
// Leading white space, then the longest prefix of the form [sign] digits [. digits] [e [sign]
// digits] (digits on at least one side of the point); none gives 0. Hex, "inf" and "nan" are not
// numbers here. Too large a number gives +-infinity, which callers clamp.
double parseDecimalReal(const char* text);
// A finite double clamped to +-`limit`; +-infinity becomes +-`limit`, NaN 0.
double clampReal(double value, double limit);
