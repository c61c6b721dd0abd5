// The web host's side of the page: the canvas gets the fitted picture row by row, waits yield to
// the browser through Asyncify until a key, a resize or the next blink phase, and the page's
// script (site/kurvana_page.js) does the rest: keys, the file list, downloads and the storage.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/end_request.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/text_display.h"
#include "tools/kurvana-prn/paper_render.h"
#include "tools/kurvana-prn/printer_stream.h"

// ---- the page's side, in its script's object Module.kurvana --------------------------------------

// Resolves after `timeout_ms` (never when -1) or as soon as a key press or a resize wakes it.
EM_ASYNC_JS(void, webWait, (int timeout_ms), { await Module.kurvana.wait(timeout_ms); });
EM_JS(int, webCanvasWidth, (), { return Module.kurvana.canvasWidth(); });
EM_JS(int, webCanvasHeight, (), { return Module.kurvana.canvasHeight(); });
// Rows [y, y + rows) of a `width`-wide RGBA image at `pixels` into the canvas.
EM_JS(void, webPutRows, (const void* pixels, int width, int y, int rows),
      { Module.kurvana.putRows(pixels, width, y, rows); });
EM_JS(void, webFilesChanged, (), { Module.kurvana.filesChanged(); });
// Page `page` (1-based) of printout `printout` as a `width` x `height` RGBA picture.
EM_JS(void, webPrintoutPage, (int printout, int page, const void* pixels, int width, int height),
      { Module.kurvana.printoutPage(printout, page, pixels, width, height); });
EM_JS(void, webBell, (), { Module.kurvana.bell(); });
// The program waits for a key.
EM_JS(void, webKeyWait, (), { Module.kurvana.keyWait(); });
EM_JS(void, webEnded, (int code), { Module.kurvana.ended(code); });
// How long the program ran between two waits and how long the host took to draw, for the page's
// figures.
EM_JS(void, webBusy, (double busy_ms, double draw_ms), { Module.kurvana.busy(busy_ms, draw_ms); });

namespace {

WebHost* g_host = nullptr;

// The printouts' resolution: fine enough to show each of the 120 dpi columns as its own dot.
constexpr int kPrintoutDpi = 120;

bool phaseOn(uint64_t now_ms, uint64_t half_ms) { return (now_ms / half_ms) % 2 == 0; }
uint64_t nextPhaseMs(uint64_t now_ms, uint64_t half_ms) { return (now_ms / half_ms + 1) * half_ms; }

// 0xRRGGBB as the canvas's bytes R, G, B, A in a little-endian word.
inline uint32_t canvasPixel(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

WebHost* webHost() { return g_host; }

long WebFileSystem::writeFile(int fd, const void* buffer, std::size_t count) {
  changed = true;
  return FileSystem::writeFile(fd, buffer, count);
}

int WebFileSystem::syncFile(int) {
  changed = true;
  return 0;
}

int WebFileSystem::renameFile(const std::string& from, const std::string& to, bool replace) {
  changed = true;
  return FileSystem::renameFile(from, to, replace);
}

int WebFileSystem::removeFile(const std::string& path) {
  changed = true;
  return FileSystem::removeFile(path);
}

WebHost::~WebHost() {
  if (g_host == this) g_host = nullptr;
  if (&host() == this) setHost(nullptr);
  setFileSystem(nullptr);
}

bool WebHost::start(std::string* error) {
  for (const auto& [height, font] : {std::pair{8, &font8_}, std::pair{14, &font14_}, std::pair{16, &font16_}}) {
    if (!loadConsoleFont(consoleFontPath(height), height, font, error)) return false;
  }
  setFileSystem(&disk_);
  g_host = this;
  setHost(this);
  refresh();
  awake_since_ms_ = emscripten_get_now();
  return true;
}

uint64_t WebHost::nowMs() { return static_cast<uint64_t>(emscripten_get_now()); }

void WebHost::bell() { webBell(); }

uint8_t WebHost::printerWrite(uint8_t byte) {
  printout_.push_back(byte);
  return 0x90;  // not busy, selected: the page takes every byte
}

bool WebHost::keyPress(const std::string& code, const std::string& key, WebModifiers mods) {
  const std::optional<WebKey> k = webKeyWord(code, key, mods);
  if (!k) return false;
  if (k->ctrl_break)
    pushCtrlBreak();
  else
    pushKeyWord(k->word);
  return true;
}

void WebHost::beforeWait() {
  const double busy_from = awake_since_ms_;
  handOverPrintout();
  if (disk_.changed) {
    disk_.changed = false;
    webFilesChanged();
  }
  const double draw_from = emscripten_get_now();
  const bool was_graphics = showing_graphics_;
  refresh();
  // A graph screen has just been drawn: how long it took since the key that asked for it.
  if (showing_graphics_ && !was_graphics)
    webBusy(emscripten_get_now() - busy_from, emscripten_get_now() - draw_from);
}

void WebHost::idle() {
  beforeWait();
  webKeyWait();
  if (keyQueueLength() == 0) webWait(timeoutMs(UINT64_MAX));
  awake_since_ms_ = emscripten_get_now();
}

void WebHost::delay(uint32_t delay_ms) {
  beforeWait();
  const uint64_t end_ms = nowMs() + delay_ms;
  if (delay_ms == 0) webWait(0);  // a yield, so the page stays alive in a loop of zero delays
  while (nowMs() < end_ms) {
    webWait(timeoutMs(end_ms));
    refresh();
  }
  awake_since_ms_ = emscripten_get_now();
}

void WebHost::exitProgram(int code) {
  handOverPrintout();
  refresh();
  webFilesChanged();
  webEnded(code);
  emscripten_force_exit(code);
}

void WebHost::handOverPrintout() {
  if (printout_.empty()) return;
  const PrinterPaper paper = readPrinterStream(printout_);
  printout_.clear();
  ++printouts_;
  const int pages = pageCount(paper);
  int shown = 0;
  for (int p = 0; p < pages; ++p) {
    if (!pageHasDots(paper, p)) continue;
    const GraphicsScreen page = renderPage(paper, p, kPrintoutDpi);
    std::vector<uint32_t> rgba(page.pixels.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = canvasPixel(page.rgb[page.pixels[i] & 15]);
    webPrintoutPage(printouts_, ++shown, rgba.data(), page.width_px, page.height_px);
  }
}

int WebHost::timeoutMs(uint64_t limit_ms) {
  uint64_t due = limit_ms;
  const uint64_t now = nowMs();
  if (!showing_graphics_ && picture_valid_) {
    if (text_blinks_) due = std::min(due, nextPhaseMs(now, kTextBlinkHalfMs));
    if (text_.cursor.shown && text_.cursor_on_screen) due = std::min(due, nextPhaseMs(now, kCursorBlinkHalfMs));
  }
  if (due == UINT64_MAX) return -1;
  if (due <= now) return 0;
  return static_cast<int>(std::min<uint64_t>(due - now, 60'000));
}

void WebHost::refresh() {
  const uint64_t now = nowMs();
  const GraphicsScreen& graphics = graphicsScreen();
  bool composed = false;
  if (graphics.active) {
    if (!picture_valid_ || !showing_graphics_ || graphics_generation_ != graphics.generation) {
      composeGraphics(graphics, &next_);
      showing_graphics_ = true;
      graphics_generation_ = graphics.generation;
      composed = true;
    }
  } else {
    TextView view = captureTextView();
    const bool text_phase = phaseOn(now, kTextBlinkHalfMs);
    const bool cursor_phase = phaseOn(now, kCursorBlinkHalfMs);
    const bool cursor_matters = view.cursor.shown && view.cursor_on_screen;
    if (!picture_valid_ || showing_graphics_ || !(view == text_) || (text_blinks_ && text_phase != text_phase_) ||
        (cursor_matters && cursor_phase != cursor_phase_)) {
      const ConsoleFont& font = view.char_height >= 16 ? font16_ : view.char_height >= 14 ? font14_ : font8_;
      text_blinks_ = composeText(view, font, text_phase, cursor_phase, &next_);
      text_ = std::move(view);
      text_phase_ = text_phase;
      cursor_phase_ = cursor_phase;
      showing_graphics_ = false;
      composed = true;
    }
  }
  picture_valid_ = true;
  bool all = false;
  const uint32_t border = pcPalette()[borderColour() & 15];
  if (border != border_rgb_) {
    border_rgb_ = border;
    all = true;
  }
  if (webCanvasWidth() != frame_w_ || webCanvasHeight() != frame_h_) all = true;
  RowSpan rows;
  if (composed) {
    if (next_.width_px != picture_.width_px || next_.height_px != picture_.height_px) {
      all = true;
    } else if (!all) {
      // Only the picture rows that differ reach the canvas.
      const std::size_t w = static_cast<std::size_t>(next_.width_px);
      int first = -1, last = -1;
      for (int y = 0; y < next_.height_px; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * w;
        if (!std::equal(next_.pixels.begin() + static_cast<long>(at), next_.pixels.begin() + static_cast<long>(at + w),
                        picture_.pixels.begin() + static_cast<long>(at))) {
          if (first < 0) first = y;
          last = y;
        }
      }
      if (first >= 0) rows = rowsShowing(taps_y_, first, last);
    }
    std::swap(picture_, next_);
  }
  if (all || rows.end > rows.begin) draw(all, rows);
}

void WebHost::draw(bool all, RowSpan rows) {
  if (picture_.width_px <= 0 || picture_.height_px <= 0) return;
  if (all) {
    frame_w_ = std::max(webCanvasWidth(), 1);
    frame_h_ = std::max(webCanvasHeight(), 1);
    const std::size_t count = static_cast<std::size_t>(frame_w_) * static_cast<std::size_t>(frame_h_);
    frame_.assign(count, border_rgb_);
    rgba_.resize(count);
    fit_ = fitPicture(picture_.width_px, picture_.height_px, frame_w_, frame_h_);
    taps_x_ = scaleTaps(picture_.width_px, fit_.scale_x, std::min(fit_.w, frame_w_ - fit_.x));
    taps_y_ = scaleTaps(picture_.height_px, fit_.scale_y, std::min(fit_.h, frame_h_ - fit_.y));
    rows = {0, static_cast<int>(taps_y_.first.size())};
  }
  uint32_t* origin = frame_.data() + static_cast<std::size_t>(fit_.y) * static_cast<std::size_t>(frame_w_) +
                     static_cast<std::size_t>(fit_.x);
  drawScaledRows(picture_.pixels.data(), picture_.width_px, taps_x_, taps_y_, rows.begin, rows.end, origin, frame_w_);
  const int y0 = all ? 0 : fit_.y + rows.begin;
  const int y1 = all ? frame_h_ : fit_.y + rows.end;
  const std::size_t from = static_cast<std::size_t>(y0) * static_cast<std::size_t>(frame_w_);
  const std::size_t to = static_cast<std::size_t>(y1) * static_cast<std::size_t>(frame_w_);
  for (std::size_t i = from; i < to; ++i) rgba_[i] = canvasPixel(frame_[i]);
  webPutRows(rgba_.data() + from, frame_w_, y0, y1 - y0);
}
