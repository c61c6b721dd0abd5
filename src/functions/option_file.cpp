// The option file's image, reader and writer.
#include "functions/option_file.h"

#include <cstring>

#include "functions/function_table.h"
#include "functions/record_repair.h"
#include "functions/safe_write.h"
#include "platform/dos_files.h"

static_assert(kOptionFileSize == kOptionFileSignatureSize + kStandardSetupImageSize);

void optionFileImage(std::span<uint8_t, kOptionFileSize> image) {
  std::memcpy(image.data(), kOptionFileSignature, kOptionFileSignatureSize);
  standardSetupToBytes(standardSetup, image.subspan<kOptionFileSignatureSize, kStandardSetupImageSize>());
}

void loadOptionFileImage(std::span<const uint8_t, kOptionFileSize> image) {
  standardSetupFromBytes(image.subspan<kOptionFileSignatureSize, kStandardSetupImageSize>(), standardSetup);
  repairStandardSetup(standardSetup);
}

bool readOptionFile() {
  uint8_t image[kOptionFileSize] = {};
  int got = -1;
  const int16_t handle = dosOpen(kOptionFileName, DosReadOnly);
  if (handle >= 0) {
    got = dosRead(handle, image, kOptionFileSize);
    dosClose(handle);
  }
  if (got != static_cast<int>(kOptionFileSize)) return false;
  loadOptionFileImage(image);
  return true;
}

bool writeOptionFile() {
  uint8_t image[kOptionFileSize] = {};
  optionFileImage(image);
  const std::span<const uint8_t> all(image);
  return writeFileSafely(kOptionFileName,
                         {all.first(kOptionFileSignatureSize), all.subspan(kOptionFileSignatureSize)}, true) ==
         SafeWrite::Written;
}
