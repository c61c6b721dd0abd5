// The window host: the virtual PC in a desktop window of its own (SDL2), pixel for pixel as its
// monitor showed it: text in the adapter's character cells from the console fonts, graphics at
// the mode's resolution, both at 4:3 inside the border colour. Composing the picture, fitting it
// to the window and mapping keys are pure parts of their own (frame_compose.h, picture_fit.h,
// key_map.h); this class holds SDL's window, its surface and the event loop around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/printer_port.h"
#include "host/compose/console_font.h"
#include "host/compose/frame_compose.h"
#include "host/compose/picture_fit.h"
#include "host/compose/screen_frame.h"
#include "platform/host.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// The window's title, and the title while a close request waits for the program's main menu
// (UTF-8, as SDL takes it; in the program's language).
inline constexpr const char* kWindowTitle = "KURVANA";
inline constexpr const char* kWindowTitleClosing = "KURVANA - lukkes så snart du er tilbake i hovedmenyen";

class WindowHost final : public Host {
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
  // Brings the frame up to the screen (composed again only when the screen, a blink phase, the
  // cursor or the border changed) and hands the window the rows that changed, or all of it when
  // the window lost its contents.
  void refresh();
  // Waits up to `timeout_ms` (-1: without limit) for an event that matters (a key, a close
  // request, a window that needs drawing), then handles every event already queued.
  void waitForInput(int timeout_ms);
  // True when the event matters to the program or the picture.
  bool handleEvent(const SDL_Event& event);
  // Milliseconds until the next blink phase that changes the picture, or until `limit_ms`,
  // whichever is first; -1 when nothing is due.
  int timeoutMs(uint64_t limit_ms);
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

  bool drop_text_ = false;         // the key press just handled was a key word: drop its text
  uint32_t drop_text_stamp_ = 0;
  bool close_notice_ = false;
  PrinterPort printer_;
};
