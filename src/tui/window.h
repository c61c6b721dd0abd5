// Windows: the stack of up to ten text windows, each saving the cells it covers (shadow included)
// and the console state from before its opening; frames, centred titles, drop shadows and the
// growing-frame opening animation. Closing gives everything back in reverse order of opening.
#pragma once

#include <cstdint>

// One entry of the window stack: what the opening changed.
struct TextWindow {
  int16_t left = 0;                // the window's outer corners, frame included, absolute 1-based
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  uint16_t* savedCells = nullptr;  // heap block, in conSaveRect order
  int16_t savedLeft = 0;           // saved rectangle, absolute 1-based; right and bottom include
  int16_t savedTop = 0;            // the shadow columns and row that were saved
  int16_t savedRight = 0;
  int16_t savedBottom = 0;
  int16_t prevLeft = 0;            // console window before the opening, absolute 1-based
  int16_t prevTop = 0;
  int16_t prevRight = 0;
  int16_t prevBottom = 0;
  int16_t prevX = 0;               // cursor before the opening, relative to that window
  int16_t prevY = 0;
  int16_t prevAttr = 0;            // console attribute before the opening
  int16_t prevCursorShown = 0;     // cursorShown() before the opening
  int16_t prevReverse = 0;         // reverseState() before the opening
};

inline constexpr int kMaxWindows = 10;

// Frame styles.
inline constexpr int16_t kFrameNone = 0;
inline constexpr int16_t kFrameSingle = 1;
inline constexpr int16_t kFrameDouble = 2;

// Opens a window with outer corners (left, top)-(right, bottom), absolute 1-based, frame included.
// Returns 1 when open, 0 when refused (too small for its frame, ten already open, unknown style,
// not on the screen, no memory); a refused opening changes nothing and must not be closed.
// `title` (may be null) is centred on the top frame row and cut to the space between the corners;
// every byte shows as its glyph (a CR, LF or BS in it moves nothing).
int16_t openWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t textAttr,
                   uint8_t frameAttr, const char* title, int16_t style);
// Closes the most recently opened window, with the click regions its screens added; nothing when
// none is open.
void closeWindow();
// Blanks the rectangle in `fillAttr` and draws the frame of `style` (with the shadow when the
// shadow switch is on) in `frameAttr`. A rectangle one row high is drawn as a horizontal line, one
// column wide as a vertical line.
void drawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fillAttr,
               uint8_t frameAttr, int16_t style);
// Switches, 0 or 1; both start at 1.
void setWindowZoom(int16_t on);
void setWindowShadow(int16_t on);

// Windows open now (0..kMaxWindows), and the top entry (null when none is open).
int16_t openWindowCount();
const TextWindow* topWindow();

// Forgets every open window without restoring what it covered (the saved cells are freed) and
// sets zoom and shadow on again: the start state, for a machine that is powered on afresh.
void resetWindows();
