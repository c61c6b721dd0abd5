// What the end-to-end tests share: shell commands and their output, waiting for a condition,
// working directories of their own, a program in a tmux session of a private server, and a private
// X server (Xvfb picks its display itself) with a terminal in it and screenshots of the screen.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// For the tests whose tools the suite always installs (scripts/deps.sh): a missing one is a failure.
#define REQUIRE_TOOLS(...)                                                                    \
  for (const char* tool : {__VA_ARGS__})                                                      \
    if (!::e2e::have(tool)) FAIL() << tool << " is not installed (scripts/deps.sh installs it)"

namespace e2e {

namespace fs = std::filesystem;

// KURVANA_REQUIRE_E2E=1 (CI sets it): every end-to-end test must run, so one whose tool, display
// or binary is missing fails instead of skipping.
inline bool e2eRequired() {
  const char* v = std::getenv("KURVANA_REQUIRE_E2E");
  return v != nullptr && v[0] != '\0' && v[0] != '0';
}

}  // namespace e2e

// Ends an end-to-end test that cannot run here: a skip on a local machine, a failure where
// KURVANA_REQUIRE_E2E is set. Streams its reason as GTEST_SKIP() does.
#define E2E_SKIP()                                                                                      \
  return GTEST_MESSAGE_AT_(__FILE__, __LINE__,                                                          \
                           ::e2e::e2eRequired() ? "KURVANA_REQUIRE_E2E is set, so this test must run" : \
                                                  "Skipped",                                            \
                           ::e2e::e2eRequired() ? ::testing::TestPartResult::kFatalFailure              \
                                                : ::testing::TestPartResult::kSkip)

namespace e2e {

// `s` as one word for sh.
inline std::string quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct RunResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
};

// Where a command's standard error goes: away, or into `out` with its standard output.
enum class Errors { Discard, Merge };

inline RunResult run(const std::string& command, Errors errors = Errors::Discard) {
  RunResult r;
  FILE* p = popen((command + (errors == Errors::Merge ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (p == nullptr) return r;
  char buf[65536];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline bool have(const char* tool) { return run(std::string("command -v ") + tool).status == 0; }

// Polls `done` until it holds or `timeout_ms` have passed; the last look decides.
inline bool waitUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return done();
}

// A whole file; empty when it cannot be read.
inline std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A name no other test process uses at the same time: `tag`, this process's id and a count.
inline std::string uniqueName(const std::string& tag) {
  static int counter = 0;
  return tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// A fresh, empty working directory for one run, removed afterwards.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& tag) : path(fs::temp_directory_path() / ("kurvana-" + uniqueName(tag))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// `command` (for sh) in a detached tmux session of a private server, `columns` x `rows`, started
// in `dir` (empty: this process's directory). The server ends with the object.
class TmuxSession {
 public:
  TmuxSession(const std::string& tag, const std::string& command, int columns = 80, int rows = 25,
              const fs::path& dir = {}) {
    const std::string id = uniqueName(tag);
    socket_ = "kurvana-" + id;
    name_ = "s" + id.substr(tag.size() + 1);
    started_ = tmux("new-session -d -s " + name_ + " -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                    (dir.empty() ? std::string() : " -c " + quote(dir.string())) + " " + quote("sh -c " + quote(command)))
                   .status == 0;
  }
  ~TmuxSession() { tmux("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // The session's name, for tmux commands that take a target.
  const std::string& name() const { return name_; }
  RunResult tmux(const std::string& args) const { return run("tmux -u -f /dev/null -L " + socket_ + " " + args); }
  // Keys by tmux's names ("Enter", "Escape", "F1"), or `text` as it stands.
  void keys(const std::string& keys) const { tmux("send-keys -t " + name_ + " " + keys); }
  void text(const std::string& text) const { tmux("send-keys -t " + name_ + " -l " + quote(text)); }
  std::string screen() const { return tmux("capture-pane -p -t " + name_).out; }
  std::string screenWithColours() const { return tmux("capture-pane -p -e -t " + name_).out; }
  // A tmux format ("#{cursor_flag}") of the pane, without the line end.
  std::string format(const std::string& f) const {
    std::string out = tmux("display-message -p -t " + name_ + " " + quote(f)).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool waitFor(const std::string& s, int timeout_ms = 10000) const {
    return waitUntil([&] { return screen().find(s) != std::string::npos; }, timeout_ms);
  }
  bool waitGone(const std::string& s, int timeout_ms = 10000) const {
    return waitUntil([&] { return screen().find(s) == std::string::npos; }, timeout_ms);
  }

 private:
  std::string socket_;
  std::string name_;
  bool started_ = false;
};

// A private X server: Xvfb picks a free display number itself and tells it through a pipe, once
// it takes connections. `display()` is empty when it did not start.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1600x1200x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-noreset", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() { stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // Ends the server, as a desktop session's end does.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  const std::string& display() const { return display_; }
  // A command run with this display.
  RunResult x(const std::string& command) const { return run("DISPLAY=" + display_ + " " + command); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A screenshot: rows of 0xRRGGBB pixels.
struct Shot {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> px;

  uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
  // Pixels about `colour` (sixel colours are whole percents, so AAh comes back as ABh: a few
  // levels either way) in rows [top, bottom).
  long count(uint32_t colour, int top = 0, int bottom = -1) const {
    long n = 0;
    if (bottom < 0) bottom = h;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t p = at(x, y);
        bool near = true;
        for (const int shift : {16, 8, 0}) {
          const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
          near = near && d >= -3 && d <= 3;
        }
        n += near ? 1 : 0;
      }
    return n;
  }
};

// An image file as a Shot (through ImageMagick); empty when it cannot be read.
inline Shot readImage(const fs::path& file) {
  Shot s;
  const std::string size = run("identify -format '%w %h' " + quote(file.string())).out;
  int w = 0, h = 0;
  if (std::sscanf(size.c_str(), "%d %d", &w, &h) != 2 || w <= 0 || h <= 0) return s;
  const std::string rgb = run("convert " + quote(file.string()) + " -depth 8 rgb:-").out;
  if (rgb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) return s;
  s.w = w;
  s.h = h;
  s.px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < s.px.size(); ++i)
    s.px[i] = static_cast<uint32_t>(static_cast<uint8_t>(rgb[i * 3])) << 16 |
              static_cast<uint32_t>(static_cast<uint8_t>(rgb[i * 3 + 1])) << 8 | static_cast<uint8_t>(rgb[i * 3 + 2]);
  return s;
}

// An X server of our own (1024x768 unless told) with one terminal in it, and screenshots of the
// whole screen.
class XSession {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit XSession(int width = kWidth, int height = kHeight)
      : server_(std::to_string(width) + "x" + std::to_string(height) + "x24"), width_(width), height_(height) {
    ready_ = !server_.display().empty() &&
             waitUntil([&] { return x("xwd -root -silent >/dev/null").status == 0; }, 5000);
  }
  ~XSession() {
    if (terminal_ > 0) {
      kill(terminal_, SIGTERM);
      waitpid(terminal_, nullptr, 0);
    }
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ready() const { return ready_; }
  // Starts the terminal: `command` for sh, with this display and software OpenGL.
  void start(const std::string& command) {
    terminal_ = fork();
    if (terminal_ == 0) {
      setenv("DISPLAY", server_.display().c_str(), 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      execl("/bin/sh", "sh", "-c", ("exec " + command + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  RunResult x(const std::string& command) const { return server_.x(command); }
  bool windowUp(const std::string& class_name) const {
    return waitUntil([&] { return !x("xdotool search --class " + class_name).out.empty(); }, 8000);
  }
  // Types into the terminal's window (there is no window manager to give it the focus).
  void keys(const std::string& class_name, const std::string& what) const {
    x("sh -c " + quote("w=$(xdotool search --class " + class_name + " | tail -1); xdotool windowfocus $w; xdotool " + what));
  }
  // The whole screen; the PNG goes to `png` for review. Empty when it could not be taken.
  Shot shot(const fs::path& png) const {
    x("sh -c " + quote("xwd -root -silent | convert xwd:- " + quote(png.string())));
    Shot s = readImage(png);
    if (s.w != width_ || s.h != height_) return Shot{};
    return s;
  }

 private:
  Xvfb server_;
  int width_ = kWidth;
  int height_ = kHeight;
  pid_t terminal_ = -1;
  bool ready_ = false;
};

}  // namespace e2e

namespace e2e {

// From the about window to the menu with f(x) = SIN(x) defined through the edit dialog.
inline bool defineSine(const e2e::TmuxSession& t) {
  if (!t.waitFor("KURVANA v2.11")) return false;
  t.keys("Space");
  if (!t.waitFor(" MENY ")) return false;
  t.text("r");
  if (!t.waitFor(" Velg funksjon (a-z): f(x)")) return false;
  t.keys("Enter");
  if (!t.waitFor(" REDIGERE FUNKSJON ")) return false;
  t.text("SIN(x)");
  t.keys("NPage");
  return t.waitFor(" f(x) = SIN(x)") && t.waitFor(" MENY ");
}

// The signals that end a program by default, each while the program waits for a key, and the
// commonest three again while it is busy and never waits.
struct EndingSignalCase {
  int signal;
  bool busy;
};
inline std::vector<EndingSignalCase> endingSignalCases() {
  std::vector<EndingSignalCase> cases;
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU,
                        SIGXFSZ, SIGPWR, SIGRTMIN, SIGRTMAX, SIGSEGV, SIGABRT})
    cases.push_back({sig, false});
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) cases.push_back({sig, true});
  return cases;
}

}  // namespace e2e
