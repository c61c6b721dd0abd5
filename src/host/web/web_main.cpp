// The program in the page: the page's script has put the fonts into the file system and made the
// browser's stored folder the current directory before main runs; main powers the PC on (VGA,
// text mode 3) and runs the program on the web host. The exported functions are the page's way
// in while the program waits.
#include <emscripten.h>

#include <string>

#include "host/compose/frame_compose.h"
#include "host/web/web_host.h"
#include "platform/dos.h"
#include "platform/end_request.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"
#include "shell/kurvana_main.h"

EM_JS(void, webFailed, (const char* why), { Module.kurvana.failed(UTF8ToString(why)); });

namespace {

std::string g_text;  // the last answer of the exported functions that return text

}  // namespace

// Modifier bits of web_key.
constexpr int kModShift = 1, kModCtrl = 2, kModAlt = 4, kModAltGraph = 8;

// A key press of the page: 1 when the PC takes it (the page then keeps it from the browser).
extern "C" EMSCRIPTEN_KEEPALIVE int web_key(const char* code, const char* key, int mods) {
  WebHost* web = webHost();
  if (web == nullptr || code == nullptr || key == nullptr) return 0;
  WebModifiers m;
  m.shift = (mods & kModShift) != 0;
  m.ctrl = (mods & kModCtrl) != 0;
  m.alt = (mods & kModAlt) != 0;
  m.alt_graph = (mods & kModAltGraph) != 0;
  return web->keyPress(code, key, m) ? 1 : 0;
}

// A pointer event of the page at (x, y) in the canvas's pixels: `action` and `button` as the PC's
// pointer numbers them (PointerAction, PointerButton), `touch` for a finger or pen.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pointer(int action, int button, double x, double y, int touch) {
  WebHost* web = webHost();
  if (web == nullptr || action < 0 || action > static_cast<int>(PointerAction::WheelDown) || button < 0 ||
      button > static_cast<int>(PointerButton::Middle))
    return;
  web->pointer(static_cast<PointerAction>(action), static_cast<PointerButton>(button), x, y, touch != 0);
}

// Takes the oldest pointer event the program has not taken, as "action button column row x y
// touch", or an empty text when none waits: how the page's tests see where a tap reached the PC.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_take_pointer() {
  g_text.clear();
  if (!pointerWaiting()) return g_text.c_str();
  const PointerEvent e = takePointer();
  g_text = std::to_string(static_cast<int>(e.action)) + ' ' + std::to_string(static_cast<int>(e.button)) + ' ' +
           std::to_string(e.column) + ' ' + std::to_string(e.row) + ' ' + std::to_string(e.x_px) + ' ' +
           std::to_string(e.y_px) + ' ' + (e.touch ? '1' : '0');
  return g_text.c_str();
}

// Text pasted into the page (UTF-8), typed as keys.
extern "C" EMSCRIPTEN_KEEPALIVE void web_paste(const char* utf8) {
  WebHost* web = webHost();
  if (web != nullptr && utf8 != nullptr) web->paste(utf8);
}

// The tab closes or reloads: the program's last save of unsaved functions (REDNING.FNK). Its note
// (UTF-8), or an empty text when nothing needed saving. The user may still stay on the page and
// go on; the next close then saves what changed since, in the next free rescue file.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_before_unload() {
  g_text = runEndRequestHandler();
  endRequestRearm();
  return g_text.c_str();
}

// The text page as UTF-8 lines, for the page's tests and for reading the screen out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
  const TextView view = captureTextView();
  g_text.clear();
  for (int r = 0; r < view.rows; ++r) {
    std::string row;
    for (int c = 0; c < view.columns; ++c)
      row += static_cast<char>(view.cells[static_cast<std::size_t>(r * view.columns + c)] & 0xFF);
    g_text += cp865::toUtf8(row, true);
    g_text += '\n';
  }
  return g_text.c_str();
}

int main() {
  MachineConfig config;
  machineReset(config);
  static WebHost web;
  std::string why;
  if (!web.start(&why)) {
    webFailed(why.c_str());
    return 2;
  }
  dosExit(kurvanaMain());
}
