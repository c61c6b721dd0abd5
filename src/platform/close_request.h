// The user's request to switch the machine off from outside (a window host's close button). It is
// held here, never acted on by the host, until the program reaches the one place where it can end
// the normal way: the main menu's key wait, which then leaves as its own "leave" entry does, so
// unsaved functions get the same offer as on any other way out.
#pragma once

// Host side: the user asked to close. Repeated requests are one request.
void requestClose();
// Whether a request is held and not yet taken by the program.
bool closeRequested();

// Program side, at its key wait where ending is allowed: waits (DOS idle) until a key is waiting
// or a close is requested. True: a close request was waiting and is taken (no longer held);
// false: a key is waiting, for the program to read as usual. Keys come first.
bool waitKeyOrCloseRequest();

// Drops a held request; the machine's power-on calls it, tests between cases.
void closeRequestReset();
