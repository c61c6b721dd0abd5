// The working text mode and the hot-key binder, kept below the screens that need them.
#include "tui/text_mode.h"

int16_t workingTextMode = 3;

namespace {

KeyHandler g_binder = nullptr;

}  // namespace

void setHotKeyBinder(KeyHandler binder) { g_binder = binder; }

void bindTextModeHotKeys() {
  if (g_binder != nullptr) g_binder();
}

void resetTextModeState() {
  workingTextMode = 3;
  g_binder = nullptr;
}
