// The text console: the current output window, the console's copy of the cursor and the current
// attribute, characters written straight into text memory, clearing, scrolling, saving and restoring
// screen rectangles, and text-mode changes. Rests on the video BIOS and the BIOS data area only.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// The console state as callers see it, filled by conGetInfo. Eleven bytes in this order.
struct ConsoleInfo {
  uint8_t windowLeft = 0;       // current window, 1-based absolute screen column
  uint8_t windowTop = 0;        // 1-based absolute screen row
  uint8_t windowRight = 0;      // inclusive
  uint8_t windowBottom = 0;     // inclusive
  uint8_t attribute = 0;        // given to every character written and to blank lines
  uint8_t normalAttribute = 0;  // found under the cursor at initialisation; only reported
  uint8_t videoMode = 0;        // BIOS mode byte (0040:0049), without the 256 flag
  uint8_t screenHeight = 0;     // rows
  uint8_t screenWidth = 0;      // columns
  uint8_t cursorX = 0;          // 1-based, relative to the window's top-left cell
  uint8_t cursorY = 0;
};
static_assert(sizeof(ConsoleInfo) == 11, "ConsoleInfo is an 11-byte record");

// Largest text conPrintf (and printCentered) produces; longer output is cut off at this length.
inline constexpr int kConsoleFormatMax = 399;

// Writes one character at the cursor (control characters 7, 8, 10, 13 act), sets the hardware
// cursor; returns the character.
uint8_t conPutChar(uint8_t ch);
// Writes a NUL-terminated code page 865 text; the hardware cursor is set once, at the end.
// A null pointer writes nothing.
void conPutString(const char* text);
// printf-style output through a 400-byte buffer; returns the number of characters written
// (at most kConsoleFormatMax, control characters included).
int16_t conPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void conSetAttr(uint8_t attr);
// Foreground 0..15; background and blink stay.
void conSetFg(uint8_t colour);
// Background 0..7; 8..15 also set the blink bit.
void conSetBg(uint8_t colour);

// Absolute 1-based corners. The cursor goes to the window's top-left cell. Corners beyond the
// screen are pulled onto it; a window whose corners are then crossed is ignored.
void conSetWindow(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Blanks the window in the current attribute; cursor to its top-left cell.
void conClearWindow();
// Blanks from the cursor to the window's right edge; the cursor stays.
void conClearEol();
// Scrolls the window from the cursor's row down by one line, leaving the cursor's row blank.
void conInsertLine();
// Scrolls the window from the cursor's row up by one line, removing the cursor's row.
void conDeleteLine();

// Window-relative, 1-based. A target right of or below the window is ignored; a coordinate below 1
// is taken as 1 (the window's left or top edge).
void conGoto(int16_t x, int16_t y);
// The console's copy of the cursor, window-relative; the BIOS cursor is not re-read.
int16_t conWhereX();
int16_t conWhereY();

// Fills `info` (re-reading the cursor from the BIOS first). A null pointer is ignored.
void conGetInfo(ConsoleInfo* info);

// Copies the absolute rectangle's cells, row by row, left to right, into `cells`, which holds
// (right - left + 1) * (bottom - top + 1) cells (low byte character, high byte attribute).
// Cells off the screen are saved as blanks in attribute 07h and skipped on restore; a crossed
// rectangle copies nothing.
void conSaveRect(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t* cells);
void conRestoreRect(int16_t left, int16_t top, int16_t right, int16_t bottom, const uint16_t* cells);

// Sets a BIOS text mode; + 256 loads the 8x8 character set on an EGA or VGA (43 or 50 rows).
// Re-initialises the console: whole screen as window, attribute from under the cursor.
void conSetMode(int16_t mode);
// First cell of the active display page, as the console last found it.
FarAddress conTextMemory();

// Runs the console's initialisation now: what every first operation does, and what a mode change
// does at its end. For code (and tests) that set the machine up behind the console's back, such as
// machineReset.
void conInitialise();
// Forgets what conInitialise read, so that the next operation reads the machine afresh, as the
// program's first one does (for tests that power on another machine after a reset).
void conForget();
