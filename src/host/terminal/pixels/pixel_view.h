// What a terminal with pixel graphics (kitty or sixel) shows of the graphics screen, and the bytes
// that bring it up to date. A change of the picture sends only the regions that changed: for
// kitty small images stacked over the full one (each region's image replaced or deleted as the
// region changes back), for sixel the changed cells painted over. The full picture goes out again
// only when the geometry changes or most of the picture changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/pixels/pixel_frame.h"
#include "host/terminal/caps/terminal_caps.h"
#include "platform/machine.h"

class PixelView {
 public:
  explicit PixelView(GraphicsMode mode = GraphicsMode::Kitty) : mode_(mode) {}

  // The bytes that make the terminal show `screen` over `layout` with the border colour around
  // the picture in `border_rgb`. Empty when the terminal shows it already.
  std::string update(const GraphicsScreen& screen, uint32_t border_rgb, const PixelLayout& layout);

  // The bytes that take every image off the terminal (kitty deletes them; sixel pixels go when the
  // cells under them are repainted, which the caller does). The next update sends everything.
  std::string clear();

  // The terminal lost what it showed (its cells were repainted, it was resized): the next update
  // removes what may be left and sends everything.
  void invalidate() { valid_ = false; }

  bool showing() const { return showing_; }

 private:
  struct Patch {
    uint32_t id = 0;
    PixelRect rect;               // screen pixels
    std::vector<uint8_t> pixels;  // the screen's colour numbers in rect
  };
  std::string full(const GraphicsScreen& screen, const PixelLayout& layout);
  std::string sendRegion(const GraphicsScreen& screen, const PixelLayout& layout, const PixelRect& area_rect,
                         uint32_t id, int z);

  GraphicsMode mode_ = GraphicsMode::Kitty;
  bool valid_ = false;
  bool showing_ = false;
  std::vector<uint8_t> base_;    // the screen pixels of the full image (kitty) or on the terminal (sixel)
  std::vector<uint32_t> palette_;  // the screen's 16 colours and the border, as last sent
  int width_px_ = 0;
  int height_px_ = 0;
  PixelLayout layout_;
  std::vector<Patch> patches_;   // kitty: the region images over the full one
  uint32_t next_patch_id_ = 0;
};

// Kitty image ids of ours: the full picture, and the range the region images cycle through.
inline constexpr uint32_t kKittyPictureId = 7100;
inline constexpr uint32_t kKittyFirstPatchId = 7101;
inline constexpr uint32_t kKittyPatchIds = 899;
