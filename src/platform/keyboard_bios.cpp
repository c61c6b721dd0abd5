// The keyboard BIOS queue of the virtual PC: hosts append key words, the program takes them.
#include "platform/keyboard_bios.h"

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace {

uint16_t g_queue[kKeyQueueCapacity] = {};
int g_head = 0;   // next key to take
int g_count = 0;  // keys waiting

}  // namespace

bool biosKeyWaiting() {
  if (g_count > 0) return true;
  host().keyPolled();
  return false;
}

uint16_t biosTakeKey() {
  while (g_count == 0) dosIdle();
  const uint16_t word = g_queue[g_head];
  g_head = (g_head + 1) % kKeyQueueCapacity;
  --g_count;
  return word;
}

bool pushKeyWord(uint16_t word) {
  if (g_count == kKeyQueueCapacity) {
    host().bell();
    return false;
  }
  g_queue[(g_head + g_count) % kKeyQueueCapacity] = word;
  ++g_count;
  return true;
}

void pushCtrlBreak() {
  setBiosByte(kBiosCtrlBreak, static_cast<uint8_t>(biosByte(kBiosCtrlBreak) | 0x80));
  pushKeyWord(0x0000);
}

int keyQueueLength() { return g_count; }

void clearKeyQueue() {
  g_head = 0;
  g_count = 0;
}
