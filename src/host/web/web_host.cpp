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
#include "host/common/paper_render.h"
#include "host/common/printer_stream.h"
#include "host/compose/pointer_place.h"
#include "host/web/web_about.h"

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
// The program has ended: its stack stays suspended for good, so no exit unwinds through the
// browser's event loop as an error; the page offers a new start (a fresh load).
EM_ASYNC_JS(void, webNeverResumes, (), { await new Promise(() => {}); });
// How long the program ran between two waits and how long the host took to draw, for the page's
// figures.
EM_JS(void, webBusy, (double busy_ms, double draw_ms), { Module.kurvana.busy(busy_ms, draw_ms); });

namespace {

WebHost* g_host = nullptr;

// How long the program runs on keys typed ahead before the page gets a turn: short enough for the
// page to show a long paste being typed, long enough that the turns cost little of it.
constexpr double kBusyTurnMs = 50;

// The printouts' resolution: fine enough to show each of the 120 dpi columns as its own dot.
constexpr int kPrintoutDpi = 120;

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
  frame_.setFonts(&font8_, &font14_, &font16_);
  frame_.setScaling(FrameScaling::Crisp);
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
  hold(*k);
  handOverKeys();
  return true;
}

void WebHost::paste(const std::string& utf8) {
  for (const uint16_t w : pastedKeyWords(utf8, kHostKeyQueueCapacity)) hold(WebKey{w, false});
  handOverKeys();
}

void WebHost::pointer(PointerAction action, PointerButton button, double x, double y, bool touch) {
  const PictureFit& fit = frame_.fit();
  if (fit.w <= 0 || fit.h <= 0) return;
  const PicturePlace place = picturePlaceAt(fit, x, y);
  pushPointerAt(action, button, place.fx, place.fy, touch);
}

void WebHost::hold(WebKey key) {
  if (held_.add(key) == HeldKeys<WebKey>::Added::FirstDropped) bell();
}

void WebHost::handOverKeys() { held_.handOver(); }

void WebHost::yieldWhileBusy() {
  if (emscripten_get_now() - awake_since_ms_ < kBusyTurnMs) return;
  beforeWait();
  webWait(0);
  awake_since_ms_ = emscripten_get_now();
  handOverKeys();
}

void WebHost::beforeWait() {
  const double busy_from = awake_since_ms_;
  handOverPrintout();
  if (disk_.changed) {
    disk_.changed = false;
    webFilesChanged();
  }
  const double draw_from = emscripten_get_now();
  const bool was_graphics = frame_.showingGraphics();
  refresh();
  // A graph screen has just been drawn: how long it took since the key that asked for it.
  if (frame_.showingGraphics() && !was_graphics)
    webBusy(emscripten_get_now() - busy_from, emscripten_get_now() - draw_from);
}

void WebHost::idle() { runIdle(*this); }

void WebHost::delay(uint32_t delay_ms) { runDelay(*this, delay_ms); }

bool WebHost::waitForInput(int timeout_ms) {
  webWait(timeout_ms);  // with 0 a yield, so the page stays alive in a loop of zero delays
  handOverKeys();
  return false;
}

void WebHost::keyWaitBegins() { webKeyWait(); }

void WebHost::waitEnded() {
  awake_since_ms_ = emscripten_get_now();
  handOverKeys();
}

const char* WebHost::aboutDocumentation() const { return kWebAboutDocumentation; }
const char* WebHost::aboutPlace() const { return kWebAboutPlace; }

void WebHost::exitProgram(int code) {
  handOverPrintout();
  refresh();
  webFilesChanged();
  webEnded(code);
  for (;;) webNeverResumes();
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

void WebHost::refresh() {
  const RowSpan rows = frame_.update(nowMs(), webCanvasWidth(), webCanvasHeight());
  if (rows.end <= rows.begin) return;
  const std::vector<uint32_t>& frame = frame_.pixels();
  rgba_.resize(frame.size());
  const std::size_t from = static_cast<std::size_t>(rows.begin) * static_cast<std::size_t>(frame_.width());
  const std::size_t to = static_cast<std::size_t>(rows.end) * static_cast<std::size_t>(frame_.width());
  for (std::size_t i = from; i < to; ++i) rgba_[i] = canvasPixel(frame[i]);
  webPutRows(rgba_.data() + from, frame_.width(), rows.begin, rows.end - rows.begin);
}
