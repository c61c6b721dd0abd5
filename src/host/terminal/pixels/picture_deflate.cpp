// The fixed-code deflate writer: a bit writer, the code tables of RFC 1951 section 3.2.6, and
// the row and run back-references.
#include "host/terminal/pixels/picture_deflate.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

// Deflate's limits: the longest back-reference and the farthest it may reach.
constexpr int kMaxMatch = 258;
// The shortest length deflate can code; anything shorter has to be written as literals.
constexpr int kMinMatch = 3;
constexpr int kWindow = 32768;

// Packs bits into bytes from the lowest bit up, as deflate wants them. After each put fewer than 8
// bits stay in the buffer, so a further 32 always fit. The output vector is borrowed and must
// outlive the writer.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  // `count` bits of `bits`, lowest first.
  void put(uint32_t bits, int count) {
    // `bits` must have nothing set above `count`, or the excess would be mixed into the next
    // value.
    buffer_ |= static_cast<uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_->push_back(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // Pads the last partial byte with zero bits. Called in mid-stream it would insert padding that a
  // decoder reads as codes, so it belongs only at the end.
  void flush() {
    if (filled_ > 0) out_->push_back(static_cast<uint8_t>(buffer_));
    buffer_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<uint8_t>* out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// Huffman codes go out highest bit first while BitWriter sends the lowest first, so codes are
// mirrored beforehand: 0000001 of length 7 becomes 1000000. Extra bits are plain numbers and are
// not mirrored.
uint32_t reversed(uint32_t code, int length) {
  uint32_t out = 0;
  for (int i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
  return out;
}

struct Code {
  uint32_t bits = 0;  // already reversed, ready for BitWriter::put
  int length = 0;
};

// The fixed literal/length codes 0..287 and distance codes 0..29.
struct Tables {
  std::array<Code, 288> literal = {};
  std::array<Code, 30> distance = {};
  // For each match length 3..258: its symbol, extra bits and their value.
  std::array<uint16_t, kMaxMatch + 1> length_symbol = {};
  std::array<uint8_t, kMaxMatch + 1> length_extra_bits = {};
  std::array<uint16_t, kMaxMatch + 1> length_extra = {};
  Tables() {
    for (int v = 0; v < 288; ++v) {
      uint32_t code = 0;
      int length = 0;
      if (v < 144) code = 0x30 + static_cast<uint32_t>(v), length = 8;
      else if (v < 256) code = 0x190 + static_cast<uint32_t>(v - 144), length = 9;
      else if (v < 280) code = static_cast<uint32_t>(v - 256), length = 7;
      else code = 0xC0 + static_cast<uint32_t>(v - 280), length = 8;
      literal[static_cast<std::size_t>(v)] = Code{reversed(code, length), length};
    }
    // Fixed distance codes are simply the symbol number in 5 bits.
    for (int d = 0; d < 30; ++d) distance[static_cast<std::size_t>(d)] = Code{reversed(static_cast<uint32_t>(d), 5), 5};
    static constexpr int kBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int s = 0; s < 29; ++s) {
      // Symbol 284 (s = 27) stops at 257 because 258 has a symbol of its own, 285, without extra
      // bits. Otherwise a symbol reaches up to the next base: length 20 falls under base 19,
      // giving symbol 269 with 2 extra bits of value 1.
      const int last = s == 28 ? 258 : (s == 27 ? 257 : kBase[s + 1] - 1);
      for (int len = kBase[s]; len <= last; ++len) {
        length_symbol[static_cast<std::size_t>(len)] = static_cast<uint16_t>(257 + s);
        length_extra_bits[static_cast<std::size_t>(len)] = static_cast<uint8_t>(kExtra[s]);
        length_extra[static_cast<std::size_t>(len)] = static_cast<uint16_t>(len - kBase[s]);
      }
    }
  }
};

// Built once, on the first call, and shared by all encoders after that.
const Tables& tables() {
  static const Tables t;
  return t;
}

// The distance symbol, its extra bits and their value for a distance 1..32768.
struct DistanceCode {
  int symbol = 0;
  int extra_bits = 0;
  uint32_t extra = 0;
};
// Finds the largest base not above `distance`. The distance must be at least 1, or the search
// would run off the front of the table. For 1920 it stops at base 1537: symbol 21, 9 extra bits,
// value 383.
DistanceCode distanceCode(int distance) {
  static constexpr int kBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  int s = 29;
  while (kBase[s] > distance) --s;
  const int extra_bits = s < 4 ? 0 : s / 2 - 1;
  return DistanceCode{s, extra_bits, static_cast<uint32_t>(distance - kBase[s])};
}

// Writes one deflate block: begin() first, then literal() and copy() for the data in order without
// gaps, then end(). It keeps a pointer to the source bytes, which must stay valid meanwhile.
class Encoder {
 public:
  Encoder(std::vector<uint8_t>* out, const uint8_t* data) : bits_(out), data_(data), t_(tables()) {}
  void begin() {
    bits_.put(1, 1);  // the last block
    bits_.put(1, 2);  // fixed codes
  }
  void literal(std::size_t at) { put(t_.literal[data_[at]]); }
  // The `length` bytes at `at` as copies of those `distance` before them; a piece too short for
  // a back-reference goes as literals.
  void copy(std::size_t at, int length, int distance) {
    // One code serves all pieces, since each piece is copied from the same distance back.
    const DistanceCode d = distanceCode(distance);
    while (length > 0) {
      if (length < kMinMatch) {
        for (int i = 0; i < length; ++i) literal(at + static_cast<std::size_t>(i));
        return;
      }
      int n = std::min(length, kMaxMatch);
      // Of 260 bytes, taking 258 would leave 2 that need literals; taking 257 leaves 3, still a
      // back-reference.
      if (length - n > 0 && length - n < kMinMatch) n = length - kMinMatch;  // leave a piece that can be referenced
      // The format fixes this order: length symbol, its extra bits, distance symbol, its extra
      // bits. A count of 0 extra bits writes nothing.
      put(t_.literal[t_.length_symbol[static_cast<std::size_t>(n)]]);
      bits_.put(t_.length_extra[static_cast<std::size_t>(n)], t_.length_extra_bits[static_cast<std::size_t>(n)]);
      put(t_.distance[static_cast<std::size_t>(d.symbol)]);
      bits_.put(d.extra, d.extra_bits);
      at += static_cast<std::size_t>(n);
      length -= n;
    }
  }
  void end() {
    // Symbol 256 ends the block. The flush after it puts the checksum that follows on a byte
    // boundary.
    put(t_.literal[256]);
    bits_.flush();
  }

 private:
  void put(const Code& c) { bits_.put(c.bits, c.length); }
  BitWriter bits_;
  const uint8_t* data_;
  const Tables& t_;
};

}  // namespace

std::vector<uint8_t> deflatePicture(const std::vector<uint8_t>& data, int width, int height, int channels) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || channels <= 0 ||
      data.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
    return out;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  out.reserve(data.size() / 64 + 64);
  out.push_back(0x78);  // deflate, 32 KiB window
  out.push_back(0x01);  // the fastest level; check bits make the pair a multiple of 31
  Encoder e(&out, data.data());
  e.begin();
  uLong adler = adler32(0L, Z_NULL, 0);
  // The checksum of the last row encoded in full. A repeated row has the same bytes, so it reuses
  // this value instead of being summed again.
  uLong row_adler = 0;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * row_bytes;
    const uint8_t* p = data.data() + row;
    // The first row has none above it to compare with, and a row longer than the window cannot be
    // reached by a back-reference; both are encoded pixel by pixel.
    if (y > 0 && row_bytes <= static_cast<std::size_t>(kWindow) && std::memcmp(p, p - row_bytes, row_bytes) == 0) {
      e.copy(row, static_cast<int>(row_bytes), static_cast<int>(row_bytes));
    } else {
      // Each row's sum starts from 1, Adler-32's initial value, as adler32_combine expects of
      // separately summed pieces.
      row_adler = adler32(1L, p, static_cast<uInt>(row_bytes));
      const std::size_t c = static_cast<std::size_t>(channels);
      for (int x = 0; x < width;) {
        const std::size_t at = row + static_cast<std::size_t>(x) * c;
        for (std::size_t k = 0; k < c; ++k) e.literal(at + k);
        int run = 1;
        while (x + run < width && std::memcmp(data.data() + at, data.data() + at + static_cast<std::size_t>(run) * c, c) == 0)
          ++run;
        // The copy may overlap its own output, as a decoder reads back bytes it has just written.
        // A run of 5 RGB pixels is 3 literals and a copy of 12 bytes from distance 3.
        if (run > 1) e.copy(at + c, (run - 1) * channels, channels);
        x += run;
      }
    }
    // Repeated rows must be added too, since the checksum covers the uncompressed data.
    adler = adler32_combine(adler, row_adler, static_cast<z_off_t>(row_bytes));
  }
  e.end();
  // zlib stores the checksum highest byte first, unlike the bit order of the deflate data.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return out;
}
