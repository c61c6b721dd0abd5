// Graphics start and stop for the graph screen, and the error stop that every graphics call site
// shares.
#include "graph/graphics_mode.h"

#include "functions/function_table.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/video_bios.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/text_mode.h"
#include "tui/window.h"

// Entering saves the text screen in a full-screen window, and leaving closes it once text mode is
// back, so the two calls must pair up. The flag limits initgraph to the first entry; later ones
// use setgraphmode. A library error ends the program.
int16_t graphicsInitialised = 0;

void checkGraphicsResult() {
  // Reading the result also resets it in the library, so the code is kept for the message.
  const int16_t code = graphresult();
  if (code == 0) return;
  closegraph();
  conClearWindow();
  conPrintf("%s avbrutt. --> %s\r\n\n", "KURVANA", grapherrormsg(code));
  cursorShow();
  dosExit(255);
}

void resetGraphicsState() {
  graphdefaults();
  biosSetBorderColour(static_cast<uint8_t>(standardSetup.backgroundColour & 0x0F));
}

void enterGraphicsMode() {
  for (int16_t n = 1; n <= kHotKeyCount; ++n) clearHotKey(n);
  setWindowZoom(0);
  openWindow(1, 1, screenColumns(), screenRows(), 0, 0, "", kFrameNone);
  setWindowZoom(1);
  if (graphicsInitialised == 0) {
    registerbgidriver(&kHercDriver);
    registerbgidriver(&kCgaDriver);
    registerbgidriver(&kEgaVgaDriver);
    registerbgifont(&kSmallFont);
    // initgraph takes addresses and may write through them; the copies keep standardSetup
    // unchanged.
    int16_t driver = standardSetup.graphDriver;
    int16_t mode = standardSetup.graphMode;
    initgraph(&driver, &mode, "");
    checkGraphicsResult();
    graphicsInitialised = 1;
  } else {
    setgraphmode(standardSetup.graphMode);
    checkGraphicsResult();
  }
  setfillstyle(kSolidFill, standardSetup.backgroundColour);
  bar(0, 0, getmaxx(), getmaxy());
  // graphdefaults also resets the fill style, so the bar has to be painted first.
  resetGraphicsState();
}

void leaveGraphicsMode() {
  restorecrtmode();
  conSetMode(workingTextMode);
  biosSetBorderColour(0);
  closeWindow();
  bindTextModeHotKeys();
}

void resetGraphicsModeState() { graphicsInitialised = 0; }
