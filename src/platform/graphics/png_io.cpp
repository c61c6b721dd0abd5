// PNG output and input through libpng's simplified API, which reports errors in the image
// record instead of jumping out of the caller.
#include "platform/graphics/png_io.h"

#include <png.h>

#include <cstring>
#include <vector>

// Returns 0 once the file is written, 1 when the screen's own data is refused before libpng is
// called, and 2 when libpng reports a failure.
int writeGraphicsPng(const GraphicsScreen& screen, const char* path) {
  if (!pixelsWhole(screen)) return 1;
  for (uint8_t index : screen.pixels)
    if (index >= screen.rgb.size()) return 1;
  png_byte colormap[16 * 3] = {};
  for (size_t i = 0; i < screen.rgb.size(); ++i) {
    // The casts keep only the low eight bits, so 0xAA5500 is stored as the bytes AA, 55, 00.
    colormap[3 * i] = static_cast<png_byte>(screen.rgb[i] >> 16);
    colormap[3 * i + 1] = static_cast<png_byte>(screen.rgb[i] >> 8);
    colormap[3 * i + 2] = static_cast<png_byte>(screen.rgb[i]);
  }
  png_image image;
  // libpng expects a cleared record with only the version set before its first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(screen.width_px);
  image.height = static_cast<png_uint_32>(screen.height_px);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;  // 16 entries: libpng packs the indices into 4 bits
  // The row stride equals the width because the pixels are one byte each with no padding between
  // rows.
  const int ok = png_image_write_to_file(&image, path, 0, screen.pixels.data(), screen.width_px, colormap);
  png_image_free(&image);
  return ok != 0 ? 0 : 2;
}

// Returns 0 or 2. The screen is assigned only after the whole image has decoded, so a failed read
// leaves it unchanged.
int readGraphicsPng(const char* path, GraphicsScreen* screen) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return 2;
  // Only indexed images keep their indices through the colour-map read.
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0 || image.colormap_entries > 16 || image.width == 0 ||
      image.height == 0 || image.width > 4096 || image.height > 4096) {
    png_image_free(&image);
    return 2;
  }
  // Asks for three-byte colour entries whatever the file holds, which the 3 * i indexing below
  // relies on.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> pixels(static_cast<size_t>(image.width) * image.height);
  png_byte colormap[256 * 3] = {};
  // Taken before the finishing read, which may update the field in the record.
  const png_uint_32 entries = image.colormap_entries;
  if (png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width), colormap) == 0) {
    png_image_free(&image);
    return 2;
  }
  screen->width_px = static_cast<int>(image.width);
  screen->height_px = static_cast<int>(image.height);
  screen->pixels = std::move(pixels);
  // Clears old colours first, so a file with 4 entries leaves 4 to 15 at zero.
  screen->rgb = {};
  for (png_uint_32 i = 0; i < entries && i < 16; ++i)
    screen->rgb[i] = (static_cast<uint32_t>(colormap[3 * i]) << 16) | (static_cast<uint32_t>(colormap[3 * i + 1]) << 8) |
                     colormap[3 * i + 2];
  png_image_free(&image);
  return 0;
}
