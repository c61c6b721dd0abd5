// libFuzzer target: the input as a function file and as an option file, each read through the
// DOS file services (over a directory in memory) and saved again. No crash, overrun or hang, and the
// loaded values are sound: saving and loading once more gives the same bytes.
#include <fcntl.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace {

// A directory in memory beneath the DOS services: fast, and no real disk is touched.
class MemoryDisk final : public FileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>> files;

  int openFile(const std::string& path, int flags) override {
    const bool exists = files.count(path) != 0;
    if (!exists && (flags & O_CREAT) == 0) return errno = ENOENT, -1;
    if (exists && (flags & O_EXCL) != 0) return errno = EEXIST, -1;
    if (!exists || (flags & O_TRUNC) != 0) files[path].clear();
    for (int fd = 0; fd < 32; ++fd) {
      if (open_[fd].used) continue;
      open_[fd] = Open{true, path, 0};
      return fd;
    }
    return errno = EMFILE, -1;
  }
  long readFile(int fd, void* buffer, std::size_t count) override {
    Open& o = open_[fd];
    const std::vector<uint8_t>& f = files[o.path];
    const std::size_t n = o.pos >= f.size() ? 0 : std::min(count, f.size() - o.pos);
    if (n > 0) std::memcpy(buffer, f.data() + o.pos, n);
    o.pos += n;
    return static_cast<long>(n);
  }
  long writeFile(int fd, const void* buffer, std::size_t count) override {
    Open& o = open_[fd];
    std::vector<uint8_t>& f = files[o.path];
    if (f.size() < o.pos + count) f.resize(o.pos + count);
    std::memcpy(f.data() + o.pos, buffer, count);
    o.pos += count;
    return static_cast<long>(count);
  }
  int syncFile(int) override { return 0; }
  int closeFile(int fd) override {
    open_[fd].used = false;
    return 0;
  }
  int renameFile(const std::string& from, const std::string& to, bool replace) override {
    if (files.count(from) == 0) return errno = ENOENT, -1;
    if (!replace && files.count(to) != 0) return errno = EEXIST, -1;
    std::vector<uint8_t> bytes = std::move(files[from]);
    files.erase(from);
    files[to] = std::move(bytes);
    return 0;
  }
  int removeFile(const std::string& path) override { return files.erase(path) == 1 ? 0 : (errno = ENOENT, -1); }
  bool listDirectory(std::vector<DiskEntry>* entries) override {
    entries->clear();
    for (const auto& [name, bytes] : files) entries->push_back(DiskEntry{name, DiskEntry::Kind::Regular, false, bytes.size()});
    return true;
  }

 private:
  struct Open {
    bool used = false;
    std::string path;
    std::size_t pos = 0;
  };
  Open open_[32];
};

MemoryDisk g_disk;

void putFile(const char* name, const uint8_t* data, std::size_t size) { g_disk.files[name].assign(data, data + size); }

bool sameFile(const char* name, const uint8_t* expected, std::size_t size) {
  const auto it = g_disk.files.find(name);
  return it != g_disk.files.end() && it->second.size() == size && std::memcmp(it->second.data(), expected, size) == 0;
}

void checkSound() {
  for (const FunctionDef& f : functionTable.functions) {
    if (std::memchr(f.text, 0, kFunctionTextBytes) == nullptr) std::abort();
    for (double v : {f.xFrom, f.xTo, f.xStep, f.yFrom, f.yTo, f.yStep})
      if (!std::isfinite(v)) std::abort();
    if (f.colour < 0 || f.colour > 15 || f.computations <= 0 || f.unitDecimals < 0 || f.unitDecimals > 99)
      std::abort();
  }
  const StandardSetup& s = standardSetup;
  if (s.mainFunction < 0 || s.mainFunction > 25) std::abort();
  for (int16_t c : {s.colour, s.backgroundColour, s.frameColour, s.cursorColour, s.axesColour})
    if (c < 0 || c > 15) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  setFileSystem(&g_disk);
  g_disk.files.clear();
  dosFilesReset();
  applyBuiltInSetup();
  resetAllFunctions();

  // The option file first, as at start-up: what it leaves is the standard set-up the function
  // file's repairs take their values from.
  putFile("KURVANA.CNF", data, size);
  if (readOptionFile()) {
    checkSound();
    if (!writeOptionFile()) std::abort();
    uint8_t saved[kOptionFileSize];
    optionFileImage(saved);
    if (!readOptionFile()) std::abort();
    uint8_t again[kOptionFileSize];
    optionFileImage(again);
    if (std::memcmp(saved, again, sizeof saved) != 0 || !sameFile("KURVANA.CNF", saved, sizeof saved)) std::abort();
  }

  putFile("FUZZ.FNK", data, size);
  const bool loaded = readFunctionFile("FUZZ.FNK");
  if (loaded != (size >= kFunctionFileSize)) std::abort();
  checkSound();
  // (The status line and the graph screen drawn from the loaded set on the headless host belong
  // here, before the save, once they exist.)
  static uint8_t saved[kFunctionFileSize];
  functionFileImage(saved);
  if (!writeFunctionFile("FUZZ.FNK") || !sameFile("FUZZ.FNK", saved, sizeof saved)) std::abort();
  if (g_disk.files.size() != 2 || !readFunctionFile("FUZZ.FNK")) std::abort();  // no temporary file left
  static uint8_t again[kFunctionFileSize];
  functionFileImage(again);
  if (std::memcmp(saved, again, sizeof saved) != 0) std::abort();
  return 0;
}
