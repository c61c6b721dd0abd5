// PNG files of the graphics screen: the framebuffer's palette indices with the mode's 16-entry
// rgb table as the PNG palette, so an image keeps which colour number each pixel holds. Used by
// the tests' golden images and by the batch tools.
#pragma once

#include "platform/machine.h"

// Writes `screen` (its pixels, size and rgb table) as an indexed PNG. Returns 0 on success,
// 1 when the screen is empty or inconsistent, 2 when the file cannot be written.
int writeGraphicsPng(const GraphicsScreen& screen, const char* path);

// Reads an indexed PNG with at most 16 palette entries into `screen`: size, pixels and rgb (the
// remaining entries 0); `active` and `generation` are left alone. Returns 0 on success, 2 when
// the file cannot be read or is not such a PNG.
int readGraphicsPng(const char* path, GraphicsScreen* screen);
