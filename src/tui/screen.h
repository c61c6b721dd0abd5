// Screen, video mode and cursor services over the console and the video BIOS: screen size, the
// EGA 43-row case, cursor visibility, cells written straight into text memory, attribute queries
// and switches (reverse video on colour and mono screens), centred printing and single-line boxes.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// Word at 0040:004A.
int16_t screenColumns();
// Rows: 25 when the page size holds exactly 25 rows, otherwise the rows byte at 0040:0084 plus 1.
int16_t screenRows();
// 1 only on an EGA (not a VGA) showing 43 rows.
int16_t ega43Active();

// Make the text cursor visible (with the EGA 43-row shape fix) / invisible; cursorShown mirrors
// the last of the two calls, not the hardware.
void cursorShow();
void cursorHide();
int16_t cursorShown();

// Finds the active page's first cell and the screen width again; returns that address.
FarAddress directVideoRefresh();
// Writes one cell at absolute 1-based (x, y) through the address directVideoRefresh last found,
// after waiting for the vertical retrace when retrace wait is on. Cells off the screen are dropped.
void putCell(int16_t x, int16_t y, uint8_t ch, uint8_t attr);
// 0 or 1; the system leaves it at 0.
void setRetraceWait(int16_t on);

// The BIOS video mode from ConsoleInfo.
int16_t videoMode();
// True for the modes treated as monochrome: 0, 2 and 7.
bool isMonochromeMode(int16_t mode);
// Byte at 0040:0062 / select a display page through the BIOS.
int16_t activePage();
void setActivePage(int16_t page);

uint8_t attrCurrent();
uint8_t attrFg();  // attribute AND 15
uint8_t attrBg();  // (attribute / 16) AND 7, without the blink bit
// conSetFg / conSetBg, with 7 / 0 in a monochrome mode.
void setFgForMode(uint8_t colour);
void setBgForMode(uint8_t colour);
// Sets (1) or clears (0) the blink bit of the current attribute.
void setBlink(int16_t on);
// Reverse video on (1) or off (0): swaps the colours on a colour screen, 70h/07h on a mono one.
void setReverse(int16_t on);
int16_t reverseState();
// The attribute setReverse(1) would produce; nothing changes.
uint8_t reverseAttr();
// 07h when the current background is not black, 70h when it is.
uint8_t inputFieldAttr();

// printf-style text centred on the cursor's row of the current window; returns the number of
// characters printed (at most 399; a NUL from "%c" ends the text). A text wider than the window
// starts at the window's left column and wraps.
int16_t printCentered(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, followed by carriage return and line feed.
int16_t printCenteredLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Start values of the module state: direct video at B800h:0000 with 80 columns, no retrace wait,
// cursor shown, reverse off. Only the flags change; the BIOS cursor is left as it is.
void resetScreenServices();

// Single-line box at absolute 1-based corners, in the current attribute, straight into text memory.
void drawBox(int16_t left, int16_t top, int16_t right, int16_t bottom);
