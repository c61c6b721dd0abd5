// The headless host: no screen, keys from a script, a virtual clock. Tests and batch tools run the
// program on it and look at text memory, the graphics screen and the printer stream directly.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/pointer_bios.h"

class HeadlessHost final : public Host {
 public:
  // Installs itself as the host; the destructor puts the fallback host back.
  HeadlessHost();
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Scripted keys (BIOS key words, see platform/pc_keys.h). They are handed over one at a time,
  // each when the program waits for a key and none is queued, as a person types.
  void addKey(uint16_t word);
  void addKeys(std::initializer_list<uint16_t> words);
  // A key typed `wait_ms` milliseconds into a polling wait: when the program polls for keys
  // between delays (the graph screen's cursor), it arrives once that much delay time has passed
  // with the program polling. A key from addKey arrives at the first such delay. In a waiting key
  // read (readKey) the time does not matter: the key arrives at once.
  void addKeyAfter(uint16_t word, uint32_t wait_ms);
  // Each byte (code page 865) as the key that types it.
  void addText(std::string_view text);
  // Each byte as a key typed ahead, as a paste into a terminal arrives: from the point the script
  // reaches it, the BIOS queue is kept full of its keys at every wait and delay, without the
  // program having to wait for each. The checks run only at the waits it still makes.
  void addPaste(std::string_view text);
  // Ctrl-Break at this point of the script.
  void addCtrlBreak();
  // Pointer events in the script, handed over at the key waits as keys are, through the PC's
  // pointer service as a host with a screen hands them over. Each place is worked out in the mode
  // that shows when the event is due.
  // One event at a place given as fractions of the PC screen (pushPointerAt).
  void addPointer(PointerAction action, PointerButton button, double fx, double fy, bool touch = false);
  // A press and a release of `button` on text cell (column, row), 1-based, at one key wait.
  void addClick(int column, int row, PointerButton button = PointerButton::Left);
  // The same with a finger: a touch press and release with no button.
  void addTap(int column, int row);
  // A press and release on graphics pixel (x_px, y_px) of the graphics mode showing then.
  void addPixelClick(int x_px, int y_px, PointerButton button = PointerButton::Left);
  // One wheel notch (PointerAction::WheelUp or WheelDown) with the pointer on the text cell.
  void addWheel(PointerAction notch, int column, int row);
  int keysLeft() const { return static_cast<int>(script_.size()); }
  // The about window's two host lines, for a test that draws the screens of another host (code
  // page 865; they must outlive the host).
  void setAboutLines(const char* documentation, const char* place) {
    about_documentation_ = documentation;
    about_place_ = place;
  }
  const char* aboutDocumentation() const override {
    return about_documentation_ != nullptr ? about_documentation_ : Host::aboutDocumentation();
  }
  const char* aboutPlace() const override { return about_place_ != nullptr ? about_place_ : Host::aboutPlace(); }

  // Runs each time the program waits for a key with none queued, before the next scripted key is
  // handed over: the place for a test to look at the screen the program shows at that point. A
  // polling wait counts once per key, when the key is due.
  void setKeyWaitCheck(std::function<void()> check) { key_wait_check_ = std::move(check); }
  // Runs after the clock has advanced for each delay (opening animations are observed here).
  void setDelayHook(std::function<void(uint32_t delay_ms)> hook) { delay_hook_ = std::move(hook); }
  // Runs when the program waits for a key and the script is empty. The default prints the wait
  // number and the text screen to stderr and aborts, so a test fails at once instead of hanging.
  void setOutOfKeysHandler(std::function<void()> handler) { out_of_keys_ = std::move(handler); }
  // Runs before the process ends through exitProgram.
  void setExitHook(std::function<void(int code)> hook) { exit_hook_ = std::move(hook); }

  int keyWaits() const { return key_waits_; }
  uint64_t delayTotalMs() const { return clock_ms_; }
  int bells() const { return bells_; }
  std::string& printerOutput() { return printer_; }
  void setPrinterStatus(uint8_t status) { printer_status_ = status; }

  void idle() override;
  void delay(uint32_t delay_ms) override;
  uint64_t nowMs() override { return clock_ms_; }
  void bell() override { ++bells_; }
  uint8_t printerWrite(uint8_t byte) override;
  void keyPolled() override { polled_ = true; }
  [[noreturn]] void exitProgram(int code) override;

 private:
  // Where a scripted pointer event is: its two numbers are fractions, a text cell or a pixel.
  enum class PointerPlace : uint8_t { Fraction, Cell, Pixel };
  struct ScriptPointer {
    PointerAction action = PointerAction::Move;
    PointerButton button = PointerButton::None;
    PointerPlace place = PointerPlace::Fraction;
    double a = 0;          // fx, column or x_px
    double b = 0;          // fy, row or y_px
    bool touch = false;
    bool release = false;  // a release of the same button follows at the same wait
  };
  struct ScriptKey {
    uint16_t word = 0;
    bool ctrl_break = false;
    uint32_t wait_ms = 0;  // polling delay time before it is typed
    bool pasted = false;   // typed ahead: in the queue before the program waits for it
    bool pointer = false;  // a pointer event (below) instead of a key
    ScriptPointer event = {};
  };
  void pushScriptPointer(const ScriptPointer& event);
  // Whether the program has input to take: a key or a pointer event.
  static bool inputQueued();
  // A key wait: the check, then the next scripted key into the queue (or the out-of-keys handler).
  void keyWait();
  // Pasted keys at the front of the script into the BIOS queue, as many as it has room for.
  void topUpPaste();
  std::deque<ScriptKey> script_;
  std::function<void()> key_wait_check_;
  std::function<void(uint32_t)> delay_hook_;
  std::function<void()> out_of_keys_;
  std::function<void(int)> exit_hook_;
  int key_waits_ = 0;
  uint64_t clock_ms_ = 0;
  int bells_ = 0;
  std::string printer_;
  uint8_t printer_status_ = 0x90;
  bool polled_ = false;        // the program found no key waiting since the last delay or idle
  uint64_t polled_ms_ = 0;     // delay time spent polling since the last key was handed over
  const char* about_documentation_ = nullptr;
  const char* about_place_ = nullptr;
};

// What the active text page shows, for checks. Columns and rows are 1-based.
uint8_t screenChar(int column, int row);
uint8_t screenAttr(int column, int row);
// One row as code page 865 bytes (all columns, trailing blanks kept).
std::string screenRow(int row);
// The whole text screen as UTF-8 lines, control bytes as their PC pictures.
std::string screenDump();
