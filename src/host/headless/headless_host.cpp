// The headless host: scripted keys and pointer events, a virtual clock, the printer stream in
// memory.
#include "host/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/cp865.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/pointer_bios.h"
#include "platform/text_display.h"

HeadlessHost::HeadlessHost() { setHost(this); }
HeadlessHost::~HeadlessHost() { setHost(nullptr); }

void HeadlessHost::addKey(uint16_t word) { script_.push_back(ScriptKey{.word = word}); }

void HeadlessHost::addKeys(std::initializer_list<uint16_t> words) {
  for (const uint16_t w : words) addKey(w);
}

void HeadlessHost::addText(std::string_view text) {
  for (const char c : text) addKey(charKey(static_cast<uint8_t>(c)));
}

void HeadlessHost::addKeyAfter(uint16_t word, uint32_t wait_ms) { script_.push_back(ScriptKey{.word = word, .wait_ms = wait_ms}); }

void HeadlessHost::addPaste(std::string_view text) {
  for (const char c : text) script_.push_back(ScriptKey{.word = charKey(static_cast<uint8_t>(c)), .pasted = true});
}

void HeadlessHost::addCtrlBreak() { script_.push_back(ScriptKey{.ctrl_break = true}); }

void HeadlessHost::addPointer(PointerAction action, PointerButton button, double fx, double fy, bool touch) {
  ScriptKey key;
  key.pointer = true;
  key.event = ScriptPointer{action, button, PointerPlace::Fraction, fx, fy, touch, false};
  script_.push_back(key);
}

void HeadlessHost::addClick(int column, int row, PointerButton button) {
  ScriptKey key;
  key.pointer = true;
  key.event = ScriptPointer{PointerAction::Press, button, PointerPlace::Cell, double(column), double(row), false, true};
  script_.push_back(key);
}

void HeadlessHost::addTap(int column, int row) {
  ScriptKey key;
  key.pointer = true;
  key.event = ScriptPointer{PointerAction::Press, PointerButton::None, PointerPlace::Cell, double(column), double(row),
                            true, true};
  script_.push_back(key);
}

void HeadlessHost::addPixelClick(int x_px, int y_px, PointerButton button) {
  ScriptKey key;
  key.pointer = true;
  key.event = ScriptPointer{PointerAction::Press, button, PointerPlace::Pixel, double(x_px), double(y_px), false, true};
  script_.push_back(key);
}

void HeadlessHost::addWheel(PointerAction notch, int column, int row) {
  ScriptKey key;
  key.pointer = true;
  key.event = ScriptPointer{notch, PointerButton::None, PointerPlace::Cell, double(column), double(row), false, false};
  script_.push_back(key);
}

void HeadlessHost::pushScriptPointer(const ScriptPointer& e) {
  // The middle of the cell or pixel, as a fraction of the screen showing now.
  double fx = e.a;
  double fy = e.b;
  if (e.place == PointerPlace::Cell) {
    fx = (e.a - 0.5) / textPageColumns();
    fy = (e.b - 0.5) / textPageRows();
  } else if (e.place == PointerPlace::Pixel) {
    const GraphicsScreen& graphics = graphicsScreen();
    fx = graphics.width_px > 0 ? (e.a + 0.5) / graphics.width_px : 0;
    fy = graphics.height_px > 0 ? (e.b + 0.5) / graphics.height_px : 0;
  }
  pushPointerAt(e.action, e.button, fx, fy, e.touch);
  if (e.release) pushPointerAt(PointerAction::Release, e.button, fx, fy, e.touch);
}

bool HeadlessHost::inputQueued() { return keyQueueLength() > 0 || pointerQueueLength() > 0; }

void HeadlessHost::topUpPaste() {
  while (!script_.empty() && script_.front().pasted && keyQueueLength() < kKeyQueueCapacity) {
    pushKeyWord(script_.front().word);
    script_.pop_front();
  }
}

void HeadlessHost::idle() {
  polled_ = false;
  topUpPaste();
  if (inputQueued()) return;
  keyWait();
}

void HeadlessHost::keyWait() {
  polled_ms_ = 0;
  ++key_waits_;
  if (key_wait_check_) key_wait_check_();
  if (script_.empty()) {
    if (out_of_keys_) {
      out_of_keys_();
      return;
    }
    std::fprintf(stderr, "headless host: the program waits for a key (wait %d) but the key script is empty\n%s",
                 key_waits_, screenDump().c_str());
    std::abort();
  }
  const ScriptKey key = script_.front();
  script_.pop_front();
  if (key.pointer)
    pushScriptPointer(key.event);
  else if (key.ctrl_break)
    pushCtrlBreak();
  else
    pushKeyWord(key.word);
}

void HeadlessHost::delay(uint32_t delay_ms) {
  // A key due within a pause that waits for keys ends it at the key's moment, as a real host's
  // pause ends when a key arrives.
  if (polled_ && !inputQueued() && !script_.empty() && !script_.front().pasted) {
    const uint32_t wait_ms = script_.front().wait_ms;
    const uint32_t due_ms = wait_ms > polled_ms_ ? wait_ms - polled_ms_ : 0;
    delay_ms = std::min(delay_ms, due_ms);
  }
  clock_ms_ += delay_ms;
  if (delay_hook_) delay_hook_(delay_ms);
  topUpPaste();
  if (!polled_) return;  // a pause of its own (an animation), not a wait for keys
  polled_ = false;
  if (inputQueued()) return;
  polled_ms_ += delay_ms;
  if (!script_.empty() && script_.front().wait_ms > polled_ms_) return;
  keyWait();
}

uint8_t HeadlessHost::printerWrite(uint8_t byte) {
  if ((printer_status_ & 0x29) == 0) printer_ += static_cast<char>(byte);  // no error, paper, time-out
  return printer_status_;
}

void HeadlessHost::exitProgram(int code) {
  if (exit_hook_) exit_hook_(code);
  std::fflush(stdout);
  std::fprintf(stderr, "headless host: exit code %d\n", code);
  std::exit(code);
}

// ---- screen checks ------------------------------------------------------------------------------

namespace {

uint32_t cellAddress(int column, int row) {
  const int columns = biosWord(kBiosColumns);
  return activePageLinear() + static_cast<uint32_t>(((row - 1) * columns + (column - 1)) * 2);
}

}  // namespace

uint8_t screenChar(int column, int row) { return peekText(cellAddress(column, row)); }
uint8_t screenAttr(int column, int row) { return peekText(cellAddress(column, row) + 1); }

std::string screenRow(int row) {
  std::string out;
  const int columns = biosWord(kBiosColumns);
  for (int c = 1; c <= columns; ++c) out += static_cast<char>(screenChar(c, row));
  return out;
}

std::string screenDump() {
  std::string out;
  for (int r = 1; r <= textPageRows(); ++r) {
    out += cp865::toUtf8(screenRow(r), true);
    out += '\n';
  }
  return out;
}
