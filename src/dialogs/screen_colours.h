// The colour scheme shared by every text screen, the desktop behind the windows and the status
// line that shows the main function on the top screen row.
#pragma once

#include <cstdint>

// Ten text attributes (background x 16 + foreground, bit 7 blink), chosen from the text mode by
// paintDesktop. Undefined before the first paintDesktop.
struct ScreenColours {
  int16_t helpFrame = 0;    // frame, title and headings of the help, function-list and about windows
  int16_t helpText = 0;     // text inside those windows
  int16_t errorFrame = 0;   // frame and title of the error window
  int16_t errorText = 0;    // text inside the error window
  int16_t dialogFrame = 0;  // frame and title of dialogs, prompts and pickers
  int16_t dialogText = 0;   // text inside them
  int16_t menuBar = 0;      // highlight bar of the main menu
  int16_t menuFrame = 0;    // frame and title of the main menu
  int16_t menuText = 0;     // items of the main menu
  int16_t desktop = 0;      // desktop pattern and status line
};

extern ScreenColours screenColours;

// Chooses the colours for the current text mode, fills the screen with the shade pattern and draws
// the status line; leaves the cursor at column 1, row 1.
void paintDesktop();

// Redraws the status line " a(x) = text" alone. Leaves the whole screen as the console window.
void drawStatusLine();
