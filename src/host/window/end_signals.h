// Ending signals in the window host: SIGHUP, SIGTERM and SIGINT (the desktop session ends, `kill`,
// Ctrl-C in the terminal the window was started from). With unsaved work to rescue
// (platform/end_request.h) the signal is only recorded and the window's event loop woken, so the
// host can run the program's last save at its next wait and then end of that same signal;
// without, or should the program not reach a wait within the grace time, the process ends of the
// signal at once, as it would have without a handler.
#pragma once

// Installs the handlers (signals the parent set to be ignored stay ignored) and starts the helper
// thread that calls `wake` (never from inside a signal handler) once a signal is recorded. Once
// per process; later calls change nothing.
void installEndSignals(void (*wake)());

// The recorded signal waiting for the last save, 0 when none; returns only once the helper's
// wake-up is delivered, so the caller may shut SDL down.
int pendingEndSignal();

// Ends the process of `sig` with its default action, so the parent sees the real cause.
[[noreturn]] void endOfSignal(int sig);
