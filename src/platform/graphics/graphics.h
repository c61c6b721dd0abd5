// The graphics library of the virtual PC: drivers and modes for every adapter, the drawing and
// text operations the graph screen uses, and their error codes. It draws into graphicsScreen()
// (platform/machine.h) and switches modes through the video BIOS; it owns no host code.
// Coordinates are viewport-relative pixels, colours the PC colour numbers 0 to 15.
//
// Every mode stores the colour number drawn, so getpixel gives back exactly what was put, also on
// modes that show fewer colours; only the mode's rgb table differs. Sixteen-colour modes show the
// standard PC palette. Two-colour modes (EGA mono, MCGA, CGA, Hercules) show 0 as black and every
// other number as white. The four-colour mode (EGA64 640x350) shows 0 as black, blue, green, cyan
// and their light forms as light cyan, red, magenta, brown and their light forms as light magenta,
// and the greys, yellow and white as white.
#pragma once

#include <cstdint>

// ---- driver codes: what detectgraph reports and initgraph takes ------------------------------

enum GraphDriverCode : int16_t {
  DriverDetect = 0,  // initgraph: detect the adapter and use its best mode
  DriverCga = 1,
  DriverMcga = 2,
  DriverEga = 3,
  DriverEga64 = 4,
  DriverEgaMono = 5,
  DriverIbm8514 = 6,  // detected, but no driver for it is linked in
  DriverHercMono = 7,
  DriverAtt400 = 8,   // detected, but no driver for it is linked in
  DriverVga = 9,
  DriverPc3270 = 10,  // detected, but no driver for it is linked in
};

// Graphics modes per driver (the number initgraph and setgraphmode take).
enum GraphModeCode : int16_t {
  ModeCgaHi = 4,       // CGA 640x200, 2 colours
  ModeMcgaMed = 4,     // MCGA 640x200, 2 colours
  ModeMcgaHi = 5,      // MCGA 640x480, 2 colours
  ModeEgaLo = 0,       // EGA 640x200, 16 colours
  ModeEgaHi = 1,       // EGA 640x350, 16 colours
  ModeEga64Lo = 0,     // EGA64 640x200, 16 colours
  ModeEga64Hi = 1,     // EGA64 640x350, 4 colours
  ModeEgaMonoHi = 3,   // EGA mono 640x350, 2 colours
  ModeHercMonoHi = 0,  // Hercules 720x348, 2 colours
  ModeVgaLo = 0,       // VGA 640x200, 16 colours
  ModeVgaMed = 1,      // VGA 640x350, 16 colours
  ModeVgaHi = 2,       // VGA 640x480, 16 colours
};

// ---- results: graphresult and the negative returns of the registration calls ----------------

enum GraphResultCode : int16_t {
  GraphOk = 0,
  GraphNotInitialised = -1,    // an operation that needs initgraph came before it or after closegraph
  GraphNoAdapter = -2,         // detection found no graphics adapter
  GraphDriverMissing = -3,     // the driver for this code was not registered (its "file" is missing)
  GraphInvalidDriver = -4,     // a driver code outside the known ones
  GraphWrongAdapter = -5,      // the driver code names an adapter this machine does not have
  GraphInvalidMode = -6,       // the mode is not one of the driver's modes
  GraphFontMissing = -7,       // the stroked font was not registered
  GraphInvalidFont = -8,       // a font number without a font
  GraphFontDataMissing = -9,   // the 8x8 font data could not be read at initgraph
  GraphInvalidImage = -10,     // registerbgidriver/registerbgifont got something that is not ours
  GraphInvalidTextStyle = -11, // a text direction other than horizontal
  GraphInvalidArgument = -12,  // a viewport outside the screen or an unknown fill pattern
};

// ---- fonts, directions, fill patterns ----------------------------------------------------------

enum GraphFontCode : int16_t {
  FontDefault = 0,  // the 8x8 bitmap font of code page 865
  FontSmall = 2,    // the small stroked font (must be registered)
};
inline constexpr int16_t kHorizontalDir = 0;
inline constexpr int16_t kEmptyFill = 0;  // fills with colour 0
inline constexpr int16_t kSolidFill = 1;
inline constexpr int16_t kMaxColour = 15;  // default drawing and fill colour

// ---- linked-in driver and font images ------------------------------------------------------------

// Drivers and the stroked font are part of the program; these tokens stand for their images.
// initgraph refuses a driver code whose image was not registered, exactly as if its file were
// missing; settextstyle refuses font 2 until kSmallFont is registered.
struct GraphDriverImage {
  const char* name = "";     // "HERC", "CGA", "EGAVGA"
  int16_t drivers[4] = {};   // driver codes it serves; 0 ends the list
};
struct GraphFontImage {
  const char* name = "";  // "SMALL"
  int16_t font = 0;       // the font number it provides
};
extern const GraphDriverImage kHercDriver;    // Hercules
extern const GraphDriverImage kCgaDriver;     // CGA and MCGA
extern const GraphDriverImage kEgaVgaDriver;  // EGA, EGA64, EGA mono and VGA
extern const GraphFontImage kSmallFont;

// ---- set-up and modes -----------------------------------------------------------------------------

// The machine's adapter: its driver code and best mode. With no adapter, *driver is set to
// GraphNoAdapter and graphresult reports it; 8514, AT&T and 3270 give their codes without error.
void detectgraph(int16_t* driver, int16_t* mode);
// The last error code, 0 when none; reading it clears it.
int16_t graphresult();
// Our English text for a result code (static storage, valid until the next call).
const char* grapherrormsg(int16_t code);
// Registers a linked-in image. Returns 0 or a negative GraphResultCode (also kept for graphresult).
int16_t registerbgidriver(const GraphDriverImage* image);
int16_t registerbgifont(const GraphFontImage* image);
// Switches into graphics with all defaults, the screen cleared to colour 0. *driver may be
// DriverDetect. The path is accepted and ignored: no driver file is ever read. On failure
// graphresult gives the code, *driver is set to it too, and the screen stays as it was.
void initgraph(int16_t* driver, int16_t* mode, const char* path);
// Back into graphics after restorecrtmode (or another mode of the same driver): screen cleared,
// defaults restored.
void setgraphmode(int16_t mode);
// Back to the text mode that was set before initgraph (43/50 rows included), with the text
// screen cleared as a BIOS mode set leaves it.
void restorecrtmode();
// Releases the graphics system; returns to text mode first if graphics is shown. Registrations
// stay, so initgraph may be called again. Does nothing, and reports nothing, before initgraph.
void closegraph();
// The library as a program finds it at start: nothing registered, not initialised, no error kept
// (for tests that run many cases in one process; a machine power-on alone keeps registrations).
void graphicsLibraryReset();
// Full-screen viewport with clipping, position (0, 0), colour 15, solid fill in 15, font 0
// horizontal at size 1.
void graphdefaults();
int getmaxx();  // width - 1 of the current mode (0 before initgraph)
int getmaxy();  // height - 1 of the current mode (0 before initgraph)

// ---- drawing ---------------------------------------------------------------------------------------

void setcolor(int colour);                // 0 to 15 (higher bits are ignored)
void setfillstyle(int pattern, int colour);
void bar(int left, int top, int right, int bottom);        // filled, no outline, corners in any order
void rectangle(int left, int top, int right, int bottom);  // outline in the current colour
void line(int x1, int y1, int x2, int y2);                 // both ends included; position unchanged
void lineto(int x, int y);                                 // from the position, which moves to (x, y)
void moveto(int x, int y);
void putpixel(int x, int y, int colour);
// The colour number put there; 0 outside the screen, which is paper only when the paper is colour
// 0, so a reader that must treat rows below the screen as paper tests the row itself.
int getpixel(int x, int y);
// Later coordinates are relative to (left, top); with clip != 0 drawing stays inside the box.
// A box outside the screen or turned inside out is refused (GraphInvalidArgument), the viewport
// kept. Moves the position to (0, 0).
void setviewport(int left, int top, int right, int bottom, int clip);

// ---- text ----------------------------------------------------------------------------------------

// Font 0 or 2, direction 0, size 1 to 10 (others are taken as the nearest). A refused style
// leaves the previous one in force.
void settextstyle(int font, int direction, int size);
int textheight(const char* text);  // pixels, in the current style
int textwidth(const char* text);
// Code page 865 text with its top-left corner at the position, which then moves right by the
// text's width. Pixels outside the clip box are cut off one by one.
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);  // position unchanged
