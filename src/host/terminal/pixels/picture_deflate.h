// zlib data for the kitty pictures, made for what they hold: an enlarged picture repeats each row
// N times and runs of equal pixels fill most of a row, so each repeated row is one back-reference
// to the row above and each run one to the pixel before it, in deflate's fixed codes. Many times
// faster than zlib's own search on such pictures and about as small; any picture comes out
// right, a busy one only larger. Pure.
#pragma once

#include <cstdint>
#include <vector>

// The zlib stream (RFC 1950, one fixed-code deflate block) of `height` rows of `width` pixels of
// `channels` bytes each (`data` holds them row by row). Empty when the sizes do not match.
std::vector<uint8_t> deflatePicture(const std::vector<uint8_t>& data, int width, int height, int channels);
