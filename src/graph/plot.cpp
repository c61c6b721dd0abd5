// The graph screen's picture, in its fixed drawing order.
#include "graph/plot.h"

#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/axes.h"
#include "graph/curves.h"
#include "graph/graph_state.h"
#include "graph/graphics_mode.h"
#include "graph/sample.h"
#include "platform/graphics/graphics.h"

namespace {

// Text and frame are placed in absolute screen pixels, axes and curves inside a viewport on the
// plot area. The coordinates come from computeGraphLayout, which measures the letter A and so
// needs font 0 set first. The curves report back through leftWindowNotice, cleared before drawing
// and read at the end.
constexpr uint8_t kElementOf = 238;  // ε in code page 865, read as "element of"

void drawLegend() {
  const GraphState& g = graphState;
  setcolor(standardSetup.cursorColour);
  // plotTop is lineHeight + 10, so the legend starts at screen row 0.
  moveto(g.plotLeft, g.plotTop - g.lineHeight - 10);
  bool first = true;
  for (int i = 0; i < kFunctionCount; ++i) {
    if (!functionOnGraph(i)) continue;
    if (!first) graphPrintf(", ");
    graphPrintf("%c(x)=%s", 'a' + i, functionTable.functions[i].text);
    first = false;
  }
}

void drawBottomLines(const FunctionDef& main) {
  const GraphState& g = graphState;
  // With getmaxy() 479 and lineHeight 8, plotBottom is 437 and the three lines start at rows 447,
  // 463 and 471.
  moveto(g.plotLeft, g.plotBottom + 10);
  graphPrintf("Ant. X-verdier: %d", main.computations);
  moveto(g.plotLeft, g.plotBottom + 2 * g.lineHeight + 10);
  graphPrintf("X %c [ %0.10g, %0.10g ]", kElementOf, main.xFrom, main.xTo);
  moveto(g.plotLeft, g.plotBottom + 3 * g.lineHeight + 10);
  graphPrintf("Y %c [ %0.10g, %0.10g ]", kElementOf, main.yFrom, main.yTo);
}

void drawFunctions() {
  for (int i = 0; i < kFunctionCount; ++i) {
    if (!functionOnGraph(i)) continue;
    const FunctionDef& f = functionTable.functions[i];
    setcolor(f.colour);
    drawCurve(i);
    if (f.showInverse) drawInverse(i);
  }
}

}  // namespace

bool functionOnGraph(int function) {
  return functionTable.functions[function].text[0] != '\0' &&
         (functionTable.shown[function] != 0 || function == mainFunctionIndex());
}

void drawGraphPicture() {
  GraphState& g = graphState;
  const FunctionDef& main = functionTable.functions[mainFunctionIndex()];
  settextstyle(FontDefault, kHorizontalDir, 1);
  checkGraphicsResult();
  computeGraphLayout();
  g.leftWindowNotice = 0;
  drawLegend();
  drawBottomLines(main);
  setcolor(standardSetup.frameColour);
  // One pixel outside the plot area, so clipped curves cannot overwrite the frame.
  rectangle(g.plotLeft - 1, g.plotTop - 1, g.plotRight + 1, g.plotBottom + 1);
  if (g.plottable) {
    // From here coordinates count from the plot area's corner, as mapX and mapY return them; the
    // final 1 turns clipping on.
    setviewport(g.plotLeft, g.plotTop, g.plotRight, g.plotBottom, 1);
    setcolor(standardSetup.axesColour);
    settextstyle(FontSmall, kHorizontalDir, 3);
    checkGraphicsResult();
    drawCoordinateSystem(main);
    setCallAllowance(kGraphCallAllowance);
    drawFunctions();
    setCallAllowance(-1);
  }
  // Brings back the full-screen viewport for the notice and the cursor, but also resets fill, font
  // and colour, hence the calls that follow.
  resetGraphicsState();
  setfillstyle(kSolidFill, standardSetup.backgroundColour);
  settextstyle(FontDefault, kHorizontalDir, 1);
  checkGraphicsResult();
  setcolor(main.colour);
  if (g.leftWindowNotice) {
    const char* notice = "Graf utenfor koordinatsystem";
    moveto(g.plotRight - textwidth(notice), g.plotBottom + 10);
    graphPrintf("%s", notice);
  }
}
