// Helpers of the graph screen tests: a fresh PC with the built-in set-up, functions defined in
// code (there is no edit dialog to type them into yet), the picture drawn the way the graph
// screen draws it, and looks at the framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/graph_screen.h"
#include "graph/graph_state.h"
#include "graph/graphics_mode.h"
#include "graph/plot.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "tui/console.h"
#include "tui/text_mode.h"

#include "graph_power_on.h"

// Function `letter` gets the standard settings, `text`, is compiled and shown; `adjust` may change
// its settings afterwards.
inline void defineFunction(char letter, const char* text, const std::function<void(FunctionDef&)>& adjust = {}) {
  const int i = letter - 'a';
  resetFunction(i);
  FunctionDef& f = functionTable.functions[i];
  std::strncpy(f.text, text, kFunctionTextBytes - 1);
  ASSERT_EQ(compileFunction(i, f.text, kVariableX), CompileOk) << text;
  functionTable.shown[i] = 1;
  if (adjust) adjust(f);
}

// The main function f's settings.
inline FunctionDef& mainFunction() { return functionTable.functions[mainFunctionIndex()]; }

// Graphics on and the picture drawn, as the graph screen does before its cursor.
inline void drawPicture() {
  enterGraphicsMode();
  drawGraphPicture();
}

inline uint8_t pixel(int x, int y) {
  const GraphicsScreen& s = graphicsScreen();
  return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width_px) + static_cast<size_t>(x)];
}

// Pixels of `colour` in the absolute rectangle, inclusive.
inline int countColour(int left, int top, int right, int bottom, int colour) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) n += pixel(x, y) == colour ? 1 : 0;
  return n;
}

// Pixels that are not the background colour in the absolute rectangle.
inline int countInk(int left, int top, int right, int bottom) {
  const int area = (right - left + 1) * (bottom - top + 1);
  return area - countColour(left, top, right, bottom, standardSetup.backgroundColour);
}

// Whether `text`, written with outtextxy at the absolute (x, y) in `colour` and the current text
// style, is exactly what the screen shows in the text's box and a `border` of pixels around it
// (0 for lines that touch each other): the box is cleared and the text drawn there afresh,
// compared, and the screen's pixels put back.
inline bool textStandsAt(int x, int y, const char* text, int colour, int border = 1) {
  GraphicsScreen& s = graphicsScreen();
  const int left = std::max(0, x - border), top = std::max(0, y - border);
  const int right = std::min(s.width_px - 1, x + textwidth(text) - 1 + border);
  const int bottom = std::min(s.height_px - 1, y + textheight(text) - 1 + border);
  const std::vector<uint8_t> before = s.pixels;
  setfillstyle(kSolidFill, standardSetup.backgroundColour);
  bar(left, top, right, bottom);
  setcolor(colour);
  outtextxy(x, y, text);
  bool same = true;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      const size_t at = static_cast<size_t>(row) * static_cast<size_t>(s.width_px) + static_cast<size_t>(column);
      same = same && before[at] == s.pixels[at];
    }
  s.pixels = before;
  return same;
}

// The ink mask a printer makes of an IBM Graphics bit-image stream as the screen dump sends it:
// after the prologue, bands of eight rows, each "7 spaces, ESC letter n1 n2, data, CR LF". Returns
// false when the stream does not have that form; `width` and `rows` receive the mask's size.
inline bool decodeDump(const std::string& stream, std::vector<uint8_t>* mask, int* width, int* rows) {
  const std::string prologue("\x0d\x0a\x0a\x1b\x41\x08\x1b\x32", 8);
  const std::string epilogue("\x1b\x41\x0c\x1b\x32\x0d\x0a\x0a", 8);
  if (stream.size() < 16 || stream.compare(0, 8, prologue) != 0 ||
      stream.compare(stream.size() - 8, 8, epilogue) != 0)
    return false;
  size_t at = 8;
  const size_t end = stream.size() - 8;
  int bands = 0;
  *width = -1;
  std::vector<std::vector<uint8_t>> data;
  while (at < end) {
    if (end - at < 11 || stream.compare(at, 7, "       ") != 0 || stream[at + 7] != 0x1b) return false;
    const int n = static_cast<uint8_t>(stream[at + 9]) + 256 * static_cast<uint8_t>(stream[at + 10]);
    if (*width >= 0 && n != *width) return false;
    *width = n;
    at += 11;
    if (end - at < static_cast<size_t>(n) + 2) return false;
    data.emplace_back(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at) + n);
    at += static_cast<size_t>(n);
    if (stream[at] != 0x0d || stream[at + 1] != 0x0a) return false;
    at += 2;
    ++bands;
  }
  *rows = bands * 8;
  mask->assign(static_cast<size_t>(*rows) * static_cast<size_t>(std::max(*width, 0)), 0);
  for (int b = 0; b < bands; ++b)
    for (int k = 0; k < *width; ++k)
      for (int bit = 0; bit < 8; ++bit)
        if (data[static_cast<size_t>(b)][static_cast<size_t>(k)] & (0x80 >> bit))
          (*mask)[static_cast<size_t>((b * 8 + bit) * *width + k)] = 1;
  return true;
}

// The framebuffer's ink (colour differs from the background), `rows` high: rows below the screen
// are paper.
inline std::vector<uint8_t> screenInk(int rows) {
  const GraphicsScreen& s = graphicsScreen();
  std::vector<uint8_t> mask(static_cast<size_t>(rows) * static_cast<size_t>(s.width_px), 0);
  for (int y = 0; y < std::min(rows, s.height_px); ++y)
    for (int x = 0; x < s.width_px; ++x)
      mask[static_cast<size_t>(y * s.width_px + x)] = pixel(x, y) != standardSetup.backgroundColour ? 1 : 0;
  return mask;
}
