// A sixel encoder for pictures of few colours: one colour register per palette entry used, and
// for each band of six pixel rows one run-length coded line per colour present. Pixels are never
// left to the terminal's background: every pixel is set by exactly one colour. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The device control string that draws `width` x `height` pixels of palette indices (`indices`,
// rows top to bottom, each below `palette.size()` and at most 256 entries) at the cursor's cell,
// with square pixels. Registers are the palette's index numbers.
std::string sixelImage(const std::vector<uint8_t>& indices, int width, int height, const std::vector<uint32_t>& palette);
