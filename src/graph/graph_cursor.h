// The coordinate cursor of the graph screen: a blinking cross on the main function's curve with
// the X/Y readout, moved from sample to sample by Left and Right; N, E and S jump to the next zero,
// extreme or intersection in the direction of the last arrow, named on the free row under the
// plot; D prints the screen; Esc and Return end it.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

struct GraphCursor {
  double cursorX = 0;     // X under the cursor
  double cursorY = 0;     // the main function's value there
  int16_t cursorCol = 0;  // pixel position relative to the plot area
  int16_t cursorRow = -1; // < 0: no valid point
  double cursorStep = 0;  // the sampling step of the curves
  KeyCode pendingKey = 0; // read at the end of the previous pass, 0 when none
  uint8_t savedVertical[15] = {};    // pixels under the cross's arms, top to bottom
  uint8_t savedHorizontal[15] = {};  // and left to right
  int8_t direction = 1;    // of the last arrow: +1 Right (adding the step), -1 Left
  bool atPoint = false;    // on a point of interest rather than a sample
  double pointSample = 0;  // then the sample nearest it, where the arrows step on from
  bool labelShown = false; // the name of the point (or that there is none) is on the screen
};

extern GraphCursor graphCursor;

// Runs the cursor on the drawn graph screen until Esc or Return; the cross is gone at the end.
// The pointer: a click or tap in the plot area moves the cursor, as the arrows would, to the valid
// sample they reach nearest the X under it; the wheel is Left (up) and Right (down); the right
// button is Esc.
void runGraphCursor();

// Back to the record's defaults. For tests.
void resetGraphCursor();
