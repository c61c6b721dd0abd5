// The video BIOS (interrupt 10h) of the virtual PC, as functions with the effects of the real
// services on text memory and the BIOS data area, plus the CRT controller ports. Rows and columns
// here are 0-based, as the BIOS takes them.
#pragma once

#include <cstdint>

// AH=00h: set video mode (bit 7 of `mode` keeps the screen; otherwise it is cleared to blanks in
// attribute 07h). Text modes 0-3 and 7 as the adapter has them; graphics modes are set by the
// graphics library through setGraphicsVideoMode. An unsupported mode leaves everything unchanged.
void biosSetVideoMode(uint8_t mode);
// Marks a graphics mode in the data area (mode byte, columns 80, rows 25) and shows the graphics
// screen; used by the graphics library only.
void setGraphicsVideoMode(uint8_t mode);

// AH=01h: cursor shape, CH start line (bit 5: cursor off), CL end line.
void biosSetCursorShape(uint8_t start_line, uint8_t end_line);
// AH=02h: cursor position of a page.
void biosSetCursorPos(uint8_t page, uint8_t row, uint8_t column);

struct BiosCursor {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t start_line = 0;  // CH
  uint8_t end_line = 0;    // CL
};
// AH=03h: cursor position of a page and the cursor shape.
BiosCursor biosGetCursor(uint8_t page);

// AH=05h: select the active display page (0-7; pages beyond text memory are refused).
void biosSetActivePage(uint8_t page);

// AH=06h / 07h: scroll the rectangle up / down by `lines` (0: blank it) in the active page, new
// lines blank in `fill_attr`. Corners beyond the screen are clipped to it.
void biosScrollUp(uint8_t lines, uint8_t fill_attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
void biosScrollDown(uint8_t lines, uint8_t fill_attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);

// AH=08h: character (low byte) and attribute (high byte) at the cursor of a page.
uint16_t biosReadCell(uint8_t page);

// AH=0Eh: teletype output: bell rings the host, CR, LF and BS move the cursor, other characters are
// written at the cursor (attribute kept) and advance it, scrolling at the bottom.
void biosTeletype(uint8_t ch, uint8_t page);

struct BiosVideoState {
  uint8_t mode = 0;     // AL
  uint8_t columns = 0;  // AH
  uint8_t page = 0;     // BH
};
// AH=0Fh: current video state.
BiosVideoState biosGetVideoState();

// AX=1001h: border (overscan) colour.
void biosSetBorderColour(uint8_t colour);
// AX=1112h, BL=0: load the ROM 8x8 character set into block 0: 43 rows on an EGA, 50 on a VGA.
// Does nothing on an adapter without it.
void biosLoad8x8CharSet();
// AH=12h with BL=10h: EGA information. Returns BL: unchanged (10h) when there is no EGA BIOS,
// otherwise the memory size code.
uint8_t biosEgaInformation(uint8_t bl);
// AX=1A00h: display combination. Returns AL: 1Ah when the service exists (a VGA or MCGA BIOS).
uint8_t biosDisplayCombination();

// Port I/O the program performs: CRT controller index/data (3D4h/3B4h, word writes) and the status
// register 3DAh, whose bit 3 (vertical retrace) toggles on every read so polling loops end.
void outPortWord(uint16_t port, uint16_t value);
uint8_t inPort(uint16_t port);
// Power-on state of the adapter's registers: CRT controller, status toggle and border colour.
void videoHardwareReset();
// Last value written to a CRT controller register (0-31), for tests.
uint8_t crtcRegister(uint8_t index);
