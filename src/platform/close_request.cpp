// The held close request: one flag the host sets and the program's main menu takes.
#include "platform/close_request.h"

#include "platform/dos.h"
#include "platform/keyboard_bios.h"

namespace {

bool g_close_requested = false;

}  // namespace

void requestClose() { g_close_requested = true; }
bool closeRequested() { return g_close_requested; }

bool waitKeyOrCloseRequest() {
  // The host's idle call returns after each event it handles, a close request included, so the
  // flag is seen as soon as it is set.
  while (!biosKeyWaiting() && !g_close_requested) dosIdle();
  if (biosKeyWaiting()) return false;
  g_close_requested = false;
  return true;
}

void closeRequestReset() { g_close_requested = false; }
