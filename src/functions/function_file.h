// Function files (*.FNK): the 3508-byte image of the whole function set (signature, the 26
// records, the shown flags, the main function), their reader and writer, and the file name rule.
// The dialogs around them show the messages; these only report how it went.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr std::size_t kFunctionFileSize = 3508;
inline constexpr std::size_t kFunctionFileSignatureSize = 22;
// "KURVANA, funksjonsfil" and the DOS end-of-file byte; there is no zero byte.
inline constexpr uint8_t kFunctionFileSignature[kFunctionFileSignatureSize] = {
    'K', 'U', 'R', 'V', 'A', 'N', 'A', ',', ' ', 'f', 'u', 'n', 'k', 's', 'j', 'o', 'n', 's', 'f', 'i', 'l', 0x1A};
// File offsets of the parts.
inline constexpr std::size_t kFunctionFileRecords = 22;     // 26 records of 133 bytes, a to z
inline constexpr std::size_t kFunctionFileShown = 3480;     // 26 flag bytes
inline constexpr std::size_t kFunctionFileMain = 3506;      // int16, little-endian

// The file name for a typed or found name: the name part as DOS splits it (leading blanks skipped,
// drive, directory and extension dropped, at most 8 characters, trailing blanks dropped), ".FNK"
// appended, upper case. So "c:\kurver\kurv.txt" gives "KURV.FNK", always in the current
// directory. A name that is empty after the splitting gives ".FNK", which no service accepts.
std::string functionFileName(const char* name);

// The image of the function set as it is in memory, and the set from an image. Loading checks the
// records (record_repair.h) and ignores a main function outside 0 to 25.
void functionFileImage(std::span<uint8_t, kFunctionFileSize> image);
void loadFunctionFileImage(std::span<const uint8_t, kFunctionFileSize> image);

// Loads the set from the file; the first 22 bytes are not compared with the signature, bytes after
// 3508 are ignored. True when the file had all 3508 bytes. Otherwise (no such file, too short, a
// read error) every function is reset as resetAllFunctions does and the main function and every
// other byte in memory stay as they were: false, and no message.
bool readFunctionFile(const char* file_name);

// Saves the set in the file, safely (safe_write.h): true when the file now holds it; false when
// nothing could be written, and then the old file of that name is unchanged. `modified` is left
// to the caller.
bool writeFunctionFile(const char* file_name);
