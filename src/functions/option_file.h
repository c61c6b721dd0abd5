// The option file KURVANA.CNF: the 116-byte image of the standard set-up (a signature and the
// 96-byte record), read once at start-up and written by the set-up dialog. The caller decides what
// a failure means: start-up falls back to the built-in set-up, the dialog shows its message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr const char* kOptionFileName = "KURVANA.CNF";
inline constexpr std::size_t kOptionFileSize = 116;
inline constexpr std::size_t kOptionFileSignatureSize = 20;
// "KURVANA, opsjonsfil" and the DOS end-of-file byte; there is no zero byte.
inline constexpr uint8_t kOptionFileSignature[kOptionFileSignatureSize] = {
    'K', 'U', 'R', 'V', 'A', 'N', 'A', ',', ' ', 'o', 'p', 's', 'j', 'o', 'n', 's', 'f', 'i', 'l', 0x1A};

void optionFileImage(std::span<uint8_t, kOptionFileSize> image);
// The set-up from an image, checked field by field (record_repair.h).
void loadOptionFileImage(std::span<const uint8_t, kOptionFileSize> image);

// Fills the standard set-up from the option file in the current directory; the signature is not
// compared, bytes after 116 are ignored. False, with the set-up unchanged, when the file is
// missing, unreadable or shorter than 116 bytes.
bool readOptionFile();

// Stores the standard set-up as it is in memory, safely (safe_write.h): false when it could not be
// written, and then the old file is unchanged.
bool writeOptionFile();
