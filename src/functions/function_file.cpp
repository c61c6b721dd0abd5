// The function file's image, reader and writer.
#include "functions/function_file.h"

#include <cstring>

#include "functions/function_table.h"
#include "functions/record_repair.h"
#include "functions/safe_write.h"
#include "platform/dos_files.h"

static_assert(kFunctionFileRecords == kFunctionFileSignatureSize);
static_assert(kFunctionFileShown == kFunctionFileRecords + kFunctionCount * kFunctionDefImageSize);
static_assert(kFunctionFileMain == kFunctionFileShown + kFunctionCount);
static_assert(kFunctionFileSize == kFunctionFileMain + 2);

std::string functionFileName(const char* name) {
  const DosNameParts parts = dosSplitName(name);
  std::string file = parts.name;
  while (!file.empty() && file.back() == ' ') file.pop_back();
  file += ".FNK";
  for (char& c : file) c = static_cast<char>(dosUpperCase(static_cast<uint8_t>(c)));
  return file;
}

void functionFileImage(std::span<uint8_t, kFunctionFileSize> image) {
  std::memcpy(image.data(), kFunctionFileSignature, kFunctionFileSignatureSize);
  for (int i = 0; i < kFunctionCount; ++i)
    functionDefToBytes(functionTable.functions[i],
                       image.subspan(kFunctionFileRecords + i * kFunctionDefImageSize).first<kFunctionDefImageSize>());
  std::memcpy(image.data() + kFunctionFileShown, functionTable.shown, kFunctionCount);
  const auto main = static_cast<uint16_t>(standardSetup.mainFunction);
  image[kFunctionFileMain] = static_cast<uint8_t>(main & 0xFF);
  image[kFunctionFileMain + 1] = static_cast<uint8_t>(main >> 8);
}

void loadFunctionFileImage(std::span<const uint8_t, kFunctionFileSize> image) {
  for (int i = 0; i < kFunctionCount; ++i) {
    FunctionDef& f = functionTable.functions[i];
    functionDefFromBytes(image.subspan(kFunctionFileRecords + i * kFunctionDefImageSize).first<kFunctionDefImageSize>(),
                         f);
    repairFunctionDef(f, standardSetup);
  }
  std::memcpy(functionTable.shown, image.data() + kFunctionFileShown, kFunctionCount);
  const auto main = static_cast<int16_t>(image[kFunctionFileMain] | (image[kFunctionFileMain + 1] << 8));
  standardSetup.mainFunction = repairMainFunction(main, standardSetup.mainFunction);
}

bool readFunctionFile(const char* file_name) {
  // The whole file is read before anything in memory changes, so a short file cannot leave half
  // a record or half a main function behind.
  uint8_t image[kFunctionFileSize] = {};
  int got = -1;
  const int16_t handle = dosOpen(file_name, DosReadOnly);
  if (handle >= 0) {
    got = dosRead(handle, image, kFunctionFileSize);
    dosClose(handle);
  }
  if (got != static_cast<int>(kFunctionFileSize)) {
    resetAllFunctions();
    return false;
  }
  loadFunctionFileImage(image);
  return true;
}

bool writeFunctionFile(const char* file_name) {
  uint8_t image[kFunctionFileSize] = {};
  functionFileImage(image);
  const std::span<const uint8_t> all(image);
  // The four writes of the format: signature, the 26 records, the flags, the main function.
  return writeFileSafely(file_name,
                         {all.subspan(0, kFunctionFileRecords),
                          all.subspan(kFunctionFileRecords, kFunctionFileShown - kFunctionFileRecords),
                          all.subspan(kFunctionFileShown, kFunctionCount), all.subspan(kFunctionFileMain, 2)},
                         true) == SafeWrite::Written;
}
