// The click-region stack and the translation of pointer events into keys. A press acts at once
// (a tap is a press and a release); the release and every move are of no account to any screen.
#include "tui/click_regions.h"

#include "platform/pointer_bios.h"
#include "tui/window.h"

namespace {

struct ClickRegion {
  int16_t left = 0;  // absolute 1-based cells, corners included
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  KeyCode click = kNoKey;
  KeyCode wheelUp = kNoKey;
  KeyCode wheelDown = kNoKey;
  int16_t windows = 0;  // openWindowCount() when it was added: it answers while that window is on top
};

// A form of the most fields a form table holds, its editor and a few windows over it.
constexpr int kMaxRegions = 160;

struct ClickState {
  ClickRegion stack[kMaxRegions];
  int16_t count = 0;
  PointerClick last;
  bool held = false;  // a key found by clickKeyWaiting and not yet taken
  KeyCode heldKey = 0;
  PointerEvent lastPress;     // the last left press (or tap) with a key
  int16_t lastPressWindows = 0;  // openWindowCount() when it came
  bool repeat = false;        // lastPress is to be answered once more
};

ClickState g_clicks;

bool contains(const ClickRegion& r, int column, int row) {
  return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
}

// The topmost region of the top window under the cell that has a key for `pick`, -1 when none.
template <typename Pick>
int regionAt(int column, int row, Pick pick) {
  const int16_t windows = openWindowCount();
  for (int i = g_clicks.count - 1; i >= 0; --i) {
    const ClickRegion& r = g_clicks.stack[i];
    if (r.windows == windows && pick(r) != kNoKey && contains(r, column, row)) return i;
  }
  return -1;
}

bool outsideTopWindow(int column, int row) {
  const TextWindow* w = topWindow();
  return w != nullptr && (column < w->left || column > w->right || row < w->top || row > w->bottom);
}

// The key the event means on the screen that waits now; false when it means nothing. A repeated
// press answers only through a region.
bool keyOf(const PointerEvent& e, KeyCode* key, bool repeated = false) {
  const bool wheel = e.action == PointerAction::WheelUp || e.action == PointerAction::WheelDown;
  if (wheel) {
    const bool up = e.action == PointerAction::WheelUp;
    const int i = regionAt(e.column, e.row, [up](const ClickRegion& r) { return up ? r.wheelUp : r.wheelDown; });
    if (i < 0) return false;
    *key = up ? g_clicks.stack[i].wheelUp : g_clicks.stack[i].wheelDown;
    return true;
  }
  if (e.action != PointerAction::Press) return false;
  if (e.button == PointerButton::Right) {
    *key = kKeyEsc;
    return true;
  }
  // A finger or pen that reports no button presses as the left button does.
  if (e.button != PointerButton::Left && !(e.touch && e.button == PointerButton::None)) return false;
  const int i = regionAt(e.column, e.row, [](const ClickRegion& r) { return r.click; });
  if (i >= 0) {
    *key = g_clicks.stack[i].click;
    g_clicks.lastPress = e;
    g_clicks.lastPressWindows = openWindowCount();
    if (*key == kKeyPointer)
      g_clicks.last = PointerClick{static_cast<int16_t>(i), static_cast<int16_t>(e.column), static_cast<int16_t>(e.row),
                                   static_cast<int16_t>(e.x_px), static_cast<int16_t>(e.y_px)};
    return true;
  }
  if (!repeated && outsideTopWindow(e.column, e.row)) {
    *key = kKeyEsc;
    return true;
  }
  return false;
}

}  // namespace

int16_t addClickRegion(int16_t left, int16_t top, int16_t right, int16_t bottom, KeyCode click, KeyCode wheelUp,
                       KeyCode wheelDown) {
  if (g_clicks.count >= kMaxRegions) return -1;
  g_clicks.stack[g_clicks.count] = ClickRegion{left, top, right, bottom, click, wheelUp, wheelDown, openWindowCount()};
  return g_clicks.count++;
}

int16_t clickRegionMark() { return g_clicks.count; }

void dropClickRegions(int16_t mark) {
  if (mark >= 0 && mark < g_clicks.count) g_clicks.count = mark;
  g_clicks.repeat = false;
}

void dropWindowClickRegions(int16_t windows) {
  g_clicks.repeat = false;
  while (g_clicks.count > 0 && g_clicks.stack[g_clicks.count - 1].windows > windows) --g_clicks.count;
}

const PointerClick& lastClick() { return g_clicks.last; }

void repeatLastClick() { g_clicks.repeat = true; }

bool clickKeyWaiting() {
  if (!g_clicks.held && g_clicks.repeat) {
    g_clicks.repeat = false;
    if (g_clicks.lastPressWindows == openWindowCount())
      g_clicks.held = keyOf(g_clicks.lastPress, &g_clicks.heldKey, true);
  }
  while (!g_clicks.held && pointerWaiting()) g_clicks.held = keyOf(takePointer(), &g_clicks.heldKey);
  return g_clicks.held;
}

bool takeClickKey(KeyCode* key) {
  if (!clickKeyWaiting()) return false;
  *key = g_clicks.heldKey;
  g_clicks.held = false;
  return true;
}

void resetClickRegions() { g_clicks = ClickState{}; }
