// A sixel encoder for pictures of few colours: one colour register per palette entry used, and
// for each band of six pixel rows one run-length coded line per colour present. Every pixel of a
// palette colour is set by exactly that colour; a pixel whose index lies past the palette is left
// as the terminal shows it (the clear text rows of a shrunk picture, where characters show). Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The device control string that draws `width` x `height` pixels of palette indices (`indices`,
// rows top to bottom; `palette` of at most 256 entries) at the cursor's cell, with square pixels.
// Registers are the palette's index numbers.
std::string sixelImage(const std::vector<uint8_t>& indices, int width, int height, const std::vector<uint32_t>& palette);
