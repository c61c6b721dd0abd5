// What the window host's end-to-end tests share: the program or the probe with --window on a
// private X display, its window's screenshots held pixel for pixel against the headless host's
// pictures (window_e2e_screens.cpp), and headless runs of the program, each from power-on in a
// process of its own, for the pictures and files a session must give (window_e2e_headless.cpp).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../e2e_support.h"
#include "host/compose/frame_compose.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"

namespace window_e2e {

namespace fs = std::filesystem;

using e2e::fileBytes;
using e2e::quote;
using e2e::RunResult;
using e2e::run;
using e2e::Shot;
using e2e::waitUntil;
using e2e::Xvfb;

// One binary with --window on the display, in a folder of its own, standard output to a file.
class Program {
 public:
  // `args`: the command's options ({} lets the program choose its host); `files` are put into
  // its folder before it starts.
  Program(const Xvfb& x, const std::string& binary, std::vector<std::string> args = {"--window"},
          const std::vector<std::pair<std::string, std::string>>& files = {});
  ~Program();
  const fs::path& dir() const { return dir_; }

  // The window's id, once it is mapped; empty when it does not appear.
  std::string window();
  void keys(const std::string& keys);
  // xdotool types a letter the keyboard map lacks (æ, ø, å) by remapping a spare key first; on a busy
  // machine the client may read the next letter before that remapping, so such texts go slower.
  void type(const std::string& text);
  std::string title();
  // xdotool's pointer, at window pixel (`x`, `y`): `actions` such as "click 1", "mousedown 1".
  void pointer(int x, int y, const std::string& actions);
  void signal(int sig) const;
  // The close request a window manager's close button sends.
  void requestClose();
  void destroyWindow();

  // The exit status once the program has ended; -1 when it runs on past the timeout.
  int exitCode(int timeout_ms = 10000);
  std::string output() const { return fileBytes(dir_ / "stdout"); }

 private:
  const Xvfb& x_;
  const e2e::TempDir work_;
  const fs::path& dir_ = work_.path;
  pid_t pid_ = -1;
  std::string window_;
  bool exited_ = false;
  int code_ = -1;
};

// Waits until the window shows one of `pictures` (a blinking screen has two), keeps the last
// screenshot as `name`.png, and returns the fewest mismatches seen.
int waitForPicture(const Xvfb& x, Program& program, const std::vector<Picture>& pictures, const std::string& name,
                   uint32_t border = 0);

// The text screen as the window host draws it, in both blink phases.
std::vector<Picture> textPictures();

// The skip message when the display tools are missing; empty when they are all there.
std::string missingTools();

}  // namespace window_e2e

#define SKIP_WITHOUT_DISPLAY_TOOLS()                            \
  do {                                                          \
    const std::string missing = ::window_e2e::missingTools();   \
    if (!missing.empty()) E2E_SKIP() << missing;              \
  } while (false)

#ifdef KURVANA_BIN

namespace window_e2e {

inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kReturn = 0x1C0D;
inline constexpr uint16_t kPgDn = scanKey(kScanPgDn);
inline constexpr uint16_t kRight = scanKey(kScanRight);
inline constexpr uint16_t kLeft = scanKey(kScanLeft);
// Keys on the graph screen come this long after the cross started blinking, so the headless run
// has shown both of its phases, which the window shows in turn.
inline constexpr uint32_t kGraphKeyMs = 1200;

struct ScriptKey {
  uint16_t word = 0;
  uint32_t after_ms = 0;  // for the graph screen's polling wait
};

std::vector<ScriptKey> textKeys(std::string_view text);
std::vector<ScriptKey> operator+(std::vector<ScriptKey> a, const std::vector<ScriptKey>& b);

// A headless run of the program: at each key wait what the screen shows (a text screen in both
// blink phases; the graph screen as its last two pictures, the blinking cross's two phases), and
// what it printed.
struct HeadlessRun {
  std::vector<std::vector<Picture>> waits;
  std::string printer;
};

// The program on the headless host with `keys`, in `dir` (files it reads and writes are there),
// in a process of its own: the program's state starts as at power-on, as it does in the window.
HeadlessRun headlessRun(const std::vector<ScriptKey>& keys, const MachineConfig& config, const fs::path& dir);

// A function file as the program saves it: `keys` from the menu on, ending the program.
std::string savedByTheProgram(const std::vector<ScriptKey>& keys, const std::string& file);

// A folder for a headless run.
struct TempDir : e2e::TempDir {
  TempDir() : e2e::TempDir("window-e2e-headless") {}
};

// From the menu: f(x) = SIN(x) through the edit dialog.
extern const std::vector<ScriptKey> kDefineSin;
// From the about window: f(x) = SIN(x), the graph screen and back, leave without saving.
extern const std::vector<ScriptKey> kDefineGraphAndLeaveUnsaved;

// In the window, the keys of kDefineSin after the about window's.
void defineSine(Program& program);

// The program's screens on the headless host at the given key waits (1 is the first), for the
// same keys.
std::vector<std::vector<Picture>> headlessScreens(std::initializer_list<uint16_t> keys, std::vector<int> waits);

}  // namespace window_e2e

#endif
