// The window host's SDL side: the window and its surface, into which the host draws the fitted
// picture itself (so a blink redraws a few rows, not the window), and the event reading that the
// shared waits block in (SDL_WaitEventTimeout until input or the next blink phase).
#include "host/window/window_host.h"

#include <SDL.h>
#ifdef KURVANA_WINDOW_X11
#include <X11/Xlib.h>
#undef None  // Xlib's name for 0; here PointerButton::None
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/end_signals.h"
#include "host/compose/pointer_place.h"
#include "host/window/key_map.h"
#include "platform/close_request.h"
#include "platform/end_request.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"

namespace {

// Events the host has no use for; left out of the queue so that they never wake it. (Motion is
// let in: the display wakes SDL for it anyway, and only a drag's motion goes further.)
constexpr uint32_t kIgnoredEvents[] = {
    SDL_KEYMAPCHANGED, SDL_TEXTEDITING, SDL_JOYAXISMOTION, SDL_CONTROLLERAXISMOTION,
};

// Notches of one wheel event handed on: a flung wheel must not flood the queue.
constexpr int kMaxWheelNotches = 8;

PointerButton buttonOf(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return PointerButton::Left;
    case SDL_BUTTON_RIGHT: return PointerButton::Right;
    case SDL_BUTTON_MIDDLE: return PointerButton::Middle;
    default: return PointerButton::None;  // the side buttons: the PC's mouse had none
  }
}

uint8_t buttonBit(PointerButton button) { return static_cast<uint8_t>(1u << static_cast<int>(button)); }

PrinterPort* g_printer = nullptr;  // the open window's printer port, for the end from outside

// After the last save: what the printer port still has gets its grace period.
std::string printerLastWords(bool state_whole) {
  return g_printer != nullptr ? g_printer->finish(kPrinterGraceMs, state_whole) : std::string();
}

#ifdef KURVANA_WINDOW_X11
// The exit status on its way while the host closes SDL (-1 while the window runs). Closing the
// display can still bring the server's answer to an earlier request: SDL wakes its own event wait
// with a message to the window, sent on a second connection, which the server may see only after
// the window is destroyed. Xlib's default handler would print that error and exit(1) in the
// middle of SDL_Quit, and the static destructors would then shut SDL down a second time.
int g_closing_status = -1;

// The last save and the printout, before the process ends from inside a display library call.
void saveBeforeTheEnd() {
  const std::string note = runEndRequestHandler();
  const std::string words = printerLastWords(true);
  if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
  std::fputs(words.c_str(), stderr);
}

// A request of ours that the server refused while the window runs (the window was destroyed by
// another client, say). Xlib's default handler would print it and exit() from inside SDL, with
// the unsaved functions lost: the last save first, then the report and the end, as for a lost
// display.
int onXError(Display* display, XErrorEvent* error) {
  if (g_closing_status >= 0) return 0;  // the window is gone already; nothing depends on the answer
  saveBeforeTheEnd();
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "kurvana: the display refused a request (%s, request %d)\n", text,
               static_cast<int>(error->request_code));
  std::fflush(stderr);
  std::_Exit(1);
}

// The X server went away (it ended, or the desktop session closed under us). Xlib ends the process
// after this handler, in the middle of a call, where nothing can be shut down any more (SDL would
// wait for the dead server for ever): the program's last save and the printout, then the end.
// While the host closes, the program's own end is under way: only its exit status remains.
int onDisplayLost(Display*) {
  if (g_closing_status >= 0) {
    std::fflush(nullptr);
    std::_Exit(g_closing_status);
  }
  saveBeforeTheEnd();
  std::fputs("kurvana: the connection to the display is lost\n", stderr);
  std::fflush(stderr);
  std::_Exit(1);
}
#endif

}  // namespace

WindowHost::~WindowHost() {
  shutdown();
  if (&host() == this) setHost(nullptr);
}

// Each step is marked done before SDL is called, so an exit from inside SDL (a handler of the
// display library's) reaching the destructor finds nothing left to close.
void WindowHost::shutdown(int status) {
  if (g_printer == &printer_) g_printer = nullptr;
  if (!sdl_started_) return;
  sdl_started_ = false;
#ifdef KURVANA_WINDOW_X11
  g_closing_status = status;
#endif
  SDL_Window* const window = window_;
  window_ = nullptr;
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
}

bool WindowHost::start(std::string* error) {
  if (window_ != nullptr) {
    *error = "the window is open already";
    return false;
  }
  for (const auto& [height, font] : {std::pair{8, &font8_}, std::pair{14, &font14_}, std::pair{16, &font16_}}) {
    if (!loadConsoleFont(consoleFontPath(height), height, font, error)) return false;
  }
  // The program's own rules for ending signals hold in the window as in the terminal: SDL must not
  // turn them into close requests.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A click that also gives the window the focus still counts, as it does in a terminal: otherwise
  // SDL drops a press that comes within a few milliseconds of the focus, and the click is lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  installEndSignals(EndHooks{nullptr, printerLastWords});
#ifdef KURVANA_WINDOW_X11
  // Before SDL_Init: SDL keeps the handler it finds and puts it back before closing the display.
  // (SDL makes Xlib thread-safe too; that must come before any other Xlib call.)
  XInitThreads();
  g_closing_status = -1;
  XSetErrorHandler(onXError);
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  // The host draws every pixel itself and hands over only the rows that changed; on X11 the
  // shared-memory image does that directly, where SDL's default would route each update through
  // a GPU texture (and, without a GPU, through threads of a software rasteriser).
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
  if (x11 && SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef KURVANA_WINDOW_X11
  if (x11) XSetIOErrorHandler(onDisplayLost);
#endif
  g_printer = &printer_;
  SDL_Rect usable = {0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const WindowSize size = defaultWindowSize(usable.w, usable.h);
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    shutdown(2);  // the command ends with 2 when no window can be opened
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  for (const uint32_t type : kIgnoredEvents) SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  screen_.setFonts(&font8_, &font14_, &font16_);
  needs_full_draw_ = true;
  setHost(this);
  refresh();
  return true;
}

uint64_t WindowHost::nowMs() { return SDL_GetTicks64(); }

// The PC's speaker has no counterpart here; the window asks briefly for attention instead.
void WindowHost::bell() {
  if (window_ != nullptr) SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

uint8_t WindowHost::printerWrite(uint8_t byte) { return printer_.write(byte); }

void WindowHost::idle() { runIdle(*this); }

void WindowHost::delay(uint32_t delay_ms) { runDelay(*this, delay_ms); }

void WindowHost::prepareWait(WaitKind kind) {
  printer_.flush();
  if (kind == WaitKind::Idle) printer_.allowRetry();
}

void WindowHost::show() {
  // Back at a wait with a close request still held: the program is somewhere it cannot end.
  showCloseNotice();
  refresh();
}

void WindowHost::exitProgram(int code) {
  const std::string printer_words = printer_.finish(kPrinterGraceMs);
  shutdown(code);
  std::fputs(printer_words.c_str(), stderr);
  std::exit(code);
}

void WindowHost::showCloseNotice() {
  const bool held = closeRequested();
  if (held == close_notice_ || window_ == nullptr) return;
  close_notice_ = held;
  SDL_SetWindowTitle(window_, held ? kWindowTitleClosing : kWindowTitle);
}

int WindowHost::timeoutMs(uint64_t limit_ms) { return screen_.timeoutMs(nowMs(), limit_ms); }

bool WindowHost::waitForInput(int timeout_ms) {
  look_again_ = false;
  const uint64_t end_ms = timeout_ms < 0 ? UINT64_MAX : nowMs() + static_cast<uint64_t>(timeout_ms);
  SDL_Event event;
  for (;;) {
    const uint64_t now = nowMs();
    int wait_ms = -1;
    if (end_ms != UINT64_MAX) wait_ms = end_ms > now ? static_cast<int>(std::min<uint64_t>(end_ms - now, 60'000)) : 0;
    int got = 0;
    if (wait_ms == 0) {
      got = SDL_PollEvent(&event);
    } else {
      const ProgramWait wait;  // an ending signal may make the last save meanwhile
      got = SDL_WaitEventTimeout(&event, wait_ms < 0 ? 60'000 : wait_ms);
    }
    if (got == 0) {
      if (end_ms != UINT64_MAX && nowMs() >= end_ms) return look_again_;
      if (wait_ms == 0) return look_again_;
      continue;
    }
    if (handleEvent(event)) break;
  }
  while (SDL_PollEvent(&event) != 0) handleEvent(event);
  return look_again_;
}

bool WindowHost::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      requestClose();
      look_again_ = true;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          requestClose();
          look_again_ = true;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          needs_full_draw_ = true;
          return true;
        default: return false;
      }
    case SDL_KEYDOWN: {
      const auto key = keyDownWord(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
      drop_text_ = key.has_value();
      drop_text_stamp_ = e.key.timestamp;
      if (!key) return false;
      if (key->ctrl_break)
        pushCtrlBreak();
      else
        pushKeyWord(key->word);
      return true;
    }
    case SDL_TEXTINPUT: {
      // Alt-letters also arrive as their letter; the key word has been given for them already.
      if (drop_text_ && e.text.timestamp - drop_text_stamp_ <= 50) {
        drop_text_ = false;
        return false;
      }
      drop_text_ = false;
      bool any = false;
      for (const uint16_t word : textInputWords(e.text.text)) any = pushKeyWord(word) || any;
      return any;
    }
    case SDL_USEREVENT:  // wake(): another thread has news for the program
      look_again_ = true;
      return true;
    default: return handlePointer(e);
  }
}

bool WindowHost::handlePointer(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // the finger events bring it
      const PointerButton button = buttonOf(e.button.button);
      if (button == PointerButton::None) return false;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      buttons_down_ = static_cast<uint8_t>(down ? buttons_down_ | buttonBit(button) : buttons_down_ & ~buttonBit(button));
      // The pointer is on window pixel (x, y): its centre, so that the pixel's own cell is chosen.
      pushPointer(down ? PointerAction::Press : PointerAction::Release, button, e.button.x + 0.5, e.button.y + 0.5,
                  false);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Only a drag: the pointer merely passing over the window does not wake the program.
      if (e.motion.which == SDL_TOUCH_MOUSEID || (buttons_down_ == 0 && e.motion.state == 0)) return false;
      pushPointer(PointerAction::Move, PointerButton::None, e.motion.x + 0.5, e.motion.y + 0.5, false);
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) return false;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const PointerAction action = notches > 0 ? PointerAction::WheelUp : PointerAction::WheelDown;
      for (int n = std::min(std::abs(notches), kMaxWheelNotches); n > 0; --n)
        pushPointer(action, PointerButton::None, x + 0.5, y + 0.5, false);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // One finger is the pointer; others that touch meanwhile are left alone.
      if (e.type == SDL_FINGERDOWN && !finger_down_) {
        finger_down_ = true;
        finger_id_ = e.tfinger.fingerId;
      } else if (!finger_down_ || e.tfinger.fingerId != finger_id_) {
        return false;
      }
      PointerAction action = PointerAction::Move;
      if (e.type == SDL_FINGERDOWN) action = PointerAction::Press;
      if (e.type == SDL_FINGERUP) {
        action = PointerAction::Release;
        finger_down_ = false;
      }
      int w = 0, h = 0;
      if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
      // The finger's place comes as fractions of the window.
      pushPointer(action, action == PointerAction::Move ? PointerButton::None : PointerButton::Left,
                  e.tfinger.x * w, e.tfinger.y * h, true);
      return true;
    }
    default: return false;
  }
}

void WindowHost::pushPointer(PointerAction action, PointerButton button, double x, double y, bool touch) {
  if (window_ == nullptr) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || w <= 0 || h <= 0) return;
  // SDL's window points are the surface's pixels on most desktops, fewer on a high-density one.
  const double x_px = x * surface->w / w;
  const double y_px = y * surface->h / h;
  const PicturePlace place = picturePlaceAt(fitPicture(1, 1, surface->w, surface->h), x_px, y_px);
  pushPointerAt(action, button, place.fx, place.fy, touch);
}

void WindowHost::wake() {
  SDL_Event event = {};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);  // from any thread; refused, harmlessly, while SDL is not running
}

void WindowHost::refresh() {
  if (window_ == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  RowSpan rows = screen_.update(nowMs(), surface->w, surface->h);
  if (screen_.width() != surface->w || screen_.height() != surface->h) return;  // nothing composed yet
  if (needs_full_draw_) rows = {0, screen_.height()};
  if (rows.end <= rows.begin) return;
  needs_full_draw_ = false;
  const int width = screen_.width();
  SDL_Rect rect = {0, rows.begin, width, rows.end - rows.begin};
  // The frame is only read: SDL wants a mutable pointer for a surface it never writes through here.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(screen_.pixels().data()), width,
                                                            screen_.height(), 32, width * 4, SDL_PIXELFORMAT_RGB888);
  if (source == nullptr) return;
  SDL_Rect target = rect;
  SDL_BlitSurface(source, &rect, surface, &target);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}
