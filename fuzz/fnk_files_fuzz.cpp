// libFuzzer target: the input as a function file and as an option file, each read through the
// DOS file services (over a directory in memory), shown as the program shows a loaded set (the
// status line, then the whole graph screen on the headless host with a few cursor keys, a printer
// dump and Esc) and saved again. No crash, overrun or hang, and the loaded values are sound: saving
// and loading once more gives the same bytes. The headless clock is virtual, so the cursor's blink
// costs no real time.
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

#include "dialogs/screen_colours.h"
#include "expr/expr.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "graph/graph_screen.h"
#include "host/headless/headless_host.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "tui/text_mode.h"
#include "tui/toolkit_reset.h"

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

// The adapters the program runs on; the input's size picks one, so every driver's layout is met.
constexpr Adapter kAdapters[] = {Adapter::Vga, Adapter::Ega, Adapter::Ega64, Adapter::EgaMono,
                                 Adapter::Mcga, Adapter::Cga, Adapter::Hercules};

// A PC powered on with `adapter`, the toolkit and the graph screen at their start, the built-in
// set-up with the detected driver, as start-up leaves them before it reads the option file.
void powerOn(Adapter adapter) {
  machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapterProfile(adapter).mono_text ? 7 : 3)});
  resetToolkit();
  resetTextModeState();
  resetGraphModule();
  for (int i = 0; i < kFunctionCount; ++i) freeCompiledExpr(i);
  applyBuiltInSetup();
  resetAllFunctions();
}

// What the user sees of a loaded set: the desktop with the status line, then the graph screen with
// the cursor moved both ways, a printer dump and Esc. It must come back to text mode with every
// scripted key taken.
void showLoadedSet() {
  // As the load dialog does: the results are not looked at; a text that does not compile leaves
  // its function without a compiled form.
  for (int i = 0; i < kFunctionCount; ++i) compileFunction(i, functionTable.functions[i].text, kVariableX);
  HeadlessHost host;
  paintDesktop();
  drawStatusLine();
  host.addKeys({scanKey(kScanRight), scanKey(kScanRight), scanKey(kScanLeft), charKey('d'), charKey(27)});
  showGraphScreen();
  if (graphicsScreen().active || host.keysLeft() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  setFileSystem(&g_disk);
  g_disk.files.clear();
  dosFilesReset();
  powerOn(kAdapters[size % std::size(kAdapters)]);
  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);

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
  // Start-up keeps the detected driver and mode whatever the file says.
  standardSetup.graphDriver = driver;
  standardSetup.graphMode = mode;

  putFile("FUZZ.FNK", data, size);
  const bool loaded = readFunctionFile("FUZZ.FNK");
  if (loaded != (size >= kFunctionFileSize)) std::abort();
  checkSound();
  showLoadedSet();
  checkSound();
  static uint8_t saved[kFunctionFileSize];
  functionFileImage(saved);
  if (!writeFunctionFile("FUZZ.FNK") || !sameFile("FUZZ.FNK", saved, sizeof saved)) std::abort();
  if (g_disk.files.size() != 2 || !readFunctionFile("FUZZ.FNK")) std::abort();  // no temporary file left
  static uint8_t again[kFunctionFileSize];
  functionFileImage(again);
  if (std::memcmp(saved, again, sizeof saved) != 0) std::abort();
  return 0;
}
