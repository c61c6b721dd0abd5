// The colour rules the terminal's pictures of the graphics screen share, cells and pixels alike:
// which colour numbers show as one colour in the mode, which is the background the ink is judged
// against, the tint a colour gives a cell it shares with another, and the pixel pictures' table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

// Each colour number's lowest number showing the same colour on `rgb`, so that numbers the mode
// shows alike count as one colour.
std::array<uint8_t, 16> canonicalColours(const std::array<uint32_t, 16>& rgb);

// The screen's commonest colour number: the background the picture's ink is judged against.
int backgroundOf(const GraphicsScreen& screen);

// `colour` at two fifths over `background`: the tint of a colour lying under another's dots.
uint32_t tintOf(uint32_t colour, uint32_t background);

// The pixel pictures' colour table for rendered indices: the screen's 16 colours and the border.
std::vector<uint32_t> renderPalette(const GraphicsScreen& screen, uint32_t border_rgb);
