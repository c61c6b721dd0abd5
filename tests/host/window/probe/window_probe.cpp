// A stand-in for the program, linked with the real `kurvana` entry and window host for the
// end-to-end tests: it shows the key words it receives on a text screen, draws a graphics frame
// through the graphics library on 'g' (Esc back to text), and ends on 'q'; 'r' registers a last
// save (LAST.FNK) for an end from outside and 'b' keeps it busy for ever. Every key word also
// goes to standard output with the Ctrl-Break flag ("3B00 0"), so a test can read them exactly,
// and so does every pointer event, with its cell and pixel ("P press left 10 5 0 0 mouse").
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/dos_files.h"
#include "platform/end_request.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"
#include "platform/video_bios.h"
#include "probe_frame.h"
#include "shell/kurvana_main.h"

namespace {

void put(int column, int row, const char* text, uint8_t attr) {
  const uint32_t base = activePageLinear();
  for (int i = 0; text[i] != 0; ++i)
    pokeTextWord(base + static_cast<uint32_t>((row * 80 + column + i) * 2),
                 static_cast<uint16_t>((attr << 8) | static_cast<uint8_t>(text[i])));
}

// The last save when ended from outside: a small file, and the line that names it.
std::string lastSave() {
  const int16_t handle = dosCreate("LAST.FNK");
  if (handle < 0) return "probe: last save failed";
  dosWrite(handle, "saved", 5);
  dosClose(handle);
  return "probe: last save in LAST.FNK";
}

uint16_t g_keys[8] = {};
int g_count = 0;
char g_pointer[81] = "POINTER -";

const char* actionName(PointerAction a) {
  switch (a) {
    case PointerAction::Move: return "move";
    case PointerAction::Press: return "press";
    case PointerAction::Release: return "release";
    case PointerAction::WheelUp: return "wheelup";
    case PointerAction::WheelDown: return "wheeldown";
  }
  return "?";
}

const char* buttonName(PointerButton b) {
  switch (b) {
    case PointerButton::None: return "none";
    case PointerButton::Left: return "left";
    case PointerButton::Right: return "right";
    case PointerButton::Middle: return "middle";
  }
  return "?";
}

// Standard output gets the event; the text screen's row 4 shows the last one.
void reportPointer(const PointerEvent& e) {
  std::printf("P %s %s %d %d %d %d %s\n", actionName(e.action), buttonName(e.button), e.column, e.row, e.x_px,
              e.y_px, e.touch ? "touch" : "mouse");
  std::fflush(stdout);
  std::snprintf(g_pointer, sizeof g_pointer, "POINTER %s %s %d %d", actionName(e.action), buttonName(e.button),
                e.column, e.row);
}

void paint() {
  const uint32_t base = activePageLinear();
  for (int i = 0; i < 80 * 25; ++i) pokeTextWord(base + static_cast<uint32_t>(i * 2), 0x1F20);
  put(0, 0, "WINDOW PROBE", 0x1F);
  char line[81];
  char* p = line;
  p += std::snprintf(line, sizeof line, "KEYS %d:", g_count);
  for (const uint16_t k : g_keys) p += std::snprintf(p, 6, " %04X", k);
  put(0, 2, line, 0x1F);
  std::snprintf(line, sizeof line, "BREAK %d", (biosByte(kBiosCtrlBreak) & 0x80) != 0 ? 1 : 0);
  put(0, 3, line, 0x1F);
  put(0, 4, g_pointer, 0x1F);
  put(0, 5, "\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB", 0x1E);
  put(0, 6, "\xC8\xCD\xCD\xBC", 0x4F);
  biosSetCursorShape(0x20, 0);
}

}  // namespace

int kurvanaMain() {
  paint();
  for (;;) {
    while (!biosKeyWaiting() && !pointerWaiting()) dosIdle();
    if (pointerWaiting()) {
      reportPointer(takePointer());
      if (!graphicsScreen().active) paint();
      continue;
    }
    const uint16_t key = biosTakeKey();
    for (int i = 0; i < 7; ++i) g_keys[i] = g_keys[i + 1];
    g_keys[7] = key;
    ++g_count;
    std::printf("%04X %d\n", key, (biosByte(kBiosCtrlBreak) & 0x80) != 0 ? 1 : 0);
    std::fflush(stdout);
    if (graphicsScreen().active) {
      if (key == 0x011B) {
        closegraph();
        paint();
      }
      continue;
    }
    if ((key & 0xFF) == 'q') return 0;
    if ((key & 0xFF) == 'r') setEndRequestHandler(lastSave);
    if ((key & 0xFF) == 'b') {
      for (volatile long spin = 0;;) spin = spin + 1;
    }
    if ((key & 0xFF) == 'g' && drawProbeFrame()) continue;
    paint();
    setBiosByte(kBiosCtrlBreak, static_cast<uint8_t>(biosByte(kBiosCtrlBreak) & 0x7F));
  }
}
