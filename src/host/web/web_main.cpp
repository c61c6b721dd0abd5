// The program in the page: the page's script has put the fonts into the file system and made the
// browser's stored folder the current directory before main runs; main powers the PC on (VGA,
// text mode 3) and runs the program on the web host. The exported functions are the page's way
// in while the program waits.
#include <emscripten.h>

#include <string>

#include "host/headless/headless_host.h"
#include "host/web/web_host.h"
#include "platform/dos.h"
#include "platform/end_request.h"
#include "platform/machine.h"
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
  g_text = screenDump();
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
