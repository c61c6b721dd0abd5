// The coordinate cursor: the start search, the blink passes with their pending key, the moves
// and the readout. Every search is bounded by the number of samples in the window, and ends where
// the step is lost in X's precision. A click in the plot area moves as the arrows would, to the
// sample they reach nearest the pointer's X. N, E and S put the cursor on a point of interest
// found beyond it, and name it on the free row under the plot.
#include "graph/graph_cursor.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/graph_state.h"
#include "graph/plot.h"
#include "graph/points_of_interest.h"
#include "graph/sample.h"
#include "graph/screen_dump.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/keyboard_bios.h"
#include "tui/click_regions.h"

GraphCursor graphCursor;

namespace {

constexpr int kArm = 7;              // pixels from the centre to each end of the cross
constexpr int kVisibleTicks = 50;    // 50 x 15 ms shown
constexpr int kHiddenTicks = 20;     // 20 x 15 ms hidden
constexpr uint32_t kTickMs = 15;

bool keyWaiting() { return biosKeyWaiting() || clickKeyWaiting(); }

bool isDumpKey(KeyCode key) { return key == 'd' || key == 'D'; }
bool isLeaveKey(KeyCode key) { return key == kKeyEsc || key == kKeyReturn; }
KeyCode upperLetter(KeyCode key) { return key >= 'a' && key <= 'z' ? static_cast<KeyCode>(key - 'a' + 'A') : key; }
bool isPointKey(KeyCode key) {
  const KeyCode k = upperLetter(key);
  return k == 'N' || k == 'E' || k == 'S';
}

// Tries X = graphCursor.cursorX; on success cursorRow >= 0 and cursorCol is set.
void findValidPoint() {
  GraphCursor& c = graphCursor;
  GraphState& g = graphState;
  g.outOfWindow = 0;
  const SampleValue s = evaluateSample(mainFunctionIndex(), c.cursorX);
  c.cursorY = s.value;
  c.cursorRow = mapY(s.value);
  if (g.outOfWindow || s.mathFault) c.cursorRow = -1;
  if (c.cursorRow >= 0) c.cursorCol = mapX(c.cursorX);  // a clamp here is of no account
}

long searchLimit() { return static_cast<long>(graphState.computations) + 3; }

// Steps X by `delta` until a valid point is found or X passes `limit`: while X <= limit for the
// start and the move right, X >= limit for the move left. The test does not follow the sign of
// `delta`: in a crossed window (from 10 to -10) the step is negative and the start search takes no
// step at all, as the comparisons give.
void search(double delta, double limit, bool up_to_limit) {
  GraphCursor& c = graphCursor;
  setCallAllowance(kGraphCallAllowance);
  for (long i = 0; i < searchLimit() && c.cursorRow < 0 && (up_to_limit ? c.cursorX <= limit : c.cursorX >= limit); ++i) {
    findValidPoint();
    if (c.cursorRow >= 0) break;
    const double next = c.cursorX + delta;
    if (next == c.cursorX) break;
    c.cursorX = next;
  }
  setCallAllowance(-1);
}

void move(bool right) {
  GraphCursor& c = graphCursor;
  const GraphCursor before = c;
  c.cursorRow = -1;
  const double delta = right ? c.cursorStep : -c.cursorStep;
  c.cursorX += delta;
  search(delta, right ? graphState.winXMax + c.cursorStep : graphState.winXMin, right);
  if (c.cursorRow < 0) {
    c.cursorCol = before.cursorCol;
    c.cursorRow = before.cursorRow;
    c.cursorX = before.cursorX;
    c.cursorY = before.cursorY;
  }
}

// Moves sample by sample as Left or Right would, towards `target`, and stops on the valid sample
// they reach nearest to it (of two as near, the first reached). Each step is a move of its own,
// so the searches, their bounds and the jumps over invalid samples are the arrows'.
void moveToward(double target) {
  GraphCursor& c = graphCursor;
  if (c.cursorRow < 0) return;  // no valid sample anywhere: the arrows find none either
  for (long i = 0; i < searchLimit(); ++i) {
    const double gap = target - c.cursorX;
    if (gap == 0) return;
    // Right adds the step, which is negative in a crossed window.
    const GraphCursor before = c;
    move((gap > 0) == (c.cursorStep > 0));
    if (c.cursorX == before.cursorX) return;  // no valid sample further that way
    const double after = target - c.cursorX;
    if (after != 0 && (after > 0) == (gap > 0)) continue;  // not there yet
    if (std::fabs(gap) <= std::fabs(after)) {
      c.cursorX = before.cursorX;
      c.cursorY = before.cursorY;
      c.cursorCol = before.cursorCol;
      c.cursorRow = before.cursorRow;
    }
    return;
  }
}

// The X under the middle of the clicked pixel, when it lies in the plot area.
bool clickedX(double* x) {
  const GraphState& g = graphState;
  const PointerClick& click = lastClick();
  if (click.xPx < g.plotLeft || click.xPx > g.plotRight || click.yPx < g.plotTop || click.yPx > g.plotBottom)
    return false;
  // mapX's inverse: column = trunc(xOrigin) + X * xScale.
  *x = (click.xPx - g.plotLeft + 0.5 - std::trunc(g.xOrigin)) / g.xScale;
  return true;
}

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

Box readoutBox() {
  const GraphState& g = graphState;
  Box b;
  b.left = g.plotLeft + 40 * g.charWidth;
  b.top = g.plotBottom + 2 * g.lineHeight + 10;
  b.right = b.left + 20 * g.charWidth;
  b.bottom = b.top + 2 * g.lineHeight;
  return b;
}

void writeReadout() {
  const Box b = readoutBox();
  moveto(b.left, b.top);
  graphPrintf("X= %0.10g", graphCursor.cursorX);
  moveto(b.left, b.top + graphState.lineHeight);
  graphPrintf("Y= %0.10g", graphCursor.cursorY);
}

void clearReadout() {
  const Box b = readoutBox();
  bar(b.left, b.top, b.right, b.bottom);
}

// The free row between "Ant. X-verdier" and the X range, from the readout's column on.
Box labelBox() {
  const GraphState& g = graphState;
  Box b;
  b.left = g.plotLeft + 40 * g.charWidth;
  b.top = g.plotBottom + g.lineHeight + 10;
  b.right = g.plotRight;
  b.bottom = b.top + g.lineHeight - 1;
  return b;
}

void clearLabel() {
  if (!graphCursor.labelShown) return;
  const Box b = labelBox();
  bar(b.left, b.top, b.right, b.bottom);
  graphCursor.labelShown = false;
}

void showLabel(const char* text) {
  clearLabel();
  const Box b = labelBox();
  moveto(b.left, b.top);
  graphPrintf("%s", text);
  graphCursor.labelShown = true;
}

// An arrow: from a point of interest the step starts at the sample nearest it; where there is no
// valid sample further that way the cursor stays on the point.
void arrow(bool right) {
  GraphCursor& c = graphCursor;
  c.direction = static_cast<int8_t>(right ? 1 : -1);
  const GraphCursor at_point = c;
  if (c.atPoint) c.cursorX = c.pointSample;
  move(right);
  if (at_point.atPoint && c.cursorX == at_point.pointSample) c = at_point;  // the move found nothing
  if (c.cursorX != at_point.cursorX || c.atPoint != at_point.atPoint) {
    c.atPoint = false;
    clearLabel();
  }
}

void clickTo(double target) {
  GraphCursor& c = graphCursor;
  const GraphCursor before = c;
  if (c.atPoint) {
    c.cursorX = c.pointSample;
    findValidPoint();
    if (c.cursorRow < 0) {  // the sample beside the point is no place to start from
      c = before;
      return;
    }
    c.atPoint = false;
  }
  moveToward(target);
  if (c.cursorX != before.cursorX || c.atPoint != before.atPoint) clearLabel();
}

// N, E or S: the next point of that kind beyond the cursor in the last arrow's direction, or the
// cursor stays and the label says there is none.
void jumpToPoint(KeyCode key) {
  GraphCursor& c = graphCursor;
  PointSearch s;
  s.function = s.mainFunction = mainFunctionIndex();
  bool valid = false;  // a window that is not (a crossed one) finds nothing, as the cursor has no point there
  s.window = mainFunctionWindow(&valid);
  s.fromSample = c.atPoint ? c.pointSample : c.cursorX;
  s.fromX = c.cursorX;
  s.direction = c.direction;
  FoundPoint p;
  const char* none = "Ingen flere nullpunkter";
  switch (upperLetter(key)) {
    case 'N': p = findNextZero(s); break;
    case 'E':
      p = findNextExtreme(s);
      none = "Ingen flere ekstremer";
      break;
    default: {
      std::vector<int> others;
      for (int i = 0; i < kFunctionCount; ++i)
        if (i != s.function && functionOnGraph(i)) others.push_back(i);
      none = others.empty() ? "Ingen andre funksjoner vist" : "Ingen flere skj\x91ringer";
      if (!others.empty()) p = findNextIntersection(s, others);
    }
  }
  if (!p.found) {
    showLabel(none);
    return;
  }
  c.cursorX = p.x;
  c.cursorY = p.y;
  graphState.outOfWindow = 0;
  c.cursorRow = mapY(p.y);
  c.cursorCol = mapX(p.x);
  c.atPoint = true;
  c.pointSample = p.nearestSample;
  char text[32] = {};
  switch (p.kind) {
    case PointKind::Zero: std::snprintf(text, sizeof text, "Nullpunkt"); break;
    case PointKind::Maximum: std::snprintf(text, sizeof text, "Maksimum"); break;
    case PointKind::Minimum: std::snprintf(text, sizeof text, "Minimum"); break;
    case PointKind::Intersection: std::snprintf(text, sizeof text, "Skj\x91ring med %c(x)", 'a' + p.other); break;
  }
  showLabel(text);
}

void drawCross(int x, int y) {
  GraphCursor& c = graphCursor;
  for (int i = 0; i < 2 * kArm + 1; ++i) {
    c.savedVertical[i] = static_cast<uint8_t>(getpixel(x, y - kArm + i));
    c.savedHorizontal[i] = static_cast<uint8_t>(getpixel(x - kArm + i, y));
  }
  line(x, y - kArm, x, y + kArm);
  line(x - kArm, y, x + kArm, y);
}

void eraseCross(int x, int y) {
  const GraphCursor& c = graphCursor;
  for (int i = 0; i < 2 * kArm + 1; ++i) putpixel(x, y - kArm + i, c.savedVertical[i]);
  for (int i = 0; i < 2 * kArm + 1; ++i) putpixel(x - kArm + i, y, c.savedHorizontal[i]);
}

// Up to `ticks` ticks of 15 ms while no key or click is waiting, as one pause: the host ends a
// pause as soon as input arrives, so the program wakes once a blink phase instead of once a tick.
// A pause that ended for anything else (a pointer move, a resize) goes on for the time left.
void waitTicks(int ticks) {
  const uint64_t phase_ms = static_cast<uint64_t>(ticks) * kTickMs;
  const uint64_t start_ms = timerMs();
  for (;;) {
    if (graphCursor.pendingKey != 0 || keyWaiting()) return;
    const uint64_t passed_ms = timerMs() - start_ms;
    if (passed_ms >= phase_ms) return;
    delayMs(static_cast<uint32_t>(phase_ms - passed_ms));
  }
}

// No curve to follow: only the dump and the ways out.
void runWithoutCursor() {
  for (;;) {
    const KeyCode key = readKey();
    if (isDumpKey(key)) printScreenDump();
    if (isLeaveKey(key)) return;
  }
}

}  // namespace

void runGraphCursor() {
  GraphCursor& c = graphCursor;
  const GraphState& g = graphState;
  setcolor(standardSetup.cursorColour);
  if (functionTable.functions[mainFunctionIndex()].text[0] == '\0' || !g.plottable) {
    runWithoutCursor();
    return;
  }
  c.cursorStep = g.xSampleStep;
  c.cursorX = g.winXMin;
  c.cursorY = 0;  // shown as it is when the search takes no step (a crossed X range)
  c.cursorRow = -1;
  c.direction = 1;
  c.atPoint = false;
  c.labelShown = false;
  search(c.cursorStep, g.winXMax, true);
  writeReadout();
  c.pendingKey = 0;
  // A click or tap anywhere is looked at (clickedX); the wheel steps as Left and Right.
  const int16_t mark = clickRegionMark();
  addClickRegion(1, 1, kScreenEdge, kScreenEdge, kKeyPointer, kKeyLeft, kKeyRight);
  for (;;) {
    // With no valid point anywhere the readout shows the last X tried and no cross is drawn.
    const bool cross = c.cursorRow >= 0;
    const int x = g.plotLeft + c.cursorCol;
    const int y = g.plotTop + c.cursorRow;
    if (cross) drawCross(x, y);
    waitTicks(kVisibleTicks);
    if (cross) eraseCross(x, y);
    waitTicks(kHiddenTicks);
    if (c.pendingKey != 0) {
      if (isDumpKey(c.pendingKey)) {
        clearReadout();
        clearLabel();
        printScreenDump();
      } else if (c.pendingKey == kKeyRight) {
        arrow(true);
      } else if (c.pendingKey == kKeyLeft) {
        arrow(false);
      } else if (isPointKey(c.pendingKey)) {
        jumpToPoint(c.pendingKey);
      } else if (double target = 0; c.pendingKey == kKeyPointer && clickedX(&target)) {
        clickTo(target);
      }
      clearReadout();
      writeReadout();
    }
    c.pendingKey = 0;
    if (keyWaiting()) c.pendingKey = readKey();
    if (isLeaveKey(c.pendingKey)) break;
  }
  dropClickRegions(mark);
}

void resetGraphCursor() { graphCursor = GraphCursor{}; }
