// Images in the kitty graphics protocol: an RGB or RGBA picture sent compressed in chunks and
// placed at a cell with a pixel offset, and its deletion. Every command asks for no reply (q=2),
// so nothing comes back on the key input. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The protocol's limit for the base64 payload of one command.
inline constexpr std::size_t kKittyChunkBytes = 4096;

struct KittyPlacement {
  int column = 0;       // the cell of the image's top-left corner, 0-based
  int row = 0;
  int x_offset_px = 0;  // and the offset inside that cell, less than a cell
  int y_offset_px = 0;
  int z = 0;            // stacking: higher above lower
};

// Moves the cursor to the placement's cell and sends image `id` (replacing one of the same id)
// of `width` x `height` pixels, `pixels` holding `channels` bytes per pixel (3: RGB, 4: RGBA),
// zlib-compressed and base64 coded in chunks of at most kKittyChunkBytes. The cursor does not
// move with the image.
std::string kittyImage(uint32_t id, const std::vector<uint8_t>& pixels, int width, int height, const KittyPlacement& at,
                       int channels = 3);

// Deletes image `id`, its placements and its data.
std::string kittyDelete(uint32_t id);

// Colour indices to RGB bytes through `palette`; an index past the palette shows black.
std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette);
// The same as RGBA, an index past the palette fully transparent.
std::vector<uint8_t> rgbaOf(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette);

// Standard base64 with padding.
std::string base64(const uint8_t* data, std::size_t size);
