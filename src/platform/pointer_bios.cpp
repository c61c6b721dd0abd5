// The pointer queue of the virtual PC: hosts append events, the program takes them.
#include "platform/pointer_bios.h"

#include <algorithm>
#include <cmath>

#include "platform/machine.h"
#include "platform/text_display.h"

namespace {

PointerEvent g_queue[kPointerQueueCapacity] = {};
int g_head = 0;   // next event to take
int g_count = 0;  // events waiting
PointerEvent g_last;  // the place of the last event, for an empty queue
uint32_t g_arrivals = 0;  // events taken in, for the hosts' waits

PointerEvent& at(int i) { return g_queue[(g_head + i) % kPointerQueueCapacity]; }

// The fraction held inside [0, 1) and scaled to `count` whole units.
int unitOf(double fraction, int count) {
  if (count <= 0 || !std::isfinite(fraction)) return 0;
  const double scaled = std::floor(std::clamp(fraction, 0.0, 1.0) * count);
  return std::clamp(static_cast<int>(scaled), 0, count - 1);
}

// Removes entry i of the queue, keeping the order of the others.
void removeAt(int i) {
  for (int k = i; k + 1 < g_count; ++k) at(k) = at(k + 1);
  --g_count;
}

}  // namespace

bool pushPointerAt(PointerAction action, PointerButton button, double fx, double fy, bool touch) {
  PointerEvent event;
  event.action = action;
  event.button = button;
  event.touch = touch;
  event.column = unitOf(fx, textPageColumns()) + 1;
  event.row = unitOf(fy, textPageRows()) + 1;
  const GraphicsScreen& graphics = graphicsScreen();
  if (graphics.active) {
    event.x_px = unitOf(fx, graphics.width_px);
    event.y_px = unitOf(fy, graphics.height_px);
  }
  if (action == PointerAction::Move && g_count > 0 && at(g_count - 1).action == PointerAction::Move) {
    at(g_count - 1) = event;
    g_last = event;
    ++g_arrivals;
    return true;
  }
  if (g_count == kPointerQueueCapacity) {
    int oldest_move = -1;
    for (int i = 0; i < g_count && oldest_move < 0; ++i)
      if (at(i).action == PointerAction::Move) oldest_move = i;
    if (oldest_move < 0 || action == PointerAction::Move) return false;
    removeAt(oldest_move);
  }
  at(g_count) = event;
  ++g_count;
  g_last = event;
  ++g_arrivals;
  return true;
}

bool pointerWaiting() { return g_count > 0; }

PointerEvent takePointer() {
  if (g_count == 0) {
    PointerEvent here = g_last;
    here.action = PointerAction::Move;
    here.button = PointerButton::None;
    return here;
  }
  const PointerEvent event = at(0);
  g_head = (g_head + 1) % kPointerQueueCapacity;
  --g_count;
  return event;
}

uint32_t pointerArrivals() { return g_arrivals; }

int pointerQueueLength() { return g_count; }

void clearPointerQueue() {
  g_head = 0;
  g_count = 0;
  g_last = PointerEvent{};
}
