// The line editor: edits one text field in place, starting at the console cursor and wrapping over
// the rows below it (each row starting under the field's first cell), in insert or replace mode.
// Owns the insert mode and the mode-text settings, which carry over from one field to the next.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// Widest field, and longest starting text kept for Esc.
inline constexpr int kLineEditorMaxWidth = 299;

// Edits `text` (a caller buffer of at least width + 1 bytes holding a NUL-terminated text) at the
// cursor: the field takes `width` cells, in `attr` while it is edited. Place the cursor on the
// field's first cell (conGoto) first.
//
// Returns the key that ended the editing:
//   13  Return, or a character typed into the field's last position
//   27  Esc: the starting text comes back
//   -59 .. -(58 + endingKeys)  F1 .. F<endingKeys> (endingKeys 0..10)
//   with leaveAtEdges 1 (forms): Up (-72) for Up on the first row or Left on the first position,
//       Down (-80) for Down on the last row or Right on the last position, and every other
//       extended key the editor does not handle (PgUp, PgDn, other function keys, ...); with 0
//       those keys do nothing
//   0   the field does not fit between the cursor and the window's bottom, or width is not
//       1..kLineEditorMaxWidth: nothing was changed or drawn
// On return `text` holds the edited text without trailing blanks (an all-blank text is empty); a
// longer starting text is cut to the field. A Ctrl-Break (key 0) typed into the field stores a NUL,
// which cuts the text there. The caller's console window, cursor, attribute, cursor visibility and
// cursor shape are as before; the field shows the final text in the caller's attribute.
// Hot-key handlers run inside the key read as everywhere; with leaveAtEdges 1 their key also ends
// the editing.
// While editing, the cursor is the caller's shape in insert mode and a block in replace mode.
// A click on the field puts the cursor on the character under it; a click that stands for a place
// elsewhere (kKeyPointer, a form's other field) ends the editing with leaveAtEdges 1 as the other
// extended keys do, and does nothing with 0.
KeyCode editLine(char* text, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys);

// Insert (1) or replace (0) mode; starts at 1 and is toggled by Ins in any field.
int16_t insertMode();
void setInsertMode(int16_t on);

// Mode text "Innsett" / "Erstatt": shown at absolute 1-based (column, row) when enabled and both
// are above 0 (they start at 0, so no mode text shows until a position is set), in `attr`, or in
// the editing attribute when `attr` is -1.
void setEditStatusPos(int16_t column, int16_t row);
void enableEditStatus(int16_t on);  // starts at 1
void setEditStatusAttr(int16_t attr);

// Back to the start values: insert mode, status enabled, no status position, editor's attribute.
void resetLineEditor();
