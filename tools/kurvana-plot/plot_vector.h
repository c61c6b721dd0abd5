// The graph screen as vector graphics: the graphics library's recorded drawing calls
// (platform/graphics/graphics_record.h) replayed through cairo into SVG or PDF, in the order
// drawn, each in its clip box: fills and pixels as rectangles, lines and curves as stroked paths
// one pixel wide, the 8x8 texts as the outlines of their font pixels, the stroked font's texts as
// its strokes, every colour the adapter's. So the picture is sharp at any size and is the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/graphics_record.h"
#include "platform/machine.h"

enum class VectorFormat { Svg, Pdf };

// The calls drawn onto a page of the screen's size times `scale_x` across and `scale_y` down (in
// SVG pixels, or PDF points), with the screen's colours. Empty when cairo fails.
std::string vectorPicture(const std::vector<DrawCall>& calls, const GraphicsScreen& screen, double scale_x,
                          double scale_y, VectorFormat format);
