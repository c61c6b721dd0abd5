// The window host: the virtual PC in a desktop window of its own (SDL2), pixel for pixel as its
// monitor showed it: text in the adapter's character cells from the console fonts, graphics at
// the mode's resolution, both at 4:3 inside the border colour. Composing the picture, fitting it
// to the window, mapping keys and placing the pointer are pure parts of their own (frame_compose.h,
// picture_fit.h, key_map.h, pointer_place.h), the waits are the hosts' shared ones (host_wait.h);
// this class holds SDL's window, its surface and the event reading around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/host_wait.h"
#include "host/common/printer_port.h"
#include "host/compose/console_font.h"
#include "host/compose/frame_compose.h"
#include "host/compose/picture_fit.h"
#include "host/compose/screen_frame.h"
#include "platform/host.h"
#include "platform/pointer_bios.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// The window's title, and the title while a close request waits for the program's main menu
// (UTF-8, as SDL takes it; in the program's language).
inline constexpr const char* kWindowTitle = "KURVANA";
inline constexpr const char* kWindowTitleClosing = "KURVANA - lukkes så snart du er tilbake i hovedmenyen";

class WindowHost final : public Host, private HostWaits {
 public:
  WindowHost() = default;
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Reads the console fonts, opens the window on the display and installs itself as the host.
  // False, with `error` saying why and nothing left open, when a font cannot be read or SDL finds
  // no display.
  bool start(std::string* error);
  // Where the printer port's printouts go (see printer_target.h).
  void setPrinter(PrinterTarget target) { printer_.setTarget(std::move(target)); }

  void idle() override;
  void delay(uint32_t delay_ms) override;
  void wake() override;
  uint64_t nowMs() override;
  void bell() override;
  uint8_t printerWrite(uint8_t byte) override;
  [[noreturn]] void exitProgram(int code) override;

 private:
  // The shared waits' steps (host_wait.h). prepareWait: the printer port's bytes go out (and a
  // refused printout may try again at a key wait). show: the close notice in the title, refresh().
  void prepareWait(WaitKind kind) override;
  void show() override;
  // Milliseconds until the next blink phase that changes the picture, or until `limit_ms`.
  int timeoutMs(uint64_t limit_ms) override;
  // Waits up to `timeout_ms` (-1: without limit) for an event that matters (a key, a pointer
  // event, a close request, a wake(), a window that needs drawing), then handles every event
  // already queued.
  bool waitForInput(int timeout_ms) override;

  // Brings the frame up to the screen (composed again only when the screen, a blink phase, the
  // cursor or the border changed) and hands the window the rows that changed, or all of it when
  // the window lost its contents.
  void refresh();
  // True when the event matters to the program or the picture.
  bool handleEvent(const SDL_Event& event);
  // The pointer's events: buttons, the wheel, motion while a button is held, and one finger on a
  // touch screen, placed on the PC's screen through the window's fit. Motion without a button
  // does not matter.
  bool handlePointer(const SDL_Event& event);
  // Hands one pointer event at window point (`x`, `y`) (SDL's window coordinates) to the PC.
  void pushPointer(PointerAction action, PointerButton button, double x, double y, bool touch);
  // The title says whether a close request is held.
  void showCloseNotice();
  // Closes the window and SDL, once; `status` is the exit status on its way, should the display
  // library end the process meanwhile.
  void shutdown(int status = 0);

  SDL_Window* window_ = nullptr;
  bool sdl_started_ = false;

  ConsoleFont font8_, font14_, font16_;
  // The window's pixels as the shared composition keeps them, handed to the window's surface by rows.
  ScreenFrame screen_;
  bool needs_full_draw_ = true;    // the window lost its contents or changed its size

  bool look_again_ = false;        // a wake() or a close request came during this wait
  uint8_t buttons_down_ = 0;       // bit per PointerButton held
  bool finger_down_ = false;       // the finger that acts as the pointer touches
  int64_t finger_id_ = 0;

  bool drop_text_ = false;         // the key press just handled was a key word: drop its text
  uint32_t drop_text_stamp_ = 0;
  bool close_notice_ = false;
  PrinterPort printer_;
};
