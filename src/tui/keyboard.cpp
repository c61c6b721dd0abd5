// readKey, the hot-key table and the idle hook. Keys come from the keyboard BIOS queue, which the
// host fills, and from pointer events that mean a key on the waiting screen (click_regions.h);
// the DOS idle call is where the host gets control while the program waits.
#include "tui/keyboard.h"

#include "platform/dos.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "tui/click_regions.h"

namespace {

struct HookEntry {
  KeyHandler handler = nullptr;
  int16_t enabled = 0;  // 0 or 1
};

HookEntry g_hotKeys[kHotKeyCount];  // F1 .. F10
HookEntry g_idleHook;

// Scan codes of F1..F10: the only keys that can be hot keys.
constexpr int kFirstHotScan = 59;
constexpr int kLastHotScan = 68;

bool validHotKey(int16_t number) { return number >= 1 && number <= kHotKeyCount; }

}  // namespace

KeyCode readKey() {
  KeyCode clicked = 0;
  for (;;) {
    // Before the idle call: a host may block in it until the next input, and a pointer event that
    // came during the last one (or the idle hook) is already here.
    if (takeClickKey(&clicked)) {
      // A click is never a hot key: it stands for a key of the screen that waits.
      setBiosByte(kBiosCtrlBreak, static_cast<uint8_t>(biosByte(kBiosCtrlBreak) & 0x7F));
      return clicked;
    }
    dosIdle();
    if (biosKeyWaiting()) break;
    if (g_idleHook.enabled != 0 && g_idleHook.handler != nullptr) g_idleHook.handler();
  }
  const uint16_t word = biosTakeKey();
  const uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  const uint8_t scan = static_cast<uint8_t>(word >> 8);
  const KeyCode key = ch != 0 ? static_cast<KeyCode>(ch) : static_cast<KeyCode>(-scan);
  if (key <= -kFirstHotScan && key >= -kLastHotScan) {
    // Copied before the call: the handler may rebind or clear its own entry.
    const HookEntry entry = g_hotKeys[-key - kFirstHotScan];
    if (entry.enabled != 0 && entry.handler != nullptr) entry.handler();
  }
  setBiosByte(kBiosCtrlBreak, static_cast<uint8_t>(biosByte(kBiosCtrlBreak) & 0x7F));
  return key;
}

void setHotKey(int16_t number, KeyHandler handler) {
  if (!validHotKey(number)) return;
  g_hotKeys[number - 1].handler = handler;
  g_hotKeys[number - 1].enabled = handler != nullptr ? 1 : 0;
}

void clearHotKey(int16_t number) {
  if (!validHotKey(number)) return;
  g_hotKeys[number - 1].enabled = 0;
}

void setIdleHook(KeyHandler handler) {
  g_idleHook.handler = handler;
  g_idleHook.enabled = handler != nullptr ? 1 : 0;
}

void clearIdleHook() { g_idleHook.enabled = 0; }

void resetKeyboard() {
  for (HookEntry& entry : g_hotKeys) entry = HookEntry{};
  g_idleHook = HookEntry{};
}
