// The graphics frame the window probe draws, shared with the test that checks the window's
// picture against it: lines, filled bars in every colour and text, through the graphics library.
#pragma once

#include "platform/graphics/graphics.h"

// Graphics on (VGA's best mode) and the frame drawn; false when the library refuses.
inline bool drawProbeFrame() {
  registerbgidriver(&kEgaVgaDriver);
  registerbgifont(&kSmallFont);
  int16_t driver = DriverDetect, mode = 0;
  initgraph(&driver, &mode, "");
  if (graphresult() != GraphOk) return false;
  for (int c = 0; c < 16; ++c) {
    setfillstyle(1, c);
    bar(20 + c * 36, 300, 50 + c * 36, 460);
  }
  setcolor(15);
  rectangle(0, 0, getmaxx(), getmaxy());
  line(0, 0, getmaxx(), 280);
  setcolor(14);
  for (int x = 0; x < 640; x += 7) line(x, 20, 639 - x, 280);
  setcolor(10);
  outtextxy(30, 30, "GRAPHICS PROBE 640x480");
  return true;
}
