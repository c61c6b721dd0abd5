// The rescue save and its names.
#include "functions/rescue_file.h"

#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/safe_write.h"
#include "platform/cp865.h"

namespace {
constexpr int kLastAttempt = 999;
}

std::string rescueFileName(int attempt) {
  if (attempt < 0 || attempt > kLastAttempt) return {};
  const std::string number = attempt == 0 ? "" : std::to_string(attempt);
  return std::string("REDNING").substr(0, 8 - number.size()) + number + ".FNK";
}

RescueSave saveRescueFile() {
  RescueSave save;
  if (functionTable.modified == 0) return save;
  uint8_t image[kFunctionFileSize] = {};
  functionFileImage(image);
  save.result = RescueSave::Failed;
  for (int attempt = 0; attempt <= kLastAttempt; ++attempt) {
    const std::string name = rescueFileName(attempt);
    const SafeWrite result = writeFileSafely(name.c_str(), {std::span<const uint8_t>(image)}, false);
    if (result == SafeWrite::NameTaken) continue;
    if (result == SafeWrite::Written) {
      save.result = RescueSave::Saved;
      save.file_name = name;
      functionTable.modified = 0;
    }
    break;
  }
  return save;
}

std::string rescueOnEndRequest() {
  const RescueSave save = saveRescueFile();
  switch (save.result) {
    case RescueSave::NothingToSave:
      return {};
    case RescueSave::Saved:
      return "kurvana: ended from outside; the unsaved functions are saved in " + cp865::toUtf8(save.file_name);
    case RescueSave::Failed:
      break;
  }
  return "kurvana: ended from outside; the unsaved functions could not be saved in the current directory";
}
