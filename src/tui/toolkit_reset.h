// One call that puts the whole text toolkit back to its start state: after a machine power-on, so
// that nothing of one run (a window, a hot key, a form, the insert mode) leaks into the next.
#pragma once

// Forgets open windows (freeing their saved cells), unbinds hot keys and the idle hook, resets the
// cursor, reverse and direct-video flags, the line editor's mode and status settings and the form
// table, switches and callbacks, the working text mode and its hot-key binder, and initialises
// the console from the machine as it is now.
void resetToolkit();
