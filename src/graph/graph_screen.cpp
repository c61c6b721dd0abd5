// The graph screen: graphics on, the picture, the cursor, graphics off.
#include "graph/graph_screen.h"

#include "graph/curves.h"
#include "graph/graph_cursor.h"
#include "graph/graph_state.h"
#include "graph/graphics_mode.h"
#include "graph/plot.h"

void showGraphScreen() {
  enterGraphicsMode();
  checkGraphicsResult();
  drawGraphPicture();
  runGraphCursor();
  leaveGraphicsMode();
}

void resetGraphModule() {
  resetGraphicsModeState();
  resetGraphState();
  resetGraphCursor();
  resetCurveBuffers();
}
