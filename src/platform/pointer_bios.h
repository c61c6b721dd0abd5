// The pointer of the virtual PC, as PCs had a mouse driver beside the keyboard BIOS: hosts put
// pointer events in (mouse, pen or touch, in whatever terms their screen has), the program takes
// them out with the position in the current mode's text cells and graphics pixels. The program's
// screens answer it only with what a key already does there.
#pragma once

#include <cstdint>

enum class PointerAction : uint8_t {
  Move,       // the pointer moved (with or without a button held)
  Press,      // `button` went down
  Release,    // `button` came up
  WheelUp,    // one notch away from the user
  WheelDown,  // one notch towards the user
};

enum class PointerButton : uint8_t { None, Left, Right, Middle };

struct PointerEvent {
  PointerAction action = PointerAction::Move;
  PointerButton button = PointerButton::None;
  bool touch = false;  // from a finger or pen rather than a mouse
  int column = 1;      // the text cell under it, 1-based, of the current text mode's columns
  int row = 1;         // 1-based, of the text mode's rows (25, 43 or 50)
  int x_px = 0;        // the graphics pixel under it while a graphics mode shows, else 0
  int y_px = 0;
};

// Room in the queue. Moves never crowd out a press, a release or a wheel notch: a move replaces
// the move before it when nothing came between, and a full queue first gives up its oldest move.
// Only a queue full of presses, releases and notches the program has not taken drops the newest.
inline constexpr int kPointerQueueCapacity = 64;

// Host side: an event at a place on the PC's screen given as fractions of its width and height
// (0 <= fx < 1 left to right, 0 <= fy < 1 top to bottom; values outside are held to the edges),
// so each host maps only its own picture onto the PC screen. The platform works out the cell and
// pixel of the mode showing now. False when the event was dropped.
bool pushPointerAt(PointerAction action, PointerButton button, double fx, double fy, bool touch = false);

// Program side: true when an event is waiting. Never waits.
bool pointerWaiting();
// Takes the oldest event; an empty queue gives a Move at the last known place.
PointerEvent takePointer();

// Events the queue has taken in since power-on (dropped ones not counted). A host's wait ends
// when this changes, so an event that arrives ends a pause, while one left unread by a screen
// that does not answer the pointer holds up none of the waits after it.
uint32_t pointerArrivals();

int pointerQueueLength();
void clearPointerQueue();
