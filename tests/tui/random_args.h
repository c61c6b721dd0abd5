// What the random bounds tests share: arguments drawn from one fixed seed (coordinates mostly on
// or near the screen, sometimes far off it), text memory filled with a pattern before the
// operations, and the text screens they run on.
#pragma once

#include <cstdint>
#include <random>

#include "platform/machine.h"

class RandomArgs {
 public:
  explicit RandomArgs(unsigned seed) : rng_(seed) {}
  // A whole number from `lo` to `hi`.
  int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Mostly on or near the screen, sometimes just before it, sometimes anywhere in 16 bits.
  int16_t coord() {
    const int kind = in(0, 9);
    if (kind == 0) return static_cast<int16_t>(in(-32768, 32767));
    if (kind == 1) return static_cast<int16_t>(in(-3, 0));
    return static_cast<int16_t>(in(1, 90));
  }
  // 32 random bits.
  uint32_t bits() { return static_cast<uint32_t>(rng_()); }

 private:
  std::mt19937 rng_;
};

// Every byte of text memory, every page, set to a pattern, so that a stray write shows.
inline void fillTextMemory() {
  for (uint32_t a = 0; a < kTextMemorySize; ++a) textMemory()[a] = static_cast<uint8_t>(a * 13 + 5);
}

// A text screen to run on: the adapter and the BIOS mode it starts in.
struct TextScreenCase {
  const char* id;
  Adapter adapter;
  uint16_t mode;
};
