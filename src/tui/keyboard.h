// Keyboard input and hot keys: readKey waits for a key from the keyboard BIOS, turns it into a
// KeyCode and runs the handler bound to a function key first; an optional idle hook runs while no
// key is waiting. Owns the ten-entry hot-key table and the idle hook.
#pragma once

#include <cstdint>

// The character code of a key that has one (1..255), otherwise minus its BIOS scan code;
// Ctrl-Break gives 0.
using KeyCode = int16_t;

inline constexpr KeyCode kKeyCtrlBreak = 0;
inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyTab = 9;
inline constexpr KeyCode kKeyReturn = 13;
inline constexpr KeyCode kKeyCtrlY = 25;
inline constexpr KeyCode kKeyEsc = 27;
inline constexpr KeyCode kKeyF1 = -59;
inline constexpr KeyCode kKeyF2 = -60;
inline constexpr KeyCode kKeyF3 = -61;
inline constexpr KeyCode kKeyF4 = -62;
inline constexpr KeyCode kKeyF5 = -63;
inline constexpr KeyCode kKeyF6 = -64;
inline constexpr KeyCode kKeyF7 = -65;
inline constexpr KeyCode kKeyF8 = -66;
inline constexpr KeyCode kKeyF9 = -67;
inline constexpr KeyCode kKeyF10 = -68;
inline constexpr KeyCode kKeyHome = -71;
inline constexpr KeyCode kKeyUp = -72;
inline constexpr KeyCode kKeyPgUp = -73;
inline constexpr KeyCode kKeyLeft = -75;
inline constexpr KeyCode kKeyRight = -77;
inline constexpr KeyCode kKeyEnd = -79;
inline constexpr KeyCode kKeyDown = -80;
inline constexpr KeyCode kKeyPgDn = -81;
inline constexpr KeyCode kKeyIns = -82;
inline constexpr KeyCode kKeyDel = -83;
inline constexpr KeyCode kKeyShiftF1 = -84;  // Shift-F1..F10: -84..-93; never a hot key

// The function key Fn (1..10) as a KeyCode.
constexpr KeyCode functionKeyCode(int n) { return static_cast<KeyCode>(kKeyF1 - (n - 1)); }

// A hot-key handler or idle hook: no arguments, no result.
using KeyHandler = void (*)();

// Number of hot keys: F1 to F10.
inline constexpr int kHotKeyCount = 10;

// Waits for a key (DOS idle call and idle hook while none is waiting), runs the handler of an
// enabled hot key F1..F10, clears the Ctrl-Break flag and returns the key, hot keys included.
// A pointer event that means a key on the waiting screen (click_regions.h) also ends the wait and
// gives that key; it runs no hot key.
KeyCode readKey();

// Binds F<number> (1..10) to `handler` and enables it. Other numbers are ignored; a null handler
// disables the entry.
void setHotKey(int16_t number, KeyHandler handler);
// Disables F<number>; the handler stays stored but is not called. Other numbers are ignored.
void clearHotKey(int16_t number);
// Stores and enables the idle hook (null disables it).
void setIdleHook(KeyHandler handler);
void clearIdleHook();

// Every hot key and the idle hook unbound, as at start.
void resetKeyboard();
