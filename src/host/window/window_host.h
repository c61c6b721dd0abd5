// The window host: the virtual PC in a desktop window of its own (SDL2), pixel for pixel as its
// monitor showed it: text in the adapter's character cells from the console fonts, graphics at
// the mode's resolution, both at 4:3 inside the border colour. Composing the picture, fitting it
// to the window and mapping keys are pure parts of their own (frame_compose.h, picture_fit.h,
// key_map.h); this class holds SDL's window, renderer and event loop around them.
#pragma once

#include <cstdint>
#include <string>

#include "host/terminal/printer_file.h"
#include "host/window/console_font.h"
#include "host/window/frame_compose.h"
#include "host/window/picture_fit.h"
#include "platform/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The window's title, and the title while a close request waits for the program's main menu.
inline constexpr const char* kWindowTitle = "KURVANA";
inline constexpr const char* kWindowTitleClosing = "KURVANA - closes as soon as you are back in the main menu";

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

  void idle() override;
  void delay(uint32_t delay_ms) override;
  uint64_t nowMs() override;
  void bell() override;
  uint8_t printerWrite(uint8_t byte) override;
  [[noreturn]] void exitProgram(int code) override;

 private:
  // Composes the picture again when the screen, a blink phase or the cursor changed, and shows it
  // when it or the window changed.
  void refresh();
  void present();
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
  void shutdown();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_tex_ = nullptr;  // the picture at its own size, nearest-neighbour
  SDL_Texture* sharp_tex_ = nullptr;    // the picture enlarged by whole numbers, smoothly stretched
  int picture_tex_w_ = 0, picture_tex_h_ = 0;
  int sharp_tex_w_ = 0, sharp_tex_h_ = 0;
  bool sdl_started_ = false;

  ConsoleFont font8_, font14_, font16_;
  Picture picture_;
  // What the picture shows now, so an unchanged screen is neither composed nor drawn again.
  bool picture_valid_ = false;
  bool showing_graphics_ = false;
  uint32_t graphics_generation_ = 0;
  TextView text_;
  bool text_blinks_ = false;       // some cell of text_ blinks
  bool text_phase_ = true;         // the blink phases text_ was composed in
  bool cursor_phase_ = true;
  uint32_t border_rgb_ = 0;
  bool needs_present_ = true;      // the window lost or changed its contents

  bool drop_text_ = false;         // the key press just handled was a key word: drop its text
  uint32_t drop_text_stamp_ = 0;
  bool close_notice_ = false;
  PrinterFile printer_;
};
