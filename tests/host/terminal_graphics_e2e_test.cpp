// The graph screen in real terminals, on the graph stand-in: in tmux as cells whose text
// capture-pane reads back; under Xvfb in xterm as a VT340 (sixel) and in kitty, checked by the
// colours of a screenshot, which is kept in the build tree for a look by eye. Each test skips,
// saying why, where its terminal or tools are missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;
  std::string out;
};

CommandResult run(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return r;
  char buf[65536];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool have(const char* tool) { return run(std::string("command -v ") + tool).status == 0; }

bool waitUntil(const std::function<bool()>& done, int timeout_ms = 8000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::string id() { return std::to_string(getpid()); }

// The stand-in in a tmux session of a private server.
struct Tmux {
  std::string socket = "kurvana-gfx-" + id();
  explicit Tmux(const std::string& args) {
    tmux("new-session -d -s g -x 80 -y 25 'env COLORTERM=truecolor " + std::string(KURVANA_GRAPH_PROBE_BIN) + " " +
         args + "; sleep 60'");
  }
  ~Tmux() { tmux("kill-server"); }
  CommandResult tmux(const std::string& args) const { return run("tmux -u -f /dev/null -L " + socket + " " + args); }
  std::string screen() const { return tmux("capture-pane -p -t g").out; }
  bool waitFor(const std::string& s) const {
    return waitUntil([&] { return screen().find(s) != std::string::npos; });
  }
};

// An X server of our own with one terminal in it, and screenshots of it as PPM.
class XSession {
 public:
  XSession() {
    display_ = ":" + std::to_string(90 + getpid() % 500);
    server_ = spawn("Xvfb " + display_ + " -screen 0 1024x768x24 -nolisten tcp");
    ready_ = waitUntil([&] { return x("xdpyinfo >/dev/null 2>&1 || xwd -root -silent >/dev/null").status == 0; }, 5000);
  }
  ~XSession() {
    if (terminal_ > 0) kill(terminal_, SIGTERM);
    if (server_ > 0) kill(server_, SIGTERM);
    if (terminal_ > 0) waitpid(terminal_, nullptr, 0);
    if (server_ > 0) waitpid(server_, nullptr, 0);
  }
  bool ready() const { return ready_; }
  void start(const std::string& command) { terminal_ = spawn(command); }
  CommandResult x(const std::string& command) const { return run("DISPLAY=" + display_ + " " + command); }
  // Types keys into the terminal's window (it has no window manager to give it focus).
  void keys(const std::string& class_name, const std::string& what) const {
    x("sh -c 'w=$(xdotool search --class " + class_name + " | tail -1); xdotool windowfocus $w; xdotool " + what + "'");
  }
  bool windowUp(const std::string& class_name) const {
    return waitUntil([&] { return !x("xdotool search --class " + class_name).out.empty(); }, 8000);
  }
  // Pixels of the whole screen about the colour `rgb`; the PNG goes to `png` for review.
  long countColour(uint32_t rgb, const fs::path& png) const {
    x("sh -c 'xwd -root -silent | convert xwd:- " + png.string() + "'");
    const CommandResult ppm = run("convert " + png.string() + " -depth 8 rgb:-");
    long n = 0;
    for (std::size_t i = 0; i + 2 < ppm.out.size(); i += 3) {
      const uint32_t p = (static_cast<uint32_t>(static_cast<uint8_t>(ppm.out[i])) << 16) |
                         (static_cast<uint32_t>(static_cast<uint8_t>(ppm.out[i + 1])) << 8) |
                         static_cast<uint8_t>(ppm.out[i + 2]);
      // Sixel colours are whole percents, so AAh comes back as ABh: a few levels either way.
      auto near = [](uint32_t a, uint32_t b, int shift) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        return d >= -3 && d <= 3;
      };
      n += near(p, rgb, 16) && near(p, rgb, 8) && near(p, rgb, 0) ? 1 : 0;
    }
    return n;
  }

 private:
  pid_t spawn(const std::string& command) const {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      execl("/bin/sh", "sh", "-c", ("exec " + command + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  std::string display_;
  pid_t server_ = -1;
  pid_t terminal_ = -1;
  bool ready_ = false;
};

constexpr uint32_t kBlue = 0x0000AA;  // the stand-in's graph background
constexpr long kFullPicture = 640L * 480;

fs::path shotPath(const char* name) { return fs::path(KURVANA_SHOT_DIR) / name; }

}  // namespace

// In tmux the graph screen is cells: the legend, the lines below the plot and the readout are
// readable text, the readout follows the cursor, a resize draws it anew at the new size, and Esc
// brings back the text screen exactly.
TEST(TerminalGraphicsE2E, TmuxCellsShowTheTextReadably) {
  if (!have("tmux")) GTEST_SKIP() << "tmux is not installed";
  Tmux t("");
  ASSERT_TRUE(t.waitFor("GRAPH PROBE"));
  const std::string text_screen = t.screen();
  t.tmux("send-keys -t g g");
  ASSERT_TRUE(t.waitFor("X= 0")) << t.screen();
  std::string s = t.screen();
  for (const char* want : {"f(x)=SIN(x), g(x)=COS(x)/2", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -2, 2 ]",
                           "Graf utenfor koordinatsystem", "Y= 0"})
    EXPECT_NE(s.find(want), std::string::npos) << want << "\n" << s;
  EXPECT_EQ(s.find("f(x)"), 0u) << "the legend is on the first row";
  t.tmux("send-keys -t g Right");
  ASSERT_TRUE(t.waitFor("X= 0.0625")) << t.screen();
  EXPECT_NE(t.screen().find("Y= 0.06245931784"), std::string::npos);
  t.tmux("resize-window -t g -x 100 -y 40");
  ASSERT_TRUE(waitUntil([&] {
    const std::string now = t.screen();
    return now.find("Ant. X-verdier: 320") != std::string::npos && now.find("X= 0.0625") != std::string::npos &&
           std::count(now.begin(), now.end(), '\n') >= 40;
  })) << t.screen();
  t.tmux("resize-window -t g -x 80 -y 25");
  ASSERT_TRUE(t.waitFor("X= 0.0625"));
  t.tmux("send-keys -t g Escape");
  ASSERT_TRUE(t.waitFor("GRAPH PROBE"));
  EXPECT_TRUE(waitUntil([&] { return t.screen() == text_screen; })) << t.screen();
}

// xterm as a VT340 shows the picture by sixel, pixel for pixel at 640x480 with a 10x20 font; the
// text screen after Esc has none of it left.
TEST(TerminalGraphicsE2E, XtermSixel) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "convert"})
    if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) GTEST_SKIP() << "Xvfb did not start";
  xs.start("xterm -ti vt340 -fn 10x20 -geometry 80x25+0+0 -e " + std::string(KURVANA_GRAPH_PROBE_BIN));
  ASSERT_TRUE(xs.windowUp("xterm"));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the probe's replies, the first paint
  xs.keys("xterm", "type g");
  long blue = 0;
  EXPECT_TRUE(waitUntil([&] { return (blue = xs.countColour(kBlue, shotPath("xterm_sixel.png"))) > kFullPicture * 8 / 10; }))
      << blue << " blue pixels; see " << shotPath("xterm_sixel.png");
  EXPECT_LT(blue, kFullPicture) << "no larger than the screen's pixels";
  xs.keys("xterm", "key Escape");
  EXPECT_TRUE(waitUntil([&] { return xs.countColour(kBlue, shotPath("xterm_text.png")) == 0; }))
      << "the picture stays after Esc; see " << shotPath("xterm_text.png");
}

// kitty, where it starts under software OpenGL, shows the picture by its graphics protocol,
// filling the text screen's cells at 4:3, and deletes it at Esc.
TEST(TerminalGraphicsE2E, KittyGraphics) {
  for (const char* tool : {"Xvfb", "kitty", "xdotool", "xwd", "convert"})
    if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) GTEST_SKIP() << "Xvfb did not start";
  xs.start("kitty --config NONE -o font_size=10 -o initial_window_width=900 -o initial_window_height=560 "
           "-o remember_window_size=no " + std::string(KURVANA_GRAPH_PROBE_BIN));
  if (!xs.windowUp("kitty")) GTEST_SKIP() << "kitty did not open a window (no usable OpenGL)";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  xs.keys("kitty", "type g");
  long blue = 0;
  EXPECT_TRUE(waitUntil([&] { return (blue = xs.countColour(kBlue, shotPath("kitty.png"))) > kFullPicture * 6 / 10; }))
      << blue << " blue pixels; see " << shotPath("kitty.png");
  xs.keys("kitty", "key Escape");
  EXPECT_TRUE(waitUntil([&] { return xs.countColour(kBlue, shotPath("kitty_text.png")) == 0; }))
      << "the picture stays after Esc; see " << shotPath("kitty_text.png");
}

// The --graphics option takes the four modes and refuses others with the list.
TEST(TerminalGraphicsE2E, GraphicsOption) {
  const CommandResult bad = run("sh -c '" + std::string(KURVANA_GRAPH_PROBE_BIN) + " --graphics png 2>&1'");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("unknown graphics 'png' (auto, kitty, sixel, cells)"), std::string::npos) << bad.out;
  const CommandResult help = run(std::string(KURVANA_GRAPH_PROBE_BIN) + " --help");
  EXPECT_NE(help.out.find("--graphics HOW"), std::string::npos);
}
