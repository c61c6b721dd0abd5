// The four fixed message windows: the error window, help (F1), the list of functions (F3) and the
// about window (F10, also shown once when the main menu starts).
#pragma once

#include <cstdint>

// One-line error window " <text>. Trykk ESC"; waits for Esc, ignoring every other key (hot keys
// still run their handlers inside the key read).
void showError(const char* text);
// The message of a compile status; nothing for 0.
void showCompileError(int16_t status);

// Hot-key windows. Each keeps a busy flag and returns at once when called again while it is open.
// All four return at once, showing nothing, when their window cannot be opened (ten windows open
// already, or no memory for the cells beneath).
void showHelp();
void showFunctionList();
void showAbout();
// Clears the four busy flags, as at start (for tests that run many cases in one process).
void resetMessages();
