// End to end on a real X display: Xvfb (a private server per test), the built binaries with
// --window, keys through xdotool, and screenshots of the window (xwd) compared with the picture
// the headless host's screen gives for the same moment: every picture pixel must appear in the
// window with its exact colour where the fit enlarges it. Each step's screenshot is also kept as a
// PNG under the build folder for review by eye (beside the expected picture when they differ).
// The headless runs happen in processes of their own, so each starts from power-on as the window
// program does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "functions/function_file.h"
#include "host/headless/headless_host.h"
#include "host/compose/console_font.h"
#include "host/compose/frame_compose.h"
#include "host/compose/picture_fit.h"
#include "host/window/window_host.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "probe/probe_frame.h"
#include "shell/kurvana_main.h"
#include "../e2e_support.h"

namespace {

namespace fs = std::filesystem;

using e2e::fileBytes;
using e2e::quote;
using e2e::RunResult;
using e2e::run;
using e2e::Shot;
using e2e::waitUntil;
using e2e::Xvfb;

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// One binary with --window on the display, in a folder of its own, standard output to a file.
class Program {
 public:
  // `args`: the command's options ({} lets the program choose its host); `files` are put into
  // its folder before it starts.
  Program(const Xvfb& x, const std::string& binary, std::vector<std::string> args = {"--window"},
          const std::vector<std::pair<std::string, std::string>>& files = {})
      : x_(x), work_("window-e2e") {
    for (const auto& [name, bytes] : files) std::ofstream(dir_ / name, std::ios::binary) << bytes;
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      const int out = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      setenv("DISPLAY", x.display().c_str(), 1);
      // Sanitizer builds: the desktop libraries' own lifetime allocations are not leaks of ours.
      const char* lsan = std::getenv("LSAN_OPTIONS");
      const std::string suppressions = std::string("suppressions=") + KURVANA_LSAN_SUPPRESSIONS +
                                       (lsan != nullptr && lsan[0] != '\0' ? std::string(":") + lsan : std::string());
      setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  const fs::path& dir() const { return dir_; }

  // The window's id, once it is mapped; empty when it does not appear.
  std::string window() {
    if (window_.empty()) {
      waitUntil([&] {
        window_ = trimmed(x_.x("xdotool search --onlyvisible --name '^KURVANA'").out);
        if (const auto nl = window_.find('\n'); nl != std::string::npos) window_.resize(nl);
        return !window_.empty();
      });
    }
    return window_;
  }
  void keys(const std::string& keys) { x_.x("xdotool windowfocus --sync " + window() + " key --delay 30 " + keys); }
  // xdotool types a letter the keyboard map lacks (æ, ø, å) by remapping a spare key first; on a busy
  // machine the client may read the next letter before that remapping, so such texts go slower.
  void type(const std::string& text) {
    const bool beyond_ascii = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    x_.x("xdotool windowfocus --sync " + window() + " type --delay " + (beyond_ascii ? "150 " : "30 ") + quote(text));
  }
  std::string title() { return trimmed(x_.x("xdotool getwindowname " + window()).out); }
  void signal(int sig) const { kill(pid_, sig); }
  // The close request a window manager's close button sends.
  void requestClose() { x_.x(std::string(KURVANA_X11_CLOSE_BIN) + " " + window()); }
  void destroyWindow() { x_.x(std::string(KURVANA_X11_CLOSE_BIN) + " --destroy " + window()); }

  // The exit status once the program has ended; -1 when it runs on past the timeout.
  int exitCode(int timeout_ms = 10000) {
    if (exited_) return code_;
    int status = 0;
    const bool done = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout_ms);
    if (!done) return -1;
    exited_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return code_;
  }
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

uint32_t be32(const std::string& d, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

// An xwd dump of a 24-bit TrueColor window: big-endian header, colour map, then the pixels.
std::optional<Shot> parseXwd(const std::string& d) {
  if (d.size() < 100) return std::nullopt;
  const uint32_t header = be32(d, 0), w = be32(d, 16), h = be32(d, 20), byte_order = be32(d, 28);
  const uint32_t bpp = be32(d, 44), bpl = be32(d, 48), colours = be32(d, 76);
  if ((bpp != 24 && bpp != 32) || w == 0 || h == 0 || w > 8192 || h > 8192) return std::nullopt;
  const std::size_t start = header + static_cast<std::size_t>(colours) * 12;
  if (d.size() < start + static_cast<std::size_t>(bpl) * h) return std::nullopt;
  Shot s;
  s.w = static_cast<int>(w);
  s.h = static_cast<int>(h);
  s.px.resize(static_cast<std::size_t>(w) * h);
  const std::size_t step = bpp / 8;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data() + start + y * bpl + x * step);
      const uint32_t v = byte_order == 0 ? (p[2] << 16 | p[1] << 8 | p[0])
                                         : (step == 4 ? (p[1] << 16 | p[2] << 8 | p[3]) : (p[0] << 16 | p[1] << 8 | p[2]));
      s.px[static_cast<std::size_t>(y) * w + x] = v;
    }
  return s;
}

std::optional<Shot> screenshot(const Xvfb& x, const std::string& window) {
  return parseXwd(x.x("xwd -silent -id " + window).out);
}

void writePng(const Shot& s, const std::string& name) {
  fs::create_directories(KURVANA_SCREENS_DIR);
  const std::string path = std::string(KURVANA_SCREENS_DIR) + "/" + name + ".png";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.w), static_cast<png_uint_32>(s.h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(s.w) * 3);
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint32_t v = s.px[static_cast<std::size_t>(y * s.w + x)];
      row[static_cast<std::size_t>(x * 3)] = static_cast<unsigned char>(v >> 16);
      row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<unsigned char>(v >> 8);
      row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<unsigned char>(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// How far the window is from showing `picture` inside `border`: the count of picture pixels
// (those whose neighbours all share their colour, so no blending reaches them) that the window
// does not show in their exact colour, plus the window's corner when it is not the border.
int mismatches(const Shot& shot, const Picture& picture, uint32_t border) {
  if (shot.w <= 0 || picture.width_px <= 0) return 1 << 30;
  const PictureFit fit = fitPicture(picture.width_px, picture.height_px, shot.w, shot.h);
  int bad = shot.px[0] == border ? 0 : 1;
  const int pw = picture.width_px, ph = picture.height_px;
  auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * pw + x)]; };
  for (int y = 1; y + 1 < ph; ++y) {
    for (int x = 1; x + 1 < pw; ++x) {
      const uint32_t c = at(x, y);
      bool uniform = true;
      for (int dy = -1; dy <= 1 && uniform; ++dy)
        for (int dx = -1; dx <= 1 && uniform; ++dx) uniform = at(x + dx, y + dy) == c;
      if (!uniform) continue;
      const int wx = fit.x + static_cast<int>((static_cast<long>(2 * x + 1) * fit.w) / (2L * pw));
      const int wy = fit.y + static_cast<int>((static_cast<long>(2 * y + 1) * fit.h) / (2L * ph));
      if (shot.px[static_cast<std::size_t>(wy) * static_cast<std::size_t>(shot.w) + static_cast<std::size_t>(wx)] != c)
        ++bad;
    }
  }
  return bad;
}

// The window pixels that differ from `picture` scaled as the window host scales it (the fit, the
// whole-number enlargement and the smooth rest) inside `border`: every pixel counts, thin lines,
// a curve's single dots and the edges of glyphs included.
int scaledMismatches(const Shot& shot, const Picture& picture, uint32_t border) {
  if (shot.w <= 0 || picture.width_px <= 0) return 1 << 30;
  const PictureFit fit = fitPicture(picture.width_px, picture.height_px, shot.w, shot.h);
  const ScaleTaps xs = scaleTaps(picture.width_px, fit.scale_x, std::min(fit.w, shot.w - fit.x));
  const ScaleTaps ys = scaleTaps(picture.height_px, fit.scale_y, std::min(fit.h, shot.h - fit.y));
  std::vector<uint32_t> frame(shot.px.size(), border);
  drawScaledRows(picture.pixels.data(), picture.width_px, xs, ys, 0, static_cast<int>(ys.first.size()),
                 frame.data() + static_cast<std::size_t>(fit.y) * static_cast<std::size_t>(shot.w) +
                     static_cast<std::size_t>(fit.x),
                 shot.w);
  int bad = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) bad += frame[i] != shot.px[i] ? 1 : 0;
  return bad;
}

// Waits until the window shows one of `pictures` (a blinking screen has two), keeps the last
// screenshot as `name`.png, and returns the fewest mismatches seen.
int waitForPicture(const Xvfb& x, Program& program, const std::vector<Picture>& pictures, const std::string& name,
                   uint32_t border = 0) {
  int best = 1 << 30;
  Shot last;
  waitUntil([&] {
    const auto shot = screenshot(x, program.window());
    if (!shot) return false;
    last = *shot;
    for (const Picture& p : pictures) {
      const int bad = mismatches(*shot, p, border);
      best = std::min(best, bad == 0 ? scaledMismatches(*shot, p, border) : bad);
    }
    return best == 0;
  });
  if (last.w > 0) writePng(last, name);
  if (best != 0)  // what the window should have shown, beside what it showed
    for (std::size_t i = 0; i < pictures.size(); ++i)
      writePng(Shot{pictures[i].width_px, pictures[i].height_px, pictures[i].pixels},
               name + "-expected" + std::to_string(i));
  return best;
}

const ConsoleFont& fontOf(int height) {
  static ConsoleFont fonts[3];
  const int i = height >= 16 ? 2 : height >= 14 ? 1 : 0;
  if (fonts[i].height == 0) {
    std::string error;
    EXPECT_TRUE(loadConsoleFont(consoleFontPath(height), height, &fonts[i], &error)) << error;
  }
  return fonts[i];
}

// The text screen as the window host draws it, in both blink phases.
std::vector<Picture> textPictures() {
  const TextView view = captureTextView();
  std::vector<Picture> out(2);
  composeText(view, fontOf(view.char_height), true, true, &out[0]);
  composeText(view, fontOf(view.char_height), false, false, &out[1]);
  return out;
}

// The skip message when the display tools are missing; empty when they are all there.
std::string missingTools() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!e2e::have(tool))
      return std::string(tool) + " is missing: the window host's display tests need Xvfb, xdotool and xwd "
                                 "(scripts/deps.sh installs them)";
  }
  return "";
}

#define SKIP_WITHOUT_DISPLAY_TOOLS()                            \
  do {                                                          \
    const std::string missing = missingTools();                 \
    if (!missing.empty()) E2E_SKIP() << missing;              \
  } while (false)

}  // namespace

// The probe on the window host: key presses and typed text arrive as the PC's key words, Ctrl-Break
// as the break; a frame drawn through the graphics library shows pixel for pixel, and again after
// the window is resized.
TEST(WindowE2E, ProbeKeysAndGraphics) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program probe(x, KURVANA_WINDOW_PROBE_BIN);
  ASSERT_FALSE(probe.window().empty()) << probe.output();

  probe.keys("F1 alt+x ctrl+a Left shift+Tab KP_Home F11 Return ctrl+Pause");
  probe.type("aæøå");
  const std::string expected =
      "3B00 0\n2D00 0\n1E01 0\n4B00 0\n0F00 0\n4700 0\n8500 0\n1C0D 0\n0000 1\n1E61 0\n0091 0\n009B 0\n0086 0\n";
  EXPECT_TRUE(waitUntil([&] { return probe.output() == expected; })) << probe.output();

  machineReset(MachineConfig{});
  ASSERT_TRUE(drawProbeFrame());
  Picture frame;
  composeGraphics(graphicsScreen(), &frame);
  probe.keys("g");
  EXPECT_EQ(waitForPicture(x, probe, {frame}, "probe-graphics"), 0);
  // Wider than 4:3 and wholly on the screen (xwd sees only what is on it).
  x.x("xdotool windowmove --sync " + probe.window() + " 0 0");
  x.x("xdotool windowsize --sync " + probe.window() + " 1500 1000");
  EXPECT_EQ(waitForPicture(x, probe, {frame}, "probe-graphics-resized"), 0);
  probe.keys("Escape q");
  EXPECT_EQ(probe.exitCode(), 0) << probe.output();
}

#ifdef KURVANA_BIN

namespace {

constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kReturn = 0x1C0D;
constexpr uint16_t kPgDn = scanKey(kScanPgDn);
constexpr uint16_t kRight = scanKey(kScanRight);
constexpr uint16_t kLeft = scanKey(kScanLeft);
// Keys on the graph screen come this long after the cross started blinking, so the headless run
// has shown both of its phases, which the window shows in turn.
constexpr uint32_t kGraphKeyMs = 1200;

struct ScriptKey {
  uint16_t word = 0;
  uint32_t after_ms = 0;  // for the graph screen's polling wait
};

std::vector<ScriptKey> textKeys(std::string_view text) {
  std::vector<ScriptKey> keys;
  for (const char c : text) keys.push_back({charKey(static_cast<uint8_t>(c))});
  return keys;
}

std::vector<ScriptKey> operator+(std::vector<ScriptKey> a, const std::vector<ScriptKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A headless run of the program: at each key wait what the screen shows (a text screen in both
// blink phases; the graph screen as its last two pictures, the blinking cross's two phases), and
// what it printed.
struct HeadlessRun {
  std::vector<std::vector<Picture>> waits;
  std::string printer;
};

// The program on the headless host with `keys`, in `dir` (files it reads and writes are there),
// in a process of its own: the program's state starts as at power-on, as it does in the window.
HeadlessRun headlessRun(const std::vector<ScriptKey>& keys, const MachineConfig& config, const fs::path& dir) {
  const fs::path result = dir / "headless-run.bin";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    machineReset(config);
    HeadlessHost host;
    for (const ScriptKey& k : keys) k.after_ms != 0 ? host.addKeyAfter(k.word, k.after_ms) : host.addKey(k.word);
    std::vector<Picture> recent;
    uint32_t generation = 0;
    auto look = [&] {
      const GraphicsScreen& g = graphicsScreen();
      if (!g.active) {
        recent.clear();
        return;
      }
      if (!recent.empty() && g.generation == generation) return;
      generation = g.generation;
      recent.emplace_back();
      composeGraphics(g, &recent.back());
      if (recent.size() > 2) recent.erase(recent.begin());
    };
    std::vector<std::vector<Picture>> waits;
    host.setDelayHook([&](uint32_t) { look(); });
    host.setKeyWaitCheck([&] {
      look();
      waits.push_back(graphicsScreen().active ? recent : textPictures());
    });
    host.setOutOfKeysHandler([&] {
      std::fprintf(stderr, "the key script ended early at key wait %d:\n%s", host.keyWaits(), screenDump().c_str());
      _exit(1);
    });
    host.setExitHook([&](int code) {
      std::fprintf(stderr, "the program ended with %d at key wait %d:\n%s", code, host.keyWaits(), screenDump().c_str());
    });
    kurvanaMain();
    std::ofstream out(result, std::ios::binary);
    auto put = [&](uint64_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    put(waits.size());
    for (const auto& pictures : waits) {
      put(pictures.size());
      for (const Picture& p : pictures) {
        put(static_cast<uint64_t>(p.width_px));
        put(static_cast<uint64_t>(p.height_px));
        out.write(reinterpret_cast<const char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size() * 4));
      }
    }
    put(host.printerOutput().size());
    out << host.printerOutput();
    out.close();
    _exit(out ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  HeadlessRun run;
  std::ifstream in(result, std::ios::binary);
  auto get = [&] {
    uint64_t v = 0;
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    return in ? v : 0;
  };
  run.waits.resize(get());
  for (auto& pictures : run.waits) {
    pictures.resize(get());
    for (Picture& p : pictures) {
      p.width_px = static_cast<int>(get());
      p.height_px = static_cast<int>(get());
      p.pixels.resize(static_cast<std::size_t>(p.width_px) * static_cast<std::size_t>(p.height_px));
      in.read(reinterpret_cast<char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size() * 4));
    }
  }
  run.printer.resize(get());
  in.read(run.printer.data(), static_cast<std::streamsize>(run.printer.size()));
  if (!in || !WIFEXITED(status) || WEXITSTATUS(status) != 0) run = HeadlessRun{};
  fs::remove(result);
  return run;
}

// A function file as the program saves it: `keys` from the menu on, ending the program.
std::string savedByTheProgram(const std::vector<ScriptKey>& keys, const std::string& file) {
  const e2e::TempDir dir("window-e2e-save");
  headlessRun(textKeys(" ") + keys, MachineConfig{}, dir.path);
  return fileBytes(dir.path / file);
}

// A folder for a headless run.
struct TempDir : e2e::TempDir {
  TempDir() : e2e::TempDir("window-e2e-headless") {}
};

const std::vector<ScriptKey> kDefineSin =
    textKeys("r") + std::vector<ScriptKey>{{kReturn}} + textKeys("SIN(x)") + std::vector<ScriptKey>{{kPgDn}};
// From the about window: f(x) = SIN(x), the graph screen and back, leave without saving.
const std::vector<ScriptKey> kDefineGraphAndLeaveUnsaved =
    textKeys(" ") + kDefineSin + textKeys("g") + std::vector<ScriptKey>{{kEsc, kGraphKeyMs}} + textKeys("an");

// In the window, the keys of kDefineSin after the about window's.
void defineSine(Program& program) {
  program.keys("space r Return");
  program.type("SIN(x)");
  program.keys("Next");
}

// The program's screens on the headless host at the given key waits (1 is the first), for the
// same keys.
std::vector<std::vector<Picture>> headlessScreens(std::initializer_list<uint16_t> keys, std::vector<int> waits) {
  std::vector<ScriptKey> script;
  for (const uint16_t k : keys) script.push_back({k});
  TempDir dir;
  const HeadlessRun run = headlessRun(script, MachineConfig{}, dir.path);
  std::vector<std::vector<Picture>> screens(waits.size());
  for (std::size_t i = 0; i < waits.size(); ++i)
    if (waits[i] >= 1 && static_cast<std::size_t>(waits[i]) <= run.waits.size()) screens[i] = run.waits[waits[i] - 1];
  return screens;
}

}  // namespace

// The program in the window: the about window at start, the menu, help over it and back, each
// the headless host's screen pixel for pixel; the window's close at the menu ends the program as
// its leave entry does.
TEST(WindowE2E, ProgramMenuHelpAndClose) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const auto screens = headlessScreens({charKey(' '), functionKey(1), kEsc, charKey('A')}, {1, 2, 3});
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  EXPECT_EQ(program.title(), kWindowTitle);
  EXPECT_EQ(waitForPicture(x, program, screens[0], "program-about"), 0);
  program.keys("space");
  EXPECT_EQ(waitForPicture(x, program, screens[1], "program-menu"), 0);
  program.keys("F1");
  EXPECT_EQ(waitForPicture(x, program, screens[2], "program-help"), 0);
  program.keys("Escape");
  EXPECT_EQ(waitForPicture(x, program, screens[1], "program-menu-again"), 0);
  program.requestClose();
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

// A close while help is open is held: help stays, the title says so, and the program ends as soon
// as help is closed and the menu is back, without another key.
TEST(WindowE2E, CloseHeldUntilTheMenu) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const auto screens = headlessScreens({charKey(' '), functionKey(1), kEsc, charKey('A')}, {3});
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  program.keys("space F1");
  EXPECT_EQ(waitForPicture(x, program, screens[0], "held-help"), 0);
  program.requestClose();
  EXPECT_TRUE(waitUntil([&] { return program.title() == kWindowTitleClosing; })) << program.title();
  EXPECT_EQ(program.exitCode(500), -1) << "ended while help was open";
  EXPECT_EQ(waitForPicture(x, program, screens[0], "held-help-after-close"), 0);
  program.keys("Escape");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

// Without a host option and without a terminal on standard input, a display means the window;
// with neither, the program says what it needs and ends with 2.
TEST(WindowE2E, HostChoiceWithoutOptions) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  {
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Program program(x, KURVANA_BIN, {});
    ASSERT_FALSE(program.window().empty()) << program.output();
    program.keys("space");
    program.requestClose();
    EXPECT_EQ(program.exitCode(), 0) << program.output();
  }
  const RunResult r =
      run(std::string("{ env -u DISPLAY -u WAYLAND_DISPLAY ") + quote(KURVANA_BIN) + " < /dev/null 2>&1; }");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "kurvana: needs a terminal: standard input and output must both be a terminal\n");
}

// A user's session in the window: f(x) = SIN(x) through the edit dialog, the graph screen (the
// headless host's picture, pixel for pixel once scaled), the cross moved right and left, the
// screen dump to the printer file, back to the menu, and leaving with the save offer taken.
TEST(WindowE2E, DefineGraphPrintAndLeaveWithSave) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const std::vector<ScriptKey> graph = {{kRight, kGraphKeyMs}, {kRight, kGraphKeyMs}, {kLeft, kGraphKeyMs},
                                        {charKey('d'), kGraphKeyMs}, {kEsc, kGraphKeyMs}};
  const HeadlessRun expected =
      headlessRun(textKeys(" ") + kDefineSin + textKeys("g") + graph + textKeys("ajSINUS") +
                      std::vector<ScriptKey>{{kReturn}},
                  MachineConfig{}, headless_dir.path);
  // Key waits: 1 about, 2 menu, 3 function letter, 4 to 10 the form, 11 menu, 12 to 16 the graph
  // screen, 17 menu, 18 the save offer, 19 on the file name.
  ASSERT_GE(expected.waits.size(), 19u);
  ASSERT_FALSE(expected.printer.empty());
  const std::string saved = fileBytes(headless_dir.path / "SINUS.FNK");
  ASSERT_EQ(saved.size(), kFunctionFileSize);

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  program.keys("space");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[1], "vga-menu"), 0);
  program.keys("r");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[2], "vga-function-letter"), 0);
  program.keys("Return");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[3], "vga-edit"), 0);
  program.type("SIN(x)");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[9], "vga-edit-typed"), 0);
  program.keys("Next");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[10], "vga-menu-defined"), 0);
  program.keys("g");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "vga-graph"), 0);
  program.keys("Right");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[12], "vga-graph-right"), 0);
  program.keys("Right");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[13], "vga-graph-right2"), 0);
  program.keys("Left");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[14], "vga-graph-left"), 0);
  program.keys("d");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[15], "vga-graph-printed"), 0);
  EXPECT_TRUE(waitUntil([&] { return fileBytes(program.dir() / "KURVANA.PRN") == expected.printer; }))
      << fileBytes(program.dir() / "KURVANA.PRN").size() << " bytes printed, " << expected.printer.size()
      << " expected";
  program.keys("Escape");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[16], "vga-menu-back"), 0);
  program.keys("a");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[17], "vga-save-offer"), 0);
  program.keys("j");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[18], "vga-save-name"), 0);
  program.type("SINUS");
  program.keys("Return");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
  EXPECT_EQ(fileBytes(program.dir() / "SINUS.FNK"), saved);
}

// A close request on the graph screen is held (the title says so, the graph stays); back at the
// menu it leaves as the leave entry does, so the unsaved function brings the save offer; N ends
// the program without a file.
TEST(WindowE2E, CloseOnTheGraphScreenHeldThenOffersToSave) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(kDefineGraphAndLeaveUnsaved, MachineConfig{}, headless_dir.path);
  // Key waits: 11 menu, 12 the graph screen, 13 menu, 14 the save offer.
  ASSERT_GE(expected.waits.size(), 14u);

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  defineSine(program);
  EXPECT_EQ(waitForPicture(x, program, expected.waits[10], "close-menu-defined"), 0);
  program.keys("g");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "close-graph"), 0);
  program.requestClose();
  EXPECT_TRUE(waitUntil([&] { return program.title() == kWindowTitleClosing; })) << program.title();
  EXPECT_EQ(program.exitCode(1500), -1) << "ended on the graph screen";
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "close-graph-held"), 0);
  program.keys("Escape");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[13], "close-save-offer"), 0);
  EXPECT_EQ(program.exitCode(500), -1) << "ended without the save offer";
  program.keys("n");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
  for (const auto& entry : fs::directory_iterator(program.dir()))
    EXPECT_NE(entry.path().extension(), ".FNK") << entry.path();
}

// The edit form's keys as a user presses them in the window, each screen the headless host's for
// the same key words: typing, Home, Del, End, Backspace, Ins (overwrite and back), æ ø å typed as
// text, F1 (help over the form), F3 (the function list), F5 (the main function) and Esc out.
TEST(WindowE2E, EditFormKeysAndFunctionKeysInADialog) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  struct Step {
    const char* keys;   // xdotool key names, or text to type when `typed`
    bool typed;
    std::vector<ScriptKey> script;  // the same as key words
  };
  const std::vector<Step> steps = {
      {"space r Return", false, textKeys(" r") + std::vector<ScriptKey>{{kReturn}}},
      {"SIN(x)", true, textKeys("SIN(x)")},
      {"Home Delete End BackSpace", false,
       {{scanKey(kScanHome)}, {scanKey(kScanDel)}, {scanKey(kScanEnd)}, {charKey(8)}}},
      {"Home Insert", false, {{scanKey(kScanHome)}, {scanKey(kScanIns)}}},
      {"æøå", true, {{charKey(0x91)}, {charKey(0x9B)}, {charKey(0x86)}}},
      {"Insert Left X", false, {{scanKey(kScanIns)}, {kLeft}, {charKey('X')}}},
      {"F1", false, {{functionKey(1)}}},
      {"Escape", false, {{kEsc}}},
      {"F3", false, {{functionKey(3)}}},
      {"Escape", false, {{kEsc}}},
      {"F5", false, {{functionKey(5)}}},
      {"Escape", false, {{kEsc}}},
      {"Escape", false, {{kEsc}}},
  };
  std::vector<ScriptKey> script;
  for (const Step& step : steps) script = script + step.script;
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(script + textKeys("a"), MachineConfig{}, headless_dir.path);
  ASSERT_GT(expected.waits.size(), script.size());

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  std::size_t done = 0;  // script keys pressed so far: the screen is the one at key wait done + 1
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].keys);
    steps[i].typed ? program.type(steps[i].keys) : program.keys(steps[i].keys);
    done += steps[i].script.size();
    EXPECT_EQ(waitForPicture(x, program, expected.waits[done], "form-keys-" + std::to_string(i + 1)), 0);
  }
  program.keys("a");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

// Ended from outside: SIGTERM on the graph screen with an unsaved function first saves it in
// REDNING.FNK (the same set a save would write) and says so; SIGHUP with nothing unsaved ends at
// once. Both end of their signal.
TEST(WindowE2E, EndSignalsSaveUnsavedFunctionsFirst) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const std::string saved = savedByTheProgram(
      kDefineSin + textKeys("lSINUS") + std::vector<ScriptKey>{{kReturn}, {charKey('a')}}, "SINUS.FNK");
  ASSERT_EQ(saved.size(), kFunctionFileSize);
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(kDefineGraphAndLeaveUnsaved, MachineConfig{}, headless_dir.path);
  ASSERT_GE(expected.waits.size(), 12u);
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  {
    Program program(x, KURVANA_BIN);
    ASSERT_FALSE(program.window().empty()) << program.output();
    defineSine(program);
    program.keys("g");
    ASSERT_EQ(waitForPicture(x, program, expected.waits[11], "signal-graph"), 0);
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(fileBytes(program.dir() / "REDNING.FNK") == saved) << "REDNING.FNK is not the set a save writes";
    EXPECT_EQ(program.output(), "kurvana: ended from outside; the unsaved functions are saved in REDNING.FNK\n");
  }
  {
    Program program(x, KURVANA_BIN);
    ASSERT_FALSE(program.window().empty()) << program.output();
    program.keys("space");
    program.signal(SIGHUP);
    EXPECT_EQ(program.exitCode(2000), 128 + SIGHUP);
    EXPECT_FALSE(fs::exists(program.dir() / "REDNING.FNK"));
    EXPECT_EQ(program.output(), "");
  }
}

// Printer targets that never take the printout, in the window: a FIFO without reader and a
// command that never reads. D on the graph screen is answered (the cross moves on as in the
// headless run), Esc gives the menu back, and SIGTERM saves the unsaved function first.
TEST(WindowE2E, PrinterThatTakesNothingHoldsNothingUp) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const std::vector<ScriptKey> graph = {{charKey('d'), kGraphKeyMs}, {kRight, kGraphKeyMs}, {kEsc, kGraphKeyMs}};
  const HeadlessRun expected =
      headlessRun(textKeys(" ") + kDefineSin + textKeys("g") + graph + textKeys("an"), MachineConfig{}, headless_dir.path);
  // Key waits: 11 menu, 12 the graph screen, 13 after D, 14 after Right, 15 menu.
  ASSERT_GE(expected.waits.size(), 15u);
  TempDir fifo_dir;
  const fs::path fifo = fifo_dir.path / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const std::string& target : {fifo.string(), std::string("|sleep 300")}) {
    SCOPED_TRACE(target);
    Program program(x, KURVANA_BIN, {"--window", "--printer", target});
    ASSERT_FALSE(program.window().empty()) << program.output();
    defineSine(program);
    program.keys("g");
    ASSERT_EQ(waitForPicture(x, program, expected.waits[11], "printer-graph"), 0);
    program.keys("d");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[12], "printer-printed"), 0);
    program.keys("Right");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[13], "printer-right"), 0);
    program.keys("Escape");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[14], "printer-menu"), 0);
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(fs::exists(program.dir() / "REDNING.FNK") ? fs::file_size(program.dir() / "REDNING.FNK") : 0u,
              kFunctionFileSize);
    EXPECT_NE(program.output().find("the unsaved functions are saved in REDNING.FNK\n"), std::string::npos)
        << program.output();
  }
}

// Every signal that ends a program, sent to the window probe with a last save registered (twice),
// runs the save once and ends by the signal with the file named: while it waits for a key, and
// while it is busy and never waits.
TEST(WindowE2E, EveryEndingSignalSavesFirst) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const e2e::EndingSignalCase& c : e2e::endingSignalCases()) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.busy ? ", busy" : ", waiting"));
    Program probe(x, KURVANA_WINDOW_PROBE_BIN);
    ASSERT_FALSE(probe.window().empty()) << probe.output();
    probe.type("r");
    ASSERT_TRUE(waitUntil([&] { return probe.output() == "1372 0\n"; })) << probe.output();
    if (c.busy) {
      probe.type("b");
      ASSERT_TRUE(waitUntil([&] { return probe.output() == "1372 0\n3062 0\n"; })) << probe.output();
    }
    probe.signal(c.signal);
    probe.signal(c.signal);
    EXPECT_EQ(probe.exitCode(), 128 + c.signal);
    EXPECT_EQ(fileBytes(probe.dir() / "LAST.FNK"), "saved");
    EXPECT_NE(probe.output().find("probe: last save in LAST.FNK\n"), std::string::npos) << probe.output();
  }
}

// The display fails the program with an unsaved function: it goes away (the X server ends with
// the session), or another client destroys the program's window so that the display refuses what
// the program asks of the window next. Either way the function is saved in REDNING.FNK first and
// the program ends with 1 and a report, instead of hanging in the dead connection or ending from
// inside the display library with the function lost.
TEST(WindowE2E, DisplayFailureSavesUnsavedFunctionsFirst) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(textKeys(" ") + kDefineSin + textKeys("an"), MachineConfig{}, headless_dir.path);
  ASSERT_GE(expected.waits.size(), 11u);
  const struct {
    const char* name;
    bool destroy_window;  // else the server ends
    const char* report;
  } failures[] = {{"lost-display", false, "kurvana: the connection to the display is lost\n"},
                  {"refused-request", true, "kurvana: the display refused a request ("}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Program program(x, KURVANA_BIN);
    ASSERT_FALSE(program.window().empty()) << program.output();
    defineSine(program);
    ASSERT_EQ(waitForPicture(x, program, expected.waits[10], std::string(failure.name) + "-menu"), 0);
    if (failure.destroy_window) program.destroyWindow();
    else x.stop();
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(fs::file_size(program.dir() / "REDNING.FNK"), kFunctionFileSize);
    const std::string output = program.output();
    EXPECT_NE(output.find("the unsaved functions are saved in REDNING.FNK\n"), std::string::npos) << output;
    EXPECT_NE(output.find(failure.report), std::string::npos) << output;
  }
}

// On the two-colour adapters the graph screen keeps the monitor's 4:3 shape: a function file in the
// working folder, loaded, graphed on CGA (640x200) and Hercules (720x348) as the headless host
// draws it, pixel for pixel once scaled.
TEST(WindowE2E, LoadedFileGraphedOnCgaAndHercules) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const std::string file = savedByTheProgram(
      textKeys("r") + std::vector<ScriptKey>{{kReturn}} + textKeys("x*SIN(3*x)") +
          std::vector<ScriptKey>{{kPgDn}} + textKeys("lKURVE") + std::vector<ScriptKey>{{kReturn}} + textKeys("a"),
      "KURVE.FNK");
  ASSERT_EQ(file.size(), kFunctionFileSize);
  const struct {
    const char* name;
    Adapter adapter;
    uint16_t text_mode;
  } adapters[] = {{"cga", Adapter::Cga, 3}, {"herc", Adapter::Hercules, 7}};
  for (const auto& a : adapters) {
    SCOPED_TRACE(a.name);
    TempDir headless_dir;
    std::ofstream(headless_dir.path / "KURVE.FNK", std::ios::binary) << file;
    const HeadlessRun expected =
        headlessRun(textKeys(" h") + std::vector<ScriptKey>{{kReturn}} + textKeys("g") +
                        std::vector<ScriptKey>{{kEsc, kGraphKeyMs}} + textKeys("a"),
                    MachineConfig{a.adapter, a.text_mode}, headless_dir.path);
    // Key waits: 2 menu, 3 the file chooser, 4 menu, 5 the graph screen, 6 menu.
    ASSERT_GE(expected.waits.size(), 6u);
    ASSERT_EQ(expected.waits[4].size(), 2u);
    EXPECT_EQ(expected.waits[4][0].width_px, a.adapter == Adapter::Cga ? 640 : 720);

    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Program program(x, KURVANA_BIN, {"--window", std::string("--adapter=") + a.name}, {{"KURVE.FNK", file}});
    ASSERT_FALSE(program.window().empty()) << program.output();
    program.keys("space h");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[2], std::string(a.name) + "-choose-file"), 0);
    program.keys("Return");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[3], std::string(a.name) + "-menu-loaded"), 0);
    program.keys("g");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[4], std::string(a.name) + "-graph"), 0);
    program.keys("Escape");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[5], std::string(a.name) + "-menu-back"), 0);
    program.keys("a");
    EXPECT_EQ(program.exitCode(), 0) << program.output();
  }
}

#else

TEST(WindowE2E, ProgramMenuHelpAndClose) { E2E_SKIP() << "the kurvana program is not built yet"; }

#endif
