// The graphics library: mode table and driver registration, mode switching through the video BIOS,
// the error state behind graphresult, and all drawing into graphicsScreen(). The framebuffer holds
// the colour numbers 0 to 15 as drawn on every mode; how a mode with fewer colours shows them is
// its rgb table (see kRgb4 and kRgb2), so getpixel always gives back what was drawn.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/graphics/font_8x8.h"
#include "platform/graphics/font_small.h"
#include "platform/graphics/graphics_record.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

// ---- linked-in images -------------------------------------------------------------------------------

const GraphDriverImage kHercDriver = {"HERC", {DriverHercMono, 0, 0, 0}};
const GraphDriverImage kCgaDriver = {"CGA", {DriverCga, DriverMcga, 0, 0}};
const GraphDriverImage kEgaVgaDriver = {"EGAVGA", {DriverEga, DriverEga64, DriverEgaMono, DriverVga}};
const GraphFontImage kSmallFont = {"SMALL", FontSmall};

namespace {

struct ModeInfo {
  int16_t driver = 0;
  int16_t mode = 0;
  int width_px = 0;
  int height_px = 0;
  int colours = 0;        // colours the mode shows at once: 2, 4 or 16
  uint8_t bios_mode = 0;  // what the BIOS mode byte holds while the mode is shown
};

// Hercules graphics has no BIOS mode: its driver programs the card directly, and the BIOS data
// area keeps believing it is in mode 7.
//                       driver          mode            width height col  BIOS
const ModeInfo kModes[] = {
    {DriverCga,      ModeCgaHi,      640, 200, 2,  0x06},
    {DriverMcga,     ModeMcgaMed,    640, 200, 2,  0x06},
    {DriverMcga,     ModeMcgaHi,     640, 480, 2,  0x11},
    {DriverEga,      ModeEgaLo,      640, 200, 16, 0x0E},
    {DriverEga,      ModeEgaHi,      640, 350, 16, 0x10},
    {DriverEga64,    ModeEga64Lo,    640, 200, 16, 0x0E},
    {DriverEga64,    ModeEga64Hi,    640, 350, 4,  0x10},
    {DriverEgaMono,  ModeEgaMonoHi,  640, 350, 2,  0x0F},
    {DriverHercMono, ModeHercMonoHi, 720, 348, 2,  0x07},
    {DriverVga,      ModeVgaLo,      640, 200, 16, 0x0E},
    {DriverVga,      ModeVgaMed,     640, 350, 16, 0x10},
    {DriverVga,      ModeVgaHi,      640, 480, 16, 0x12},
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightCyan = 0x55FFFF;
constexpr uint32_t kLightMagenta = 0xFF55FF;

// Four-colour modes show black and three inks: blue- and green-dominated colours as light cyan,
// red-dominated ones (red, magenta, brown and their light forms) as light magenta, and the greys,
// yellow and white as white. No colour but 0 shows black.
constexpr std::array<uint32_t, 16> kRgb4 = {
    kBlack,         kLightCyan,    kLightCyan, kLightCyan,  // black, blue, green, cyan
    kLightMagenta,  kLightMagenta, kLightMagenta, kWhite,   // red, magenta, brown, light grey
    kWhite,         kLightCyan,    kLightCyan, kLightCyan,  // dark grey, light blue, light green, light cyan
    kLightMagenta,  kLightMagenta, kWhite,     kWhite,      // light red, light magenta, yellow, white
};
// Two-colour modes: colour 0 is the paper, every other colour shows as white ink.
constexpr std::array<uint32_t, 16> kRgb2 = {
    kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite,
    kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite,
};

constexpr int kMaxDriverCode = DriverPc3270;
constexpr int kMinTextSize = 1;
constexpr int kMaxTextSize = 10;
// The text position saturates here instead of wrapping when very long texts are written.
constexpr int64_t kMaxCoordinate = 0x7FFFFFFF;

struct Viewport {
  int left = 0;  // absolute screen corners, inclusive
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool clip = true;
};

// Absolute screen rectangle that drawing may touch, inclusive; empty when left > right.
struct ClipBox {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = -1;
  int64_t bottom = -1;
};

struct GraphState {
  bool driver_registered[kMaxDriverCode + 1] = {};
  bool small_font_registered = false;
  int16_t result = GraphOk;
  bool initialised = false;  // between a successful initgraph and closegraph
  uint32_t power_on = 0;     // machinePowerOns() at that initgraph
  bool shown = false;        // a graphics mode is on the screen (not restorecrtmode'd)
  const ModeInfo* mode = nullptr;
  uint8_t text_mode = 3;  // the text mode before initgraph
  bool text_8x8 = false;  // ... with the 8x8 character set (43/50 rows)
  const uint8_t* glyphs8x8 = nullptr;
  Viewport viewport;
  int cp_x = 0;  // current position, viewport-relative
  int cp_y = 0;
  uint8_t colour = kMaxColour;
  uint8_t fill_colour = kMaxColour;
  int16_t font = FontDefault;
  int16_t size = 1;
  char message[640] = {};
};

GraphState gfx;

bool g_recording = false;
std::vector<DrawCall> g_record;

// One drawing call into the record, with the clip box it was drawn in.
void record(DrawCall::Kind kind, uint8_t colour, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const ClipBox& box,
            const char* text = nullptr) {
  if (!g_recording) return;
  DrawCall call;
  call.kind = kind;
  call.colour = colour;
  call.size = gfx.size;
  call.x1 = x1;
  call.y1 = y1;
  call.x2 = x2;
  call.y2 = y2;
  call.clip_left = box.left;
  call.clip_top = box.top;
  call.clip_right = box.right;
  call.clip_bottom = box.bottom;
  if (text != nullptr) call.text = text;
  g_record.push_back(std::move(call));
}

void fail(int16_t code) { gfx.result = code; }

// The library is open: initgraph succeeded and neither closegraph nor a machine power-on
// (machineReset, which empties the framebuffer) came since. After a power-on the library counts as
// closed, as it is at start, instead of drawing into a screen that no longer has the mode's pixels.
bool libraryOpen() {
  if (gfx.initialised && gfx.power_on != machinePowerOns()) {
    gfx.initialised = false;
    gfx.shown = false;
    gfx.mode = nullptr;
  }
  return gfx.initialised;
}

// Operations that need an initialised library call this first.
bool ready() {
  if (libraryOpen()) return true;
  fail(GraphNotInitialised);
  return false;
}

const ModeInfo* findMode(int16_t driver, int16_t mode) {
  for (const ModeInfo& m : kModes)
    if (m.driver == driver && m.mode == mode) return &m;
  return nullptr;
}

void touch() { ++graphicsScreen().generation; }

ClipBox clipBox() {
  const GraphicsScreen& s = graphicsScreen();
  if (gfx.viewport.clip) return {gfx.viewport.left, gfx.viewport.top, gfx.viewport.right, gfx.viewport.bottom};
  return {0, 0, s.width_px - 1, s.height_px - 1};
}

// Shows a mode: the framebuffer sized and cleared to colour 0, the BIOS told, defaults set.
void showMode(const ModeInfo* m) {
  GraphicsScreen& s = graphicsScreen();
  s.width_px = m->width_px;
  s.height_px = m->height_px;
  s.pixels.assign(static_cast<size_t>(m->width_px) * static_cast<size_t>(m->height_px), 0);
  s.rgb = m->colours == 16 ? pcPalette() : (m->colours == 4 ? kRgb4 : kRgb2);
  gfx.mode = m;
  gfx.shown = true;
  textRunsReset();
  setGraphicsVideoMode(m->bios_mode);
  graphdefaults();
  if (g_recording) {
    g_record.clear();
    record(DrawCall::Fill, 0, 0, 0, s.width_px - 1, s.height_px - 1, clipBox());
  }
  touch();
}

void fillAbs(int64_t left, int64_t top, int64_t right, int64_t bottom, uint8_t colour, const ClipBox& box) {
  left = std::max(left, box.left);
  top = std::max(top, box.top);
  right = std::min(right, box.right);
  bottom = std::min(bottom, box.bottom);
  if (left > right || top > bottom) return;
  GraphicsScreen& s = graphicsScreen();
  for (int64_t y = top; y <= bottom; ++y)
    std::memset(&s.pixels[static_cast<size_t>(y * s.width_px + left)], colour, static_cast<size_t>(right - left + 1));
}

// Bresenham's line between absolute end points, both included. The end with the smaller major
// coordinate is always taken as the start, so a line and its reverse give the same pixels. The
// minor offset at step i is round(i * minor / major) with halves rounded toward the start, which
// is what the classic error-term loop produces; here it is computed directly at the first step
// inside the box and then stepped, so a clipped line draws exactly the unclipped line's pixels
// inside the box, and an end point far outside costs nothing.
void lineAbs(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour, const ClipBox& box) {
  if (box.left > box.right || box.top > box.bottom) return;
  const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool x_major = dx >= dy;
  if (x_major ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t a0 = x_major ? x1 : y1;          // major start
  const int64_t b0 = x_major ? y1 : x1;          // minor start
  const int64_t d = x_major ? dx : dy;           // major length
  const int64_t e = x_major ? dy : dx;           // minor length
  const int64_t sb = (x_major ? y2 >= y1 : x2 >= x1) ? 1 : -1;
  const int64_t lo = x_major ? box.left : box.top;
  const int64_t hi = x_major ? box.right : box.bottom;
  const int64_t mlo = x_major ? box.top : box.left;
  const int64_t mhi = x_major ? box.bottom : box.right;
  const int64_t i_first = std::max<int64_t>(0, lo - a0);
  const int64_t i_last = std::min<int64_t>(d, hi - a0);
  if (i_first > i_last) return;
  GraphicsScreen& s = graphicsScreen();
  const int64_t w = s.width_px;
  if (d == 0) {
    if (b0 >= mlo && b0 <= mhi) s.pixels[static_cast<size_t>(y1 * w + x1)] = colour;
    return;
  }
  if (e == 0) {  // horizontal or vertical: the whole run at once
    if (b0 < mlo || b0 > mhi) return;
    if (x_major) {
      std::memset(&s.pixels[static_cast<size_t>(b0 * w + a0 + i_first)], colour, static_cast<size_t>(i_last - i_first + 1));
    } else {
      for (int64_t i = i_first; i <= i_last; ++i) s.pixels[static_cast<size_t>((a0 + i) * w + b0)] = colour;
    }
    return;
  }
  const int64_t two_d = 2 * d;
  const int64_t two_e = 2 * e;
  // Offset m and remainder r of (2*e*i + d - 1) / (2*d) at the first step; 128 bits because the
  // end points may lie anywhere in the int range.
  const __int128 n = static_cast<__int128>(two_e) * i_first + d - 1;
  int64_t m = static_cast<int64_t>(n / two_d);
  int64_t r = static_cast<int64_t>(n % two_d);
  for (int64_t i = i_first; i <= i_last; ++i) {
    const int64_t b = b0 + sb * m;
    if (b >= mlo && b <= mhi) {
      const int64_t a = a0 + i;
      const int64_t x = x_major ? a : b;
      const int64_t y = x_major ? b : a;
      s.pixels[static_cast<size_t>(y * w + x)] = colour;
    } else if (sb > 0 ? b > mhi : b < mlo) {
      break;  // the minor coordinate only moves further away from the box
    }
    r += two_e;
    if (r >= two_d) {
      r -= two_d;
      ++m;
    }
  }
}

void lineRel(int x1, int y1, int x2, int y2) {
  const int64_t ox = gfx.viewport.left;
  const int64_t oy = gfx.viewport.top;
  const ClipBox box = clipBox();
  noteLine(ox + x1, oy + y1, ox + x2, oy + y2, gfx.colour, box.left, box.top, box.right, box.bottom);
  lineAbs(ox + x1, oy + y1, ox + x2, oy + y2, gfx.colour, box);
  lineDrawn();
  record(DrawCall::Line, gfx.colour, ox + x1, oy + y1, ox + x2, oy + y2, box);
}

int64_t scaleSmallAt(int64_t units, int size) {
  // Round half up; the grid is never negative.
  return (units * size * 2 + kSmallDesignSize) / (2 * kSmallDesignSize);
}

int64_t scaleSmall(int64_t units) { return scaleSmallAt(units, gfx.size); }

int64_t smallAdvanceUnits(const char* text) {
  int64_t units = 0;
  for (const char* p = text; *p != '\0'; ++p) units += smallGlyph(static_cast<uint8_t>(*p)).advance;
  return units;
}

void drawText8x8(int64_t x, int64_t y, const char* text, const ClipBox& box) {
  const int s = gfx.size;
  for (const char* p = text; *p != '\0'; ++p, x += 8 * s) {
    const uint8_t* glyph = gfx.glyphs8x8 + static_cast<uint8_t>(*p) * 8;
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = glyph[row];
      for (int col = 0; col < 8; ++col) {
        if ((bits & (0x80 >> col)) == 0) continue;
        const int64_t px = x + col * s;
        const int64_t py = y + row * s;
        fillAbs(px, py, px + s - 1, py + s - 1, gfx.colour, box);
      }
    }
  }
}

void drawTextSmall(int64_t x, int64_t y, const char* text, const ClipBox& box) {
  struct Pen {
    uint8_t colour;
    const ClipBox* box;
  } pen = {gfx.colour, &box};
  smallTextStrokes(x, y, text, gfx.size, [](int64_t x1, int64_t y1, int64_t x2, int64_t y2, void* context) {
    const Pen& p = *static_cast<const Pen*>(context);
    lineAbs(x1, y1, x2, y2, p.colour, *p.box);
  }, &pen);
}

// The small-font text drawn, and noted with the pixels it changed where its strokes lie wholly
// inside the clip box: hosts that show it as characters need the whole text.
void drawTextSmallNoted(int64_t x, int64_t y, const char* text, const ClipBox& box) {
  struct Extent {
    int64_t left = 0, top = 0, right = -1, bottom = -1;
    bool any = false;
  } e;
  smallTextStrokes(x, y, text, gfx.size, [](int64_t x1, int64_t y1, int64_t x2, int64_t y2, void* context) {
    Extent& x = *static_cast<Extent*>(context);
    const int64_t l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2), b = std::max(y1, y2);
    if (!x.any) x = Extent{l, t, r, b, true};
    x = Extent{std::min(x.left, l), std::min(x.top, t), std::max(x.right, r), std::max(x.bottom, b), true};
  }, &e);
  if (!e.any) return;
  noteDrawingOver(e.left, e.top, e.right, e.bottom);
  GraphicsScreen& s = graphicsScreen();
  const bool whole = e.left >= std::max<int64_t>(box.left, 0) && e.top >= std::max<int64_t>(box.top, 0) &&
                     e.right <= std::min<int64_t>(box.right, s.width_px - 1) &&
                     e.bottom <= std::min<int64_t>(box.bottom, s.height_px - 1);
  const std::size_t w = static_cast<std::size_t>(e.right - e.left + 1);
  std::vector<uint8_t> before;
  if (whole)
    for (int64_t row = e.top; row <= e.bottom; ++row) {
      const auto at = s.pixels.begin() + static_cast<std::ptrdiff_t>(row * s.width_px + e.left);
      before.insert(before.end(), at, at + static_cast<std::ptrdiff_t>(w));
    }
  drawTextSmall(x, y, text, box);
  if (!whole) return;
  SmallText placed;
  for (int64_t row = e.top; row <= e.bottom; ++row)
    for (std::size_t i = 0; i < w; ++i) {
      const std::size_t at = static_cast<std::size_t>(row * s.width_px + e.left) + i;
      if (s.pixels[at] != before[static_cast<std::size_t>(row - e.top) * w + i]) placed.pixels.push_back(at);
    }
  placed.x_px = static_cast<int>(x);
  placed.y_px = static_cast<int>(y);
  placed.width_px = static_cast<int>(std::min<int64_t>(scaleSmall(smallAdvanceUnits(text)), kMaxCoordinate));
  placed.height_px = static_cast<int>(scaleSmall(kSmallCapRows)) + 1;
  placed.ink_left = static_cast<int>(e.left);
  placed.ink_top = static_cast<int>(e.top);
  placed.ink_right = static_cast<int>(e.right);
  placed.ink_bottom = static_cast<int>(e.bottom);
  placed.text = text;
  placed.colour = gfx.colour;
  placed.size = gfx.size;
  noteSmallText(std::move(placed));
}

void drawText(int x, int y, const char* text) {
  if (text == nullptr) return;
  const int64_t ax = static_cast<int64_t>(gfx.viewport.left) + x;
  const int64_t ay = static_cast<int64_t>(gfx.viewport.top) + y;
  const ClipBox box = clipBox();
  record(gfx.font == FontSmall ? DrawCall::TextSmall : DrawCall::Text8x8, gfx.colour, ax, ay, ax, ay, box, text);
  if (gfx.font == FontSmall) {
    drawTextSmallNoted(ax, ay, text, box);
  } else {
    const int64_t length = static_cast<int64_t>(std::strlen(text)) * 8 * gfx.size;
    noteDrawingOver(ax, ay, ax + length - 1, ay + 8 * gfx.size - 1);
    drawText8x8(ax, ay, text, box);
    if (gfx.size == 1) noteTextRun(ax, ay, text, gfx.colour, box.left, box.top, box.right, box.bottom);
  }
  touch();
}

}  // namespace

// ---- the record of drawing calls ---------------------------------------------------------------------

void setGraphicsRecording(bool on) {
  g_recording = on;
  g_record.clear();
}

const std::vector<DrawCall>& graphicsRecording() { return g_record; }

void smallTextStrokes(int64_t x, int64_t y, const char* text, int size,
                      void (*stroke)(int64_t x1, int64_t y1, int64_t x2, int64_t y2, void* context), void* context) {
  int64_t pen = 0;  // grid units from the text's left edge
  for (const char* p = text; *p != '\0'; ++p) {
    const SmallGlyph& glyph = smallGlyph(static_cast<uint8_t>(*p));
    int64_t last_x = 0;
    int64_t last_y = 0;
    bool pen_down = false;
    bool single = true;  // the polyline so far is one point
    for (const char* q = glyph.strokes;; ++q) {
      if (*q == ' ' || *q == '\0') {
        if (pen_down && single) stroke(last_x, last_y, last_x, last_y, context);
        pen_down = false;
        if (*q == '\0') break;
        continue;
      }
      const int64_t px = x + scaleSmallAt(pen + (q[0] - '0'), size);
      const int64_t py = y + scaleSmallAt(q[1] - '0', size);
      ++q;
      if (pen_down) {
        stroke(last_x, last_y, px, py, context);
        single = false;
      } else {
        pen_down = true;
        single = true;
      }
      last_x = px;
      last_y = py;
    }
    pen += glyph.advance;
  }
}

// ---- set-up and modes -----------------------------------------------------------------------------

void detectgraph(int16_t* driver, int16_t* mode) {
  const AdapterProfile& p = adapterProfile(machineAdapter());
  int16_t d = p.driver;
  int16_t m = p.best_mode;
  if (d <= 0) {
    d = GraphNoAdapter;
    m = 0;
    fail(GraphNoAdapter);
  }
  if (driver != nullptr) *driver = d;
  if (mode != nullptr) *mode = m;
}

int16_t graphresult() {
  const int16_t code = gfx.result;
  gfx.result = GraphOk;
  return code;
}

const char* grapherrormsg(int16_t code) {
  switch (code) {
    case GraphOk: return "No error";
    case GraphNotInitialised: return "Graphics not initialised (initgraph was not called)";
    case GraphNoAdapter: return "No graphics adapter detected";
    case GraphDriverMissing: return "Graphics driver not found (not registered)";
    case GraphInvalidDriver: return "Unknown graphics driver code";
    case GraphWrongAdapter: return "The display adapter does not support this driver";
    case GraphInvalidMode: return "Invalid graphics mode for the selected driver";
    case GraphFontMissing: return "Font not found (not registered)";
    case GraphInvalidFont: return "Unknown font number";
    case GraphFontDataMissing:
      // The reason names the file; without one (no load has failed) the file alone is named.
      if (font8x8Error()[0] != '\0')
        std::snprintf(gfx.message, sizeof gfx.message, "Cannot load the %s", font8x8Error());
      else
        std::snprintf(gfx.message, sizeof gfx.message, "Cannot load the 8x8 font %s", font8x8Path());
      return gfx.message;
    case GraphInvalidImage: return "Invalid driver or font image";
    case GraphInvalidTextStyle: return "Unsupported text direction";
    case GraphInvalidArgument: return "Invalid argument to a graphics operation";
    default:
      std::snprintf(gfx.message, sizeof gfx.message, "Unknown graphics error (%d)", code);
      return gfx.message;
  }
}

int16_t registerbgidriver(const GraphDriverImage* image) {
  if (image != &kHercDriver && image != &kCgaDriver && image != &kEgaVgaDriver) {
    fail(GraphInvalidImage);
    return GraphInvalidImage;
  }
  for (int16_t code : image->drivers)
    if (code > 0 && code <= kMaxDriverCode) gfx.driver_registered[code] = true;
  return GraphOk;
}

int16_t registerbgifont(const GraphFontImage* image) {
  if (image != &kSmallFont) {
    fail(GraphInvalidImage);
    return GraphInvalidImage;
  }
  gfx.small_font_registered = true;
  return GraphOk;
}

void initgraph(int16_t* driver, int16_t* mode, const char* path) {
  (void)path;  // drivers are linked in; no file is read
  if (driver == nullptr || mode == nullptr) {
    fail(GraphInvalidArgument);
    return;
  }
  int16_t d = *driver;
  int16_t m = *mode;
  int16_t error = GraphOk;
  if (d == DriverDetect) {
    detectgraph(&d, &m);
    if (d < 0) error = GraphNoAdapter;
  }
  const ModeInfo* info = nullptr;
  if (error == GraphOk) {
    if (d < 1 || d > kMaxDriverCode)
      error = GraphInvalidDriver;
    else if (!gfx.driver_registered[d])
      error = GraphDriverMissing;
    else if (adapterProfile(machineAdapter()).driver != d)
      error = GraphWrongAdapter;
    else if ((info = findMode(d, m)) == nullptr)
      error = GraphInvalidMode;
  }
  // The font is taken only once everything has succeeded: a failed initgraph leaves the library
  // as it was, an open one still drawing text with the glyphs it had.
  const uint8_t* glyphs = nullptr;
  if (error == GraphOk) {
    glyphs = font8x8Glyphs();
    if (glyphs == nullptr) error = GraphFontDataMissing;
  }
  if (error != GraphOk) {
    *driver = error;
    fail(error);
    return;
  }
  if (!graphicsScreen().active) {  // a second initgraph over graphics keeps the first text mode
    gfx.text_mode = biosByte(kBiosVideoMode);
    gfx.text_8x8 = adapterProfile(machineAdapter()).ega_info && biosByte(kBiosRows) + 1 > 25;
  }
  *driver = d;
  *mode = m;
  gfx.glyphs8x8 = glyphs;
  gfx.initialised = true;
  gfx.power_on = machinePowerOns();
  gfx.result = GraphOk;
  showMode(info);
}

void setgraphmode(int16_t mode) {
  if (!ready()) return;
  const ModeInfo* info = findMode(gfx.mode->driver, mode);
  if (info == nullptr) {
    fail(GraphInvalidMode);
    return;
  }
  showMode(info);
}

void restorecrtmode() {
  if (!ready()) return;
  biosSetVideoMode(gfx.text_mode);
  if (gfx.text_8x8) biosLoad8x8CharSet();
  gfx.shown = false;
  touch();
}

void graphicsLibraryReset() { gfx = GraphState{}; }

void closegraph() {
  // Without a graphics system there is nothing to release; the program's error stop calls this
  // even when detection failed before initgraph.
  if (!libraryOpen()) return;
  if (gfx.shown) restorecrtmode();
  gfx.initialised = false;
}

void graphdefaults() {
  if (!ready()) return;
  const GraphicsScreen& s = graphicsScreen();
  gfx.viewport = Viewport{0, 0, s.width_px - 1, s.height_px - 1, true};
  gfx.cp_x = 0;
  gfx.cp_y = 0;
  gfx.colour = kMaxColour;
  gfx.fill_colour = kMaxColour;
  gfx.font = FontDefault;
  gfx.size = 1;
}

int getmaxx() { return libraryOpen() ? graphicsScreen().width_px - 1 : 0; }
int getmaxy() { return libraryOpen() ? graphicsScreen().height_px - 1 : 0; }

// ---- drawing ---------------------------------------------------------------------------------------

void setcolor(int colour) {
  if (!ready()) return;
  gfx.colour = static_cast<uint8_t>(colour & 0x0F);
}

void setfillstyle(int pattern, int colour) {
  if (!ready()) return;
  if (pattern == kSolidFill) {
    gfx.fill_colour = static_cast<uint8_t>(colour & 0x0F);
  } else if (pattern == kEmptyFill) {
    gfx.fill_colour = 0;
  } else {
    fail(GraphInvalidArgument);
  }
}

void bar(int left, int top, int right, int bottom) {
  if (!ready()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int64_t ox = gfx.viewport.left;
  const int64_t oy = gfx.viewport.top;
  const ClipBox box = clipBox();
  noteDrawingOver(ox + left, oy + top, ox + right, oy + bottom);
  fillAbs(ox + left, oy + top, ox + right, oy + bottom, gfx.fill_colour, box);
  record(DrawCall::Fill, gfx.fill_colour, ox + left, oy + top, ox + right, oy + bottom, box);
  touch();
}

void rectangle(int left, int top, int right, int bottom) {
  if (!ready()) return;
  lineRel(left, top, right, top);
  lineRel(right, top, right, bottom);
  lineRel(right, bottom, left, bottom);
  lineRel(left, bottom, left, top);
  touch();
}

void line(int x1, int y1, int x2, int y2) {
  if (!ready()) return;
  lineRel(x1, y1, x2, y2);
  touch();
}

void lineto(int x, int y) {
  if (!ready()) return;
  lineRel(gfx.cp_x, gfx.cp_y, x, y);
  gfx.cp_x = x;
  gfx.cp_y = y;
  touch();
}

void moveto(int x, int y) {
  if (!ready()) return;
  gfx.cp_x = x;
  gfx.cp_y = y;
}

void putpixel(int x, int y, int colour) {
  if (!ready()) return;
  const int64_t ax = static_cast<int64_t>(gfx.viewport.left) + x;
  const int64_t ay = static_cast<int64_t>(gfx.viewport.top) + y;
  const ClipBox box = clipBox();
  noteDrawingOver(ax, ay, ax, ay);
  lineAbs(ax, ay, ax, ay, static_cast<uint8_t>(colour & 0x0F), box);
  record(DrawCall::Pixel, static_cast<uint8_t>(colour & 0x0F), ax, ay, ax, ay, box);
  touch();
}

int getpixel(int x, int y) {
  if (!ready()) return 0;
  const GraphicsScreen& s = graphicsScreen();
  const int64_t ax = static_cast<int64_t>(gfx.viewport.left) + x;
  const int64_t ay = static_cast<int64_t>(gfx.viewport.top) + y;
  if (ax < 0 || ay < 0 || ax >= s.width_px || ay >= s.height_px) return 0;
  return s.pixels[static_cast<size_t>(ay * s.width_px + ax)];
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  if (!ready()) return;
  const GraphicsScreen& s = graphicsScreen();
  if (left < 0 || top < 0 || right >= s.width_px || bottom >= s.height_px || left > right || top > bottom) {
    fail(GraphInvalidArgument);
    return;
  }
  gfx.viewport = Viewport{left, top, right, bottom, clip != 0};
  gfx.cp_x = 0;
  gfx.cp_y = 0;
}

// ---- text ----------------------------------------------------------------------------------------

void settextstyle(int font, int direction, int size) {
  if (!ready()) return;
  if (font != FontDefault && font != FontSmall) {
    fail(GraphInvalidFont);
    return;
  }
  if (font == FontSmall && !gfx.small_font_registered) {
    fail(GraphFontMissing);
    return;
  }
  if (direction != kHorizontalDir) {
    fail(GraphInvalidTextStyle);
    return;
  }
  gfx.font = static_cast<int16_t>(font);
  gfx.size = static_cast<int16_t>(std::clamp(size, kMinTextSize, kMaxTextSize));
}

int textheight(const char* text) {
  (void)text;  // the height of the font, whatever the characters
  if (!ready()) return 0;
  if (gfx.font == FontSmall) return static_cast<int>(scaleSmall(kSmallCapRows)) + 1;
  return 8 * gfx.size;
}

int textwidth(const char* text) {
  if (!ready() || text == nullptr) return 0;
  const int64_t width = gfx.font == FontSmall ? scaleSmall(smallAdvanceUnits(text))
                                              : static_cast<int64_t>(std::strlen(text)) * 8 * gfx.size;
  return static_cast<int>(std::min<int64_t>(width, kMaxCoordinate));
}

void outtext(const char* text) {
  if (!ready()) return;
  drawText(gfx.cp_x, gfx.cp_y, text);
  gfx.cp_x = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(gfx.cp_x) + textwidth(text), kMaxCoordinate));
}

void outtextxy(int x, int y, const char* text) {
  if (!ready()) return;
  drawText(x, y, text);
}
