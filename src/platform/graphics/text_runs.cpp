// Text runs of the 8x8 font: recorded by outtext with a copy of their box, checked against the
// framebuffer when a host asks for them.
#include "platform/graphics/text_runs.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/machine.h"

namespace {

// More runs than any screen of the program writes; beyond it the oldest go first.
constexpr std::size_t kMaxRuns = 256;
constexpr int kCell_px = 8;

struct StoredRun {
  TextRun run;
  int width_px = 0;              // the box: run.x_px .. + width_px - 1, run.y_px .. + 7
  std::vector<uint8_t> pixels;   // the box's pixels right after drawing, rows top to bottom
};

struct RunState {
  std::vector<StoredRun> runs;
  uint32_t power_on = 0;   // machinePowerOns() when the runs were drawn
  int screen_width_px = 0;
  int screen_height_px = 0;
};

RunState g_runs;

std::vector<uint8_t> boxPixels(const GraphicsScreen& s, int x, int y, int width_px) {
  std::vector<uint8_t> out(static_cast<std::size_t>(width_px) * kCell_px);
  for (int row = 0; row < kCell_px; ++row)
    std::copy_n(s.pixels.begin() + static_cast<std::ptrdiff_t>((y + row) * s.width_px + x), width_px,
                out.begin() + static_cast<std::ptrdiff_t>(row * width_px));
  return out;
}

// The screen is still the one the runs were drawn on: same machine power-on, same mode size.
bool sameScreen(const GraphicsScreen& s) {
  return g_runs.power_on == machinePowerOns() && s.width_px == g_runs.screen_width_px &&
         s.height_px == g_runs.screen_height_px &&
         s.pixels.size() == static_cast<std::size_t>(s.width_px) * static_cast<std::size_t>(s.height_px);
}

bool intact(const GraphicsScreen& s, const StoredRun& r) {
  return boxPixels(s, r.run.x_px, r.run.y_px, r.width_px) == r.pixels;
}

bool overlaps(const StoredRun& a, int x, int y, int width_px) {
  return a.run.x_px < x + width_px && x < a.run.x_px + a.width_px && a.run.y_px < y + kCell_px &&
         y < a.run.y_px + kCell_px;
}

}  // namespace

void noteTextRun(int64_t x, int64_t y, const char* text, uint8_t colour, int64_t clip_left, int64_t clip_top,
                 int64_t clip_right, int64_t clip_bottom) {
  const GraphicsScreen& s = graphicsScreen();
  if (text == nullptr || !sameScreen(s)) {
    g_runs = RunState{};
    g_runs.power_on = machinePowerOns();
    g_runs.screen_width_px = s.width_px;
    g_runs.screen_height_px = s.height_px;
    if (text == nullptr) return;
  }
  // Only characters whose whole cell lies inside the clip box (and so on the screen) count: a
  // character cut in half is not there as text.
  clip_left = std::max<int64_t>(clip_left, 0);
  clip_top = std::max<int64_t>(clip_top, 0);
  clip_right = std::min<int64_t>(clip_right, s.width_px - 1);
  clip_bottom = std::min<int64_t>(clip_bottom, s.height_px - 1);
  if (y < clip_top || y + kCell_px - 1 > clip_bottom) return;
  std::string kept;
  int64_t first_x = 0;
  bool ink = false;
  int64_t cx = x;
  for (const char* p = text; *p != '\0'; ++p, cx += kCell_px) {
    const bool inside = cx >= clip_left && cx + kCell_px - 1 <= clip_right;
    if (!inside) {
      if (!kept.empty()) break;  // the visible part of a run is one stretch
      if (cx > clip_right) break;
      continue;
    }
    if (kept.empty()) first_x = cx;
    kept += *p;
    const auto ch = static_cast<uint8_t>(*p);
    if (ch != ' ' && ch != 0xFF) ink = true;
  }
  if (kept.empty() || !ink) return;

  StoredRun r;
  r.run.x_px = static_cast<int>(first_x);
  r.run.y_px = static_cast<int>(y);
  r.run.text = kept;
  r.run.colour = colour;
  r.width_px = static_cast<int>(kept.size()) * kCell_px;
  r.pixels = boxPixels(s, r.run.x_px, r.run.y_px, r.width_px);
  std::array<int, 16> count = {};
  for (const uint8_t p : r.pixels)
    if ((p & 15) != colour) ++count[p & 15];
  const auto most = std::max_element(count.begin(), count.end());
  r.run.paper = *most > 0 ? static_cast<uint8_t>(most - count.begin()) : colour;

  std::erase_if(g_runs.runs, [&](const StoredRun& old) {
    return overlaps(old, r.run.x_px, r.run.y_px, r.width_px) || !intact(s, old);
  });
  if (g_runs.runs.size() >= kMaxRuns) g_runs.runs.erase(g_runs.runs.begin());
  g_runs.runs.push_back(std::move(r));
}

std::vector<TextRun> intactTextRuns() {
  std::vector<TextRun> out;
  const GraphicsScreen& s = graphicsScreen();
  if (!s.active || !sameScreen(s)) return out;
  for (const StoredRun& r : g_runs.runs)
    if (intact(s, r)) out.push_back(r.run);
  return out;
}

// ---- small-font texts and crosses ------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxSmallTexts = 1024;
constexpr std::size_t kMaxCrosses = 8;
constexpr int64_t kMinArm_px = 3;   // shorter crossings are unit marks, not the cursor
constexpr int64_t kMaxArm_px = 32;  // longer lines are no cursor mark

// A line that may become one arm of a cross, with the pixels under it before it was drawn.
struct PendingArm {
  bool valid = false;
  int64_t x = 0, y = 0, length = 0;  // the vertical arm's top, or the horizontal one's left end
  uint8_t colour = 0;
  std::vector<std::size_t> offsets;
  std::vector<uint8_t> beneath;
};

struct MarkState {
  std::vector<SmallText> small;
  std::vector<CrossMark> crosses;
  PendingArm vertical;
  PendingArm horizontal;
  uint32_t power_on = 0;
  int screen_width_px = 0;
  int screen_height_px = 0;
};

MarkState g_marks;

// The marks belong to the screen they were drawn on; a new mode or power-on forgets them.
void markScreen() {
  const GraphicsScreen& s = graphicsScreen();
  if (g_marks.power_on != machinePowerOns() || g_marks.screen_width_px != s.width_px ||
      g_marks.screen_height_px != s.height_px) {
    g_marks = MarkState{};
    g_marks.power_on = machinePowerOns();
    g_marks.screen_width_px = s.width_px;
    g_marks.screen_height_px = s.height_px;
  }
}

bool marksOfThisScreen(const GraphicsScreen& s) {
  return s.active && g_marks.power_on == machinePowerOns() && s.width_px == g_marks.screen_width_px &&
         s.height_px == g_marks.screen_height_px &&
         s.pixels.size() == static_cast<std::size_t>(s.width_px) * static_cast<std::size_t>(s.height_px);
}

bool smallIntact(const GraphicsScreen& s, const SmallText& t) {
  std::size_t kept = 0;
  for (const std::size_t at : t.pixels)
    if (at < s.pixels.size() && (s.pixels[at] & 15) == t.colour) ++kept;
  return !t.pixels.empty() && 2 * kept > t.pixels.size();
}

bool crossIntact(const GraphicsScreen& s, const CrossMark& c) {
  for (const std::size_t at : c.offsets)
    if (at >= s.pixels.size() || (s.pixels[at] & 15) != c.colour) return false;
  return !c.offsets.empty();
}

// The pixels of a line `length` long from (x, y), down or across, inside the screen and the clip.
PendingArm armOf(int64_t x, int64_t y, int64_t length, bool down, uint8_t colour, int64_t clip_left, int64_t clip_top,
                 int64_t clip_right, int64_t clip_bottom) {
  const GraphicsScreen& s = graphicsScreen();
  PendingArm a;
  a.valid = length >= 2 * kMinArm_px + 1 && length % 2 == 1 && length <= 2 * kMaxArm_px + 1;
  if (!a.valid) return a;
  a.x = x;
  a.y = y;
  a.length = length;
  a.colour = colour;
  clip_left = std::max<int64_t>(clip_left, 0);
  clip_top = std::max<int64_t>(clip_top, 0);
  clip_right = std::min<int64_t>(clip_right, s.width_px - 1);
  clip_bottom = std::min<int64_t>(clip_bottom, s.height_px - 1);
  for (int64_t i = 0; i < length; ++i) {
    const int64_t px = down ? x : x + i, py = down ? y + i : y;
    if (px < clip_left || px > clip_right || py < clip_top || py > clip_bottom) continue;
    const std::size_t at = static_cast<std::size_t>(py * s.width_px + px);
    a.offsets.push_back(at);
    a.beneath.push_back(static_cast<uint8_t>(s.pixels[at] & 15));
  }
  return a;
}

bool crossTouches(const CrossMark& c, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t a = c.arm_px;
  const bool vertical = left <= c.x_px && c.x_px <= right && top <= c.y_px + a && c.y_px - a <= bottom;
  const bool horizontal = top <= c.y_px && c.y_px <= bottom && left <= c.x_px + a && c.x_px - a <= right;
  return vertical || horizontal;
}

}  // namespace

void noteSmallText(SmallText placed) {
  markScreen();
  const GraphicsScreen& s = graphicsScreen();
  std::erase_if(g_marks.small, [&](const SmallText& old) {
    return (old.x_px == placed.x_px && old.y_px == placed.y_px && old.text == placed.text && old.size == placed.size) ||
           !smallIntact(s, old);
  });
  if (placed.pixels.empty() || placed.text.empty()) return;
  if (g_marks.small.size() >= kMaxSmallTexts) g_marks.small.erase(g_marks.small.begin());
  g_marks.small.push_back(std::move(placed));
}

std::vector<SmallText> intactSmallTexts() {
  std::vector<SmallText> out;
  const GraphicsScreen& s = graphicsScreen();
  if (!marksOfThisScreen(s)) return out;
  for (const SmallText& t : g_marks.small)
    if (smallIntact(s, t)) out.push_back(t);
  return out;
}

void noteLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour, int64_t clip_left, int64_t clip_top,
              int64_t clip_right, int64_t clip_bottom) {
  markScreen();
  std::erase_if(g_marks.crosses, [&](const CrossMark& c) {
    return crossTouches(c, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  });
  PendingArm& v = g_marks.vertical;
  PendingArm& h = g_marks.horizontal;
  if (x1 == x2 && y1 != y2) {
    v = armOf(x1, std::min(y1, y2), std::abs(y2 - y1) + 1, true, colour, clip_left, clip_top, clip_right, clip_bottom);
    h = PendingArm{};
    return;
  }
  const int64_t length = std::abs(x2 - x1) + 1, left = std::min(x1, x2), arm = (length - 1) / 2;
  const bool crosses = y1 == y2 && x1 != x2 && v.valid && !h.valid && v.length == length && v.colour == colour &&
                       v.x == left + arm && v.y + arm == y1;
  if (crosses) {
    h = armOf(left, y1, length, false, colour, clip_left, clip_top, clip_right, clip_bottom);
  } else {
    v = PendingArm{};
    h = PendingArm{};
  }
}

void lineDrawn() {
  PendingArm& v = g_marks.vertical;
  PendingArm& h = g_marks.horizontal;
  if (!v.valid || !h.valid) return;  // a vertical line waits for its horizontal one
  CrossMark c;
  c.arm_px = static_cast<int>((v.length - 1) / 2);
  c.x_px = static_cast<int>(v.x);
  c.y_px = static_cast<int>(h.y);
  c.colour = v.colour;
  c.offsets = v.offsets;
  c.beneath = v.beneath;
  // The middle lies under both arms; what was there before is in the vertical arm's copy.
  for (std::size_t i = 0; i < h.offsets.size(); ++i) {
    if (std::find(c.offsets.begin(), c.offsets.end(), h.offsets[i]) != c.offsets.end()) continue;
    c.offsets.push_back(h.offsets[i]);
    c.beneath.push_back(h.beneath[i]);
  }
  v = PendingArm{};
  h = PendingArm{};
  const GraphicsScreen& s = graphicsScreen();
  std::erase_if(g_marks.crosses, [&](const CrossMark& old) { return !crossIntact(s, old); });
  if (g_marks.crosses.size() >= kMaxCrosses) g_marks.crosses.erase(g_marks.crosses.begin());
  g_marks.crosses.push_back(std::move(c));
}

void noteDrawingOver(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  g_marks.vertical = PendingArm{};
  g_marks.horizontal = PendingArm{};
  std::erase_if(g_marks.crosses, [&](const CrossMark& c) { return crossTouches(c, left, top, right, bottom); });
}

std::vector<CrossMark> intactCrossMarks() {
  std::vector<CrossMark> out;
  const GraphicsScreen& s = graphicsScreen();
  if (!marksOfThisScreen(s)) return out;
  for (const CrossMark& c : g_marks.crosses)
    if (crossIntact(s, c)) out.push_back(c);
  return out;
}

void textRunsReset() {
  g_runs = RunState{};
  g_marks = MarkState{};
}
