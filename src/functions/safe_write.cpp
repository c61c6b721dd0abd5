// The new-file-then-move write over the DOS file services.
#include "functions/safe_write.h"

#include "platform/dos_files.h"

SafeWrite writeFileSafely(const char* name, std::initializer_list<std::span<const uint8_t>> parts, bool replace) {
  if (!dosValidName(name)) return SafeWrite::Failed;
  if (!replace && dosFileExists(name)) return SafeWrite::NameTaken;
  char temp[kDosNameBytes] = {};
  const int16_t handle = dosCreateTemp(temp);
  if (handle < 0) return SafeWrite::Failed;
  bool ok = true;
  for (const std::span<const uint8_t> part : parts) {
    if (part.size() > UINT16_MAX) {  // one DOS write moves at most 64 KiB - 1
      ok = false;
      break;
    }
    const int written = dosWrite(handle, part.data(), static_cast<uint16_t>(part.size()));
    if (written != static_cast<int>(part.size())) {
      ok = false;
      break;
    }
  }
  ok = ok && dosCommit(handle);
  ok = dosClose(handle) && ok;
  if (ok && (replace ? dosReplace(temp, name) : dosRename(temp, name))) return SafeWrite::Written;
  const bool taken = ok && dosLastError() == DosFileExists;
  dosDelete(temp);
  return taken ? SafeWrite::NameTaken : SafeWrite::Failed;
}
