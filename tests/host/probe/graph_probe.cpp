// A stand-in for the program's graph screen, linked with the real `kurvana` entry and terminal
// host for the end-to-end tests of the terminal graphics: a text screen, and on 'g' a graph screen
// drawn with the graphics library the way the program lays it out (legend, frame, axes, a curve,
// the lines below the plot and the X/Y readout) with a blinking cross that Left and Right move.
// Esc goes back to the text screen; 'q' ends.
#include <cmath>
#include <cstdio>

#include "platform/cp865.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/video_bios.h"
#include "shell/kurvana_main.h"

namespace {

void put(int column, int row, const char* text, uint8_t attr) {
  const uint32_t base = activePageLinear();
  for (int i = 0; text[i] != 0; ++i)
    pokeTextWord(base + static_cast<uint32_t>((row * 80 + column + i) * 2),
                 static_cast<uint16_t>((attr << 8) | static_cast<uint8_t>(text[i])));
}

void paintText() {
  for (int i = 0; i < 80 * 25; ++i) pokeTextWord(activePageLinear() + static_cast<uint32_t>(i * 2), 0x0700 | 0x20);
  put(0, 0, "GRAPH PROBE: g shows the graph, q ends", 0x0F);
  put(0, 24, "LAST ROW", 0x0E);
}

bool g_initialised = false;

int mapY(double y) { return static_cast<int>(209 - y * 200); }

void readout(int left, int top, double x) {
  char line[81];
  setfillstyle(kSolidFill, 1);
  bar(left, top, left + 160, top + 16);
  std::snprintf(line, sizeof line, "X= %0.10g", x);
  moveto(left, top);
  outtext(line);
  std::snprintf(line, sizeof line, "Y= %0.10g", std::sin(x));
  moveto(left, top + 8);
  outtext(line);
}

void graphScreen() {
  int16_t driver = DriverDetect, mode = 0;
  if (!g_initialised) {
    registerbgidriver(&kEgaVgaDriver);
    registerbgifont(&kSmallFont);
    initgraph(&driver, &mode, "");
    g_initialised = true;
  } else {
    setgraphmode(ModeVgaHi);
  }
  setfillstyle(kSolidFill, 1);
  bar(0, 0, getmaxx(), getmaxy());
  setcolor(14);
  outtextxy(1, 0, "f(x)=SIN(x), g(x)=COS(x)/2");
  const int plot_bottom = getmaxy() - 4 * 8 - 10;
  outtextxy(1, plot_bottom + 10, "Ant. X-verdier: 320");
  outtextxy(1, plot_bottom + 26, "X \xEE [ -10, 10 ]");
  outtextxy(1, plot_bottom + 34, "Y \xEE [ -2, 2 ]");
  outtextxy(getmaxx() - 1 - 28 * 8, plot_bottom + 18, "Graf utenfor koordinatsystem");
  setcolor(15);
  rectangle(0, 17, getmaxx(), plot_bottom + 1);
  setviewport(1, 18, getmaxx() - 1, plot_bottom, 1);
  line(0, 209, 637, 209);
  line(318, 0, 318, 419);
  setcolor(14);
  for (int i = 0; i <= 320; ++i) {
    const double x = -10 + i * 0.0625;
    const int px = static_cast<int>(8 + i * 1.9375), py = mapY(std::sin(x));
    if (i == 0) moveto(px, py); else lineto(px, py);
  }
  setcolor(12);
  for (int i = 0; i <= 320; ++i) {
    const double x = -10 + i * 0.0625;
    const int px = static_cast<int>(8 + i * 1.9375), py = mapY(std::cos(x) / 2);
    if (i == 0) moveto(px, py); else lineto(px, py);
  }
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  const int left = 1 + 40 * 8, top = plot_bottom + 26;
  int sample = 160;
  readout(left, top, -10 + sample * 0.0625);
  for (;;) {
    const int cx = 1 + static_cast<int>(8 + sample * 1.9375), cy = 18 + mapY(std::sin(-10 + sample * 0.0625));
    int saved_v[15], saved_h[15];
    for (int i = 0; i < 15; ++i) {
      saved_v[i] = getpixel(cx, cy - 7 + i);
      saved_h[i] = getpixel(cx - 7 + i, cy);
    }
    setcolor(15);
    line(cx, cy - 7, cx, cy + 7);
    line(cx - 7, cy, cx + 7, cy);
    for (int i = 0; i < 50 && !biosKeyWaiting(); ++i) delayMs(15);
    for (int i = 0; i < 15; ++i) putpixel(cx, cy - 7 + i, saved_v[i]);
    for (int i = 0; i < 15; ++i) putpixel(cx - 7 + i, cy, saved_h[i]);
    for (int i = 0; i < 20 && !biosKeyWaiting(); ++i) delayMs(15);
    if (!biosKeyWaiting()) continue;
    const uint16_t key = biosTakeKey();
    if ((key & 0xFF) == 27 || (key & 0xFF) == 13) break;
    if (key >> 8 == 0x4D && sample < 320) ++sample;
    if (key >> 8 == 0x4B && sample > 0) --sample;
    readout(left, top, -10 + sample * 0.0625);
  }
  restorecrtmode();
}

}  // namespace

int kurvanaMain() {
  paintText();
  for (;;) {
    const uint16_t key = biosTakeKey();
    if ((key & 0xFF) == 'q') return 0;
    if ((key & 0xFF) == 'g') graphScreen();
    paintText();
  }
}
