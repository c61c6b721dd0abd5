// The program's last word when it is ended from outside (the terminal closes, SIGTERM): the
// program registers a handler, and the host, which only records the signal in its signal handler,
// calls it later from its idle or delay path, where the program is waiting and its state is whole.
// So no host includes program code, and nothing of the program runs inside a signal handler.
#pragma once

#include <string>

// Saves what must not be lost and returns one line for standard error (UTF-8, no line feed), or
// an empty text when there was nothing to save.
using EndRequestHandler = std::string (*)();

// Program side: installs the handler; nullptr removes it.
void setEndRequestHandler(EndRequestHandler handler);

// Host side. Async-signal-safe: whether a handler is installed, so that a signal handler can
// decide between recording the request and ending at once.
bool endRequestHandlerSet();
// Runs the handler, at most once per run: a second call, from any thread, waits until the first
// has finished and returns an empty text (so a caller that ends the process next never cuts the
// save short). Never from a signal handler.
std::string runEndRequestHandler();
// Host side: the end was called off after the handler ran (the page stays open after its question
// before leaving), so the handler may run once more; it saves only what changed since.
void endRequestRearm();

// For tests: no handler, not yet run.
void endRequestReset();
