// Text runs of the 8x8 font: recorded by outtext with a copy of their box, checked against the
// framebuffer when a host asks for them.
#include "platform/graphics/text_runs.h"

#include <algorithm>
#include <array>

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

void textRunsReset() { g_runs = RunState{}; }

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
