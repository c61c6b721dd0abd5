// Helpers shared by the graphics library tests: power the machine on with an adapter, start
// graphics the way the program does, and look at the framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/machine.h"

inline void registerAll() {
  registerbgidriver(&kHercDriver);
  registerbgidriver(&kCgaDriver);
  registerbgidriver(&kEgaVgaDriver);
  registerbgifont(&kSmallFont);
}

// Machine on with `adapter`, everything registered, graphics in the detected mode.
inline void startGraphics(Adapter adapter, uint16_t start_text_mode = 3) {
  MachineConfig config;
  config.adapter = adapter;
  config.start_text_mode = start_text_mode;
  machineReset(config);
  registerAll();
  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), GraphOk);
}

inline uint8_t pixelAt(int x, int y) {
  const GraphicsScreen& s = graphicsScreen();
  return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width_px) + static_cast<size_t>(x)];
}

struct Ink {
  int count = 0;
  int left = 0;  // bounding box of the non-zero pixels, inclusive
  int top = 0;
  int right = -1;
  int bottom = -1;
};

inline Ink inkOf(const GraphicsScreen& s) {
  Ink ink;
  ink.left = s.width_px;
  ink.top = s.height_px;
  for (int y = 0; y < s.height_px; ++y)
    for (int x = 0; x < s.width_px; ++x) {
      if (s.pixels[static_cast<size_t>(y * s.width_px + x)] == 0) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

inline void clearScreen() {
  setfillstyle(kSolidFill, 0);
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  bar(0, 0, getmaxx(), getmaxy());
}
