// The kitty graphics commands: base64 and the chunking of the compressed payload.
#include "host/terminal/pixels/kitty_output.h"

#include <algorithm>

#include "host/terminal/text/cell_writer.h"
#include "host/terminal/pixels/picture_deflate.h"

std::string base64(const uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The exact length, as each started group of three bytes gives four digits: 4 bytes give 8.
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for an input of fewer than two
  // bytes.
  for (; i + 2 < size; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left over. One gives two digits and "==", two give three digits and "=".
  // The single byte 0x4D has the digit values 19 and 16, hence "TQ==".
  if (i < size) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < size ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> out(indices.size() * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const uint32_t rgb = indices[i] < palette.size() ? palette[indices[i]] : 0;
    out[3 * i] = static_cast<uint8_t>(rgb >> 16);
    out[3 * i + 1] = static_cast<uint8_t>(rgb >> 8);
    out[3 * i + 2] = static_cast<uint8_t>(rgb);
  }
  return out;
}

std::vector<uint8_t> rgbaOf(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
  // The zero fill is what makes a skipped index transparent: the loop leaves its four bytes
  // untouched.
  std::vector<uint8_t> out(indices.size() * 4, 0);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= palette.size()) continue;
    const uint32_t rgb = palette[indices[i]];
    out[4 * i] = static_cast<uint8_t>(rgb >> 16);
    out[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
    out[4 * i + 2] = static_cast<uint8_t>(rgb);
    out[4 * i + 3] = 0xFF;
  }
  return out;
}

std::string kittyImage(uint32_t id, const std::vector<uint8_t>& rgb, int width, int height, const KittyPlacement& at,
                       int channels) {
  std::string out;
  // The product is taken in size_t so that large dimensions do not overflow int. A mismatch
  // returns an empty string, without even the cursor move.
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
    return out;
  const std::vector<uint8_t> packed = deflatePicture(rgb, width, height, channels);
  // An empty result means there is no compressed form, and the raw pixels are sent instead. The
  // o=z key below must follow the same flag, or the terminal would inflate raw bytes or draw
  // compressed ones.
  const bool compressed = !packed.empty();
  const std::size_t packed_size = packed.size();
  const std::string payload =
      compressed ? base64(packed.data(), packed_size) : base64(rgb.data(), rgb.size());

  // The image is placed at the cursor, so the move has to precede the first graphics command.
  appendCursorMove(out, at.row, at.column);
  // The f key gives the bits per pixel and must agree with `channels`; s and v below give the size
  // in pixels, by which the terminal splits the data into rows.
  std::string keys = channels == 4 ? "a=T,f=32,q=2,C=1" : "a=T,f=24,q=2,C=1";
  if (compressed) keys += ",o=z";
  keys += ",i=" + std::to_string(id) + ",s=" + std::to_string(width) + ",v=" + std::to_string(height);
  if (at.x_offset_px > 0) keys += ",X=" + std::to_string(at.x_offset_px);
  if (at.y_offset_px > 0) keys += ",Y=" + std::to_string(at.y_offset_px);
  if (at.z != 0) keys += ",z=" + std::to_string(at.z);
  std::size_t at_byte = 0;
  bool first = true;
  do {
    // Cutting at 4096, a multiple of 4, keeps base64 groups whole in each chunk. A payload of
    // 10000 characters goes as 4096, 4096 and 1808, with m=1 on the first two and m=0 on the last.
    const std::size_t n = std::min(kKittyChunkBytes, payload.size() - at_byte);
    const bool more = at_byte + n < payload.size();
    out += "\x1b_G";
    // Only the first chunk carries the image's keys; the later ones continue it, but repeat q=2 to
    // stay without replies.
    if (first) {
      out += keys;
      out += ',';
    } else {
      out += "q=2,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at_byte, n);
    out += "\x1b\\";
    at_byte += n;
    first = false;
  } while (at_byte < payload.size());
  return out;
}

std::string kittyDelete(uint32_t id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\"; }
