// A stand-in for the program, linked with the real `kurvana` entry and terminal host for the
// end-to-end tests: it paints a fixed screen (glyphs, colours, blink, the corner cell), shows the
// key words it receives and the last pointer event, and offers a key for each way out (a stack
// overflow among them) and each host service.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp865.h"
#include "platform/dos.h"
#include "platform/dos_files.h"
#include "platform/end_request.h"
#include "platform/host.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"
#include "platform/video_bios.h"
#include "shell/kurvana_main.h"

namespace {

int columns() { return biosWord(kBiosColumns); }

void put(int column, int row, const char* text, uint8_t attr) {
  const uint32_t base = activePageLinear();
  for (int i = 0; text[i] != 0; ++i)
    pokeTextWord(base + static_cast<uint32_t>((row * columns() + column + i) * 2),
                 static_cast<uint16_t>((attr << 8) | static_cast<uint8_t>(text[i])));
}

void fill(uint8_t attr) {
  const uint32_t base = activePageLinear();
  const int rows = biosWord(kBiosPageSize) / (columns() * 2) == 25 ? 25 : biosByte(kBiosRows) + 1;
  for (int i = 0; i < rows * columns(); ++i)
    pokeTextWord(base + static_cast<uint32_t>(i * 2), static_cast<uint16_t>((attr << 8) | ' '));
}

uint16_t g_history[6] = {};
int g_keys = 0;
long g_pause_ms = -1;  // how long the last 'w' pause took; -1: none yet
PointerEvent g_pointer;  // the last pointer event taken
int g_pointers = 0;      // how many were taken

const char* actionName(PointerAction action) {
  switch (action) {
    case PointerAction::Move: return "MOVE";
    case PointerAction::Press: return "PRESS";
    case PointerAction::Release: return "RELEASE";
    case PointerAction::WheelUp: return "WHEELUP";
    case PointerAction::WheelDown: return "WHEELDOWN";
  }
  return "?";
}

const char* buttonName(PointerButton button) {
  switch (button) {
    case PointerButton::None: return "NONE";
    case PointerButton::Left: return "LEFT";
    case PointerButton::Right: return "RIGHT";
    case PointerButton::Middle: return "MIDDLE";
  }
  return "?";
}

void paint() {
  fill(0x1F);
  char line[81];
  const int rows = biosWord(kBiosPageSize) / (columns() * 2) == 25 ? 25 : biosByte(kBiosRows) + 1;
  std::snprintf(line, sizeof line, "PROBE mode=%d cols=%d rows=%d", biosByte(kBiosVideoMode), columns(), rows);
  put(0, 0, line, 0x1F);
  put(0, 1, "╔═╗░▒▓ æøåÆØÅ √ ε →"_cp, 0x1F);
  for (int c = 0; c < 16; ++c) {
    const char digit[2] = {"0123456789ABCDEF"[c], 0};
    put(c, 2, digit, static_cast<uint8_t>(c == 0 ? 0x70 : c));
  }
  put(0, 3, "BLINK", 0x8E);
  put(6, 3, "STEADY", 0x0E);
  std::snprintf(line, sizeof line, "COUNT=%d", g_keys);
  put(0, 5, line, 0x1F);
  char* p = line;
  p += std::snprintf(p, 8, "KEYS:");
  for (const uint16_t k : g_history) p += std::snprintf(p, 6, " %04X", k);
  put(0, 6, line, 0x1F);
  if (g_pointers > 0) {
    std::snprintf(line, sizeof line, "POINTER=%s %s %d,%d PX=%d,%d N=%d", actionName(g_pointer.action),
                  buttonName(g_pointer.button), g_pointer.column, g_pointer.row, g_pointer.x_px, g_pointer.y_px,
                  g_pointers);
    put(0, 9, line, 0x1F);
  }
  if (g_pause_ms >= 0) {
    std::snprintf(line, sizeof line, "PAUSE=%ld", g_pause_ms);
    put(0, 8, line, 0x1F);
  }
  const int last_column = columns() - 1;
  put(last_column, rows - 1, "#", 0x1E);
  biosSetCursorPos(0, 7, 10);
}

void showGraphics() {
  setGraphicsVideoMode(0x12);
  GraphicsScreen& g = graphicsScreen();
  g.width_px = 640;
  g.height_px = 480;
  g.pixels.assign(640 * 480, 1);
  for (int y = 0; y < 480; ++y)
    for (int x = 320; x < 640; ++x) g.pixels[static_cast<std::size_t>(y * 640 + x)] = 4;
  g.rgb = pcPalette();
  ++g.generation;
}

// Recursion without end in practice (the limit is far beyond any stack): a crash by stack overflow.
volatile long g_depth_limit = 1L << 40;

long deepen(long depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (depth >= g_depth_limit) return frame[0];
  return deepen(depth + 1) + frame[0];
}

// The last save a program makes when it is ended from outside: a small file, and the line that
// names it on standard error.
std::string lastSave() {
  const int16_t handle = dosCreate("LAST.FNK");
  if (handle < 0) return "probe: last save failed";
  dosWrite(handle, "saved", 5);
  dosClose(handle);
  return "probe: last save in LAST.FNK";
}

}  // namespace

int kurvanaMain() {
  paint();
  for (;;) {
    while (!biosKeyWaiting()) {  // pointer events shown as they come, on the text screen
      if (!pointerWaiting()) {
        dosIdle();
        continue;
      }
      g_pointer = takePointer();
      ++g_pointers;
      if (!graphicsScreen().active) paint();
    }
    const uint16_t key = biosTakeKey();
    for (int i = 0; i < 5; ++i) g_history[i] = g_history[i + 1];
    g_history[5] = key;
    ++g_keys;
    switch (key & 0xFF) {
      case 'q': return 0;
      case 'e': return 7;
      case 'x':
        fill(0x07);
        put(0, 0, "Feil: stopp"_cp, 0x07);
        dosExit(255);
      case 's': std::raise(SIGSEGV); break;
      case 'a': std::abort();
      case 'o': std::printf("%ld", deepen(0)); break;
      case 'g': showGraphics(); continue;
      case 't': biosSetVideoMode(3); break;
      case 'p':
        for (const char* c = "HELLO\r\n"; *c != 0; ++c) biosPrinterWrite(static_cast<uint8_t>(*c));
        break;
      case 'd': {  // busy for 300 ms: the host goes on reading input, the program takes no key
        const uint64_t end_ms = host().nowMs() + 300;
        while (host().nowMs() < end_ms) delayMs(10);
        break;
      }
      case 'w': {  // a pause of 5 s, which a key typed meanwhile cuts short
        const uint64_t start_ms = host().nowMs();
        delayMs(5000);
        g_pause_ms = static_cast<long>(host().nowMs() - start_ms);
        break;
      }
      case 'r': setEndRequestHandler(lastSave); break;
      case 'b':  // busy for ever, never waiting: an ending signal must still save
        for (volatile long spin = 0;;) spin = spin + 1;
      case 'c': {
        const uint16_t shape = biosWord(kBiosCursorShape);
        biosSetCursorShape(static_cast<uint8_t>((shape >> 8) ^ 0x20), static_cast<uint8_t>(shape & 0xFF));
        break;
      }
      default: break;
    }
    if (!graphicsScreen().active) paint();
  }
}
