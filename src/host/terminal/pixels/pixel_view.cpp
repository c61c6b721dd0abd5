// Full pictures and region updates for the kitty and sixel outputs.
#include "host/terminal/pixels/pixel_view.h"

#include <algorithm>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/cells/graph_cells.h"
#include "host/terminal/pixels/kitty_output.h"
#include "host/terminal/pixels/sixel_output.h"

namespace {

constexpr char kSixelCursorBeside[] = "\x1b[?8452h";
constexpr char kSixelCursorBelow[] = "\x1b[?8452l";

// Beyond this many regions, or this share of the picture changed, the full picture is cheaper.
constexpr std::size_t kMaxRegions = 12;
constexpr int kFullShareDivisor = 4;

std::vector<uint8_t> cut(const std::vector<uint8_t>& pixels, int width, const PixelRect& r) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = r.y; y < r.y + r.height; ++y) {
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    out.insert(out.end(), row + r.x, row + r.x + r.width);
  }
  return out;
}

}  // namespace

std::string PixelView::sendRegion(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& r,
                                  uint32_t id, int z) {
  const std::vector<uint8_t> indices = renderRegion(screen, layout, r);
  const int column = layout.area.column + r.x / layout.cell_width_px;
  const int row = layout.area.row + r.y / layout.cell_height_px;
  if (mode_ == GraphicsMode::Sixel) {
    // The cursor stays beside the image instead of going to the line below it: an image down to
    // the last row would otherwise scroll the screen.
    std::string out = kSixelCursorBeside;
    appendCursorMove(out, row, column);
    return out + sixelImage(indices, r.width, r.height, palette_);
  }
  KittyPlacement at;
  at.column = column;
  at.row = row;
  at.x_offset_px = r.x % layout.cell_width_px;
  at.y_offset_px = r.y % layout.cell_height_px;
  at.z = z;
  const bool clear = std::find(indices.begin(), indices.end(), kClearIndex) != indices.end();
  return clear ? kittyImage(id, rgbaOf(indices, palette_), r.width, r.height, at, 4)
               : kittyImage(id, rgbOf(indices, palette_), r.width, r.height, at);
}

std::string PixelView::full(const GraphicsScreen& screen, const PixelLayout& layout) {
  std::string out = clear();
  out += sendRegion(screen, layout, layout.image, kKittyPictureId, 0);
  base_ = screen.pixels;
  width_px_ = screen.width_px;
  height_px_ = screen.height_px;
  layout_ = layout;
  valid_ = true;
  showing_ = true;
  return out;
}

std::string PixelView::update(const GraphicsScreen& screen, uint32_t border_rgb, const PixelLayout& plain) {
  if (!pixelsWhole(screen)) return {};
  // A shrunk picture leaves its small-font texts to the cells' characters, as cellsUnderPicture
  // writes them.
  const PixelLayout layout = plain.texts.empty() ? withPictureTexts(screen, screenMarksOf(screen).small_texts, plain) : plain;
  const std::vector<uint32_t> palette = renderPalette(screen, border_rgb);
  if (!valid_ || palette != palette_ || screen.width_px != width_px_ || screen.height_px != height_px_ ||
      layout != layout_) {
    palette_ = palette;
    return full(screen, layout);
  }
  const std::vector<PixelRect> regions = changedRegions(base_, screen.pixels, width_px_, height_px_);
  long changed = 0;
  for (const PixelRect& r : regions) changed += static_cast<long>(r.width) * r.height;
  if (regions.size() > kMaxRegions || changed > static_cast<long>(width_px_) * height_px_ / kFullShareDivisor)
    return full(screen, layout);

  std::string out;
  if (mode_ == GraphicsMode::Sixel) {
    // Sixel pixels stay where they are painted: paint the changed cells, and the terminal shows
    // the new frame.
    const int area_w = layout.area.columns * layout.cell_width_px;
    const int area_h = layout.area.rows * layout.cell_height_px;
    for (const PixelRect& r : regions) {
      PixelRect a = toCells(areaRectOf(screen, layout, r), layout);
      a.width = std::min(a.width, area_w - a.x);
      a.height = std::min(a.height, area_h - a.y);
      if (!a.empty()) out += sendRegion(screen, layout, a, 0, 0);
    }
    base_ = screen.pixels;
    return out;
  }

  // Kitty: the full image stays; each region that differs from it gets an image of its own.
  std::vector<Patch> wanted;
  for (const PixelRect& r : regions) wanted.push_back(Patch{0, r, cut(screen.pixels, width_px_, r)});
  std::vector<Patch> kept;
  for (Patch& old : patches_) {
    auto same = std::find_if(wanted.begin(), wanted.end(),
                             [&](const Patch& p) { return p.id == 0 && p.rect == old.rect && p.pixels == old.pixels; });
    if (same != wanted.end()) {
      same->id = old.id;
      kept.push_back(std::move(old));
    } else {
      out += kittyDelete(old.id);
    }
  }
  for (Patch& p : wanted) {
    if (p.id != 0) continue;
    p.id = kKittyFirstPatchId + next_patch_id_;
    next_patch_id_ = (next_patch_id_ + 1) % kKittyPatchIds;
    out += sendRegion(screen, layout, areaRectOf(screen, layout, p.rect), p.id, 1);
    kept.push_back(std::move(p));
  }
  patches_ = std::move(kept);
  return out;
}

std::string PixelView::clear() {
  std::string out;
  if (mode_ == GraphicsMode::Kitty && showing_) {
    for (const Patch& p : patches_) out += kittyDelete(p.id);
    out += kittyDelete(kKittyPictureId);
  }
  if (mode_ == GraphicsMode::Sixel && showing_) out += kSixelCursorBelow;
  patches_.clear();
  showing_ = false;
  valid_ = false;
  return out;
}
