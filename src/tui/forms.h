// Forms: a table of typed fields at fixed positions in the current console window, drawn and then
// edited one after another with Return, the cursor keys, PgUp and PgDn. Owns the form table, the
// redraw-all switch and the callbacks of the custom field type.
//
// Use: formAddField for each field in screen order (labels are the caller's), then runForm, which
// empties the table again. runForm works on its own copy of the table, so a hot-key dialog that
// runs a form of its own from inside a field's key read leaves the outer form intact.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// Field types.
inline constexpr int16_t FieldText = 1;        // char buffer of width + 1 bytes, "%s", editLine
inline constexpr int16_t FieldInt = 2;         // int16_t, "%*d", editIntField
inline constexpr int16_t FieldFloat = 3;       // float, "%*.2f", editFloatField
inline constexpr int16_t FieldMaleFemale = 4;  // int16_t 1 male / 0 female, "Mann  " / "Kvinne"
inline constexpr int16_t FieldYesNo = 5;       // int16_t 1 yes / 0 no, "Ja " / "Nei"
inline constexpr int16_t FieldLong = 6;        // int32_t, "%*ld", editLongField
inline constexpr int16_t FieldCustom = 7;      // whatever the installed callbacks expect
inline constexpr int16_t FieldDouble = 8;      // double, "%*.2f", editDoubleField

// Field modes: the form stops on kFieldEditable fields only; any other mode is shown only.
inline constexpr int16_t kFieldShown = 1;
inline constexpr int16_t kFieldEditable = 2;

// One entry of the form table.
struct FormField {
  int16_t column = 0;  // first cell, 1-based in the console window current when the form runs
  int16_t row = 0;
  int16_t mode = 0;    // kFieldEditable, or shown only
  int16_t type = 0;    // Field*; 0 or less ends the table
  int16_t width = 0;   // cells; 0 for yes/no and male/female; passed on to the custom callbacks
  void* value = nullptr;  // the caller's variable, alive while the form runs
};

inline constexpr int kFormTableSize = 100;
inline constexpr int kFormMaxFields = kFormTableSize - 1;  // the entry after the last field ends it

// The custom field's operations: the edit callback has the contract of the built-in field editors
// (value, width, editing attribute, leave-at-edges flag, number of ending function keys; returns
// the ending key, 0 when the field cannot be edited); the display callback prints the value at the
// cursor and puts the cursor back.
using CustomFieldEdit = KeyCode (*)(void* value, int16_t width, uint8_t attr, int16_t leaveAtEdges,
                                    int16_t endingKeys);
using CustomFieldDisplay = void (*)(const void* value, int16_t width);

// Empties the table.
void formReset();
// Appends a field. Returns 1, or 0 (nothing stored) when the table already holds kFormMaxFields.
int16_t formAddField(int16_t column, int16_t row, int16_t mode, void* value, int16_t type, int16_t width);
// Fields defined now.
int16_t formFieldCount();
// 0 or 1 (start value 1): whether every field is drawn again before each field is edited.
void formSetRedrawAll(int16_t on);
void formSetCustomType(CustomFieldEdit edit, CustomFieldDisplay display);

// Blanks field `index`'s cells and prints its value there in the current attribute. Nothing for an
// index outside the table or a field whose first cell lies outside the console window. Values are
// cut at the window's right edge; a text field wraps like its editor, under its first cell.
void drawField(int16_t index);

// Draws every field and edits them from field `start`, each in inputFieldAttr() with leave-at-edges
// 1 and no ending function keys, moving by the key that ended each field:
//   Return, Down: next field (after the last one the form ends with that key)
//   Up: previous field that is not shown-only (mode 1); stays on the first
//   PgUp: first field      PgDn, Esc: the form ends with that key
//   a click on an editable field (kKeyPointer): that field next, and its editor answers the same
//   click (a text or number field's cursor goes under it, a choice field steps)
//   any other key: the same field again
// Fields left with anything but Esc keep their new values; Esc keeps the old value of its field
// only. Shown-only fields are skipped.
// Returns the key that ended the form, or 0 when there was nothing to edit: an empty table, no
// editable field from `start` on, or a field that cannot be edited where it stands (it does not
// fit in the window, lies outside it, has an unknown type or no custom callback). A caller treats
// 0 like Esc. The table is empty afterwards.
KeyCode runForm(int16_t start);

// Back to the start values: empty table, redraw-all 1, no custom callbacks.
void resetForms();
