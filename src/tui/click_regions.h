// What the pointer means to the screen that waits: screens register rectangles of text cells and
// the key a click or wheel notch there stands for; readKey turns pointer events into those keys.
// Owns the region stack and the last click. Beyond the regions, the right button and a click
// outside the top window are Esc: the pointer only ever does what a key already does.
#pragma once

#include <cstdint>

#include "tui/keyboard.h"

// A click on a region that needs the place, not just a key (a form's field, a cell of a grid, the
// graph's plot area): the screen reads lastClick(). No key of the keyboard gives it (scan code FFh).
inline constexpr KeyCode kKeyPointer = -255;
// "No key": a region that does not answer a click, or one wheel direction.
inline constexpr KeyCode kNoKey = INT16_MIN;

// Corners that take in every cell of any text mode.
inline constexpr int16_t kScreenEdge = 255;

// The click that gave kKeyPointer.
struct PointerClick {
  int16_t region = -1;  // id from addClickRegion of the region hit; -1 before the first click
  int16_t column = 0;   // text cell, absolute 1-based
  int16_t row = 0;
  int16_t xPx = 0;      // graphics pixel while a graphics mode shows, else 0
  int16_t yPx = 0;
};

// Adds a region of the top window (the window stack's count now): absolute 1-based cells, corners
// included. `click` is the key of a left press (or a tap) on it, `wheelUp`/`wheelDown` those of
// the wheel's notches over it, each kNoKey for none. Regions added later cover earlier ones; only
// those of the top window answer, so a window opened over a screen takes every click first.
// Returns the region's id (its place in the stack), -1 when the stack is full (the click does
// nothing then, as before the pointer existed).
int16_t addClickRegion(int16_t left, int16_t top, int16_t right, int16_t bottom, KeyCode click,
                       KeyCode wheelUp = kNoKey, KeyCode wheelDown = kNoKey);
// The stack's height now, for dropClickRegions when the screen's wait ends.
int16_t clickRegionMark();
// Removes the regions added since `mark`. closeWindow removes those of the window it closes.
void dropClickRegions(int16_t mark);
// Removes the regions of windows above `windows` (the count of those still open).
void dropWindowClickRegions(int16_t windows);

const PointerClick& lastClick();

// The last left press, once more, to the screen that waits next in the same window, before any
// other event: a form that moved to the clicked field lets the field's editor answer the same
// click (the cursor under it, a choice stepped). Only a region answers it; a press that hits none
// is dropped, never Esc. Dropping regions forgets it.
void repeatLastClick();

// Takes pointer events until one means a key here and returns true with that key, or the queue
// is empty (false). A key found but not yet read is held for the next call. Moves, releases, the
// middle button and clicks that mean nothing are dropped. Never waits. readKey calls it; a screen
// that polls (the graph cursor) asks clickKeyWaiting first.
bool takeClickKey(KeyCode* key);
// True when a pointer event that means a key here waits (held for takeClickKey). Never waits.
bool clickKeyWaiting();

// No regions, no held key, no last click.
void resetClickRegions();
