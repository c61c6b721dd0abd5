// Graphics start and stop: for now the error stop that start-up needs; switching into the graph
// screen and back joins it with the graph screen.
#include "graph/graphics_mode.h"

#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "tui/console.h"
#include "tui/screen.h"

int16_t graphicsInitialised = 0;

void checkGraphicsResult() {
  const int16_t code = graphresult();
  if (code == 0) return;
  closegraph();
  conClearWindow();
  conPrintf("%s avbrutt. --> %s\r\n\n", "KURVANA", grapherrormsg(code));
  cursorShow();
  dosExit(255);
}
