// The program's own graph screen in real terminals, reached as a user reaches it: f(x) = SIN(x)
// typed into the edit dialog, then G. In tmux (cells) at 80x24 and 100x30 the legend, the lines
// below the plot and the readout are read back with capture-pane, the cursor moves, D prints into
// the working directory and Esc gives the menu back; under Xvfb xterm as a VT340 (sixel) and kitty
// show the picture, judged by its colours in a screenshot kept in the build tree for a look by eye.
// Each test skips, saying why, where the program, a terminal or a tool is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct RunResult {
  int status = -1;
  std::string out;
};

RunResult run(const std::string& command) {
  RunResult r;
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

bool waitUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return done();
}

// A fresh working directory for one run, removed afterwards.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name) {
    static int counter = 0;
    path = fs::temp_directory_path() /
           ("kurvana-graph-e2e-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// The program in a detached tmux session of a private server, in `dir`, at `columns` x `rows`.
class ProgramTmux {
 public:
  ProgramTmux(const fs::path& dir, int columns, int rows) {
    static int counter = 0;
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++counter);
    socket_ = "kurvana-graph-e2e-" + id;
    const std::string script = "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120";
    started_ = tmux("new-session -d -s g -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
                    quote(dir.string()) + " " + quote("sh -c " + quote(script)))
                   .status == 0;
  }
  ~ProgramTmux() { tmux("kill-server"); }
  ProgramTmux(const ProgramTmux&) = delete;
  ProgramTmux& operator=(const ProgramTmux&) = delete;

  bool started() const { return started_; }
  RunResult tmux(const std::string& args) const { return run("tmux -u -f /dev/null -L " + socket_ + " " + args); }
  void keys(const std::string& keys) const { tmux("send-keys -t g " + keys); }
  void text(const std::string& text) const { tmux("send-keys -t g -l " + quote(text)); }
  std::string screen() const { return tmux("capture-pane -p -t g").out; }
  bool waitFor(const std::string& s) const {
    return waitUntil([&] { return screen().find(s) != std::string::npos; });
  }

 private:
  std::string socket_;
  bool started_ = false;
};

// From the about window to the menu with f(x) = SIN(x) defined through the edit dialog.
bool defineSine(const ProgramTmux& t) {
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

struct SizeCase {
  const char* id;
  int columns;
  int rows;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.id; }

class GraphScreenCells : public ::testing::TestWithParam<SizeCase> {};

// An X server of our own with one terminal in it, and screenshots of the whole screen.
class XSession {
 public:
  XSession() {
    display_ = ":" + std::to_string(600 + getpid() % 300);
    server_ = spawn("Xvfb " + display_ + " -screen 0 1024x768x24 -nolisten tcp");
    ready_ = waitUntil([&] { return x("xwd -root -silent >/dev/null").status == 0; }, 5000);
  }
  ~XSession() {
    if (terminal_ > 0) kill(terminal_, SIGTERM);
    if (server_ > 0) kill(server_, SIGTERM);
    if (terminal_ > 0) waitpid(terminal_, nullptr, 0);
    if (server_ > 0) waitpid(server_, nullptr, 0);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  bool ready() const { return ready_; }
  void start(const std::string& command) { terminal_ = spawn(command); }
  RunResult x(const std::string& command) const { return run("DISPLAY=" + display_ + " " + command); }
  bool windowUp(const std::string& class_name) const {
    return waitUntil([&] { return !x("xdotool search --class " + class_name).out.empty(); }, 8000);
  }
  // Types into the terminal's window (there is no window manager to give it the focus).
  void keys(const std::string& class_name, const std::string& what) const {
    x("sh -c " + quote("w=$(xdotool search --class " + class_name + " | tail -1); xdotool windowfocus $w; xdotool " + what));
  }
  // The screen as RGB rows; the PNG goes to `png` for review.
  struct Shot {
    int width = 0;
    int height = 0;
    std::string rgb;
    uint32_t at(int px, int py) const {
      const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 3;
      return (static_cast<uint32_t>(static_cast<uint8_t>(rgb[i])) << 16) |
             (static_cast<uint32_t>(static_cast<uint8_t>(rgb[i + 1])) << 8) | static_cast<uint8_t>(rgb[i + 2]);
    }
    // Pixels about `colour` (sixel colours are whole percents: a few levels either way) in rows
    // [top, bottom).
    long count(uint32_t colour, int top = 0, int bottom = -1) const {
      long n = 0;
      if (bottom < 0) bottom = height;
      for (int py = top; py < bottom; ++py)
        for (int px = 0; px < width; ++px) {
          const uint32_t p = at(px, py);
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
  Shot shot(const fs::path& png) const {
    x("sh -c " + quote("xwd -root -silent | convert xwd:- " + png.string()));
    Shot s;
    s.width = 1024;
    s.height = 768;
    s.rgb = run("convert " + png.string() + " -depth 8 rgb:-").out;
    if (s.rgb.size() != static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 3) s = Shot{};
    return s;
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

// The graph screen's colours in the built-in set-up: the curve yellow, the axes red, the frame
// blue, the legend, lines below the plot and readout white.
constexpr uint32_t kCurve = 0xFFFF55;
constexpr uint32_t kAxes = 0xAA0000;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kFrame = 0x0000AA;

fs::path shotPath(const std::string& name) { return fs::path(KURVANA_SHOT_DIR) / name; }

// In a terminal window: define f(x) = SIN(x), G, Right twice, Esc. While the graph shows, the
// curve and the axes are there, and text lies above and below the plot's blue frame: the legend
// and the lines below the plot, so the picture is whole and did not scroll. After Esc nothing of
// the picture is left and the desktop is back.
void graphInWindow(XSession& xs, const std::string& window_class, const std::string& name) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the terminal's replies, the about window
  xs.keys(window_class, "key space");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xs.keys(window_class, "type r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xs.keys(window_class, "key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xs.keys(window_class, "type 'SIN(x)'");
  xs.keys(window_class, "key Next");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  xs.keys(window_class, "type g");
  XSession::Shot s;
  const fs::path graph = shotPath(name + "_graph.png");
  EXPECT_TRUE(waitUntil([&] { return (s = xs.shot(graph)).count(kCurve) > 400; })) << "no curve; see " << graph;
  xs.keys(window_class, "key Right Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // two moves and a blink phase
  s = xs.shot(graph);
  ASSERT_GT(s.height, 0) << "no screenshot";
  EXPECT_GT(s.count(kAxes), 1000) << "no axes; see " << graph;
  int frame_top = -1, frame_bottom = -1;
  for (int y = 0; y < s.height; ++y)
    if (s.count(kFrame, y, y + 1) > 200) {
      if (frame_top < 0) frame_top = y;
      frame_bottom = y;
    }
  ASSERT_GT(frame_bottom, frame_top) << "no frame; see " << graph;
  EXPECT_GT(s.count(kText, 0, frame_top), 20) << "no legend above the plot; see " << graph;
  EXPECT_GT(s.count(kText, frame_bottom + 1, s.height), 300) << "no lines below the plot; see " << graph;
  xs.keys(window_class, "key Escape");
  const fs::path text = shotPath(name + "_text.png");
  EXPECT_TRUE(waitUntil([&] {
    s = xs.shot(text);
    // The desktop's shade pattern is white on blue (whose shade depends on the terminal's colours).
    return s.count(kCurve) == 0 && s.count(kAxes) == 0 && s.count(kText) > 20000;
  })) << "the picture stays after Esc; see " << text;
  xs.keys(window_class, "type a");
}

}  // namespace

// The graph screen as cells: every text the program writes on it is readable, the readout follows
// Right, D prints into the working directory, and Esc gives the menu back as it was.
TEST_P(GraphScreenCells, TextReadableCursorDumpAndBack) {
#ifndef KURVANA_BIN
  GTEST_SKIP() << "the kurvana binary is not built";
#else
  if (!have("tmux")) GTEST_SKIP() << "tmux is not installed";
  if (!fs::exists(KURVANA_BIN)) GTEST_SKIP() << "kurvana is not built (build the kurvana target first)";
  const SizeCase c = GetParam();
  TempDir dir(c.id);
  ProgramTmux t(dir.path, c.columns, c.rows);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(defineSine(t)) << t.screen();
  const std::string menu = t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
  const std::string graph = t.screen();
  for (const char* want : {"f(x)=SIN(x)", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -7.75, 7.75 ]",
                           "Y= 0.5440211109"})
    EXPECT_NE(graph.find(want), std::string::npos) << want << "\n" << graph;
  // The picture has every row of the terminal (cells are twice as high as wide, so 80 columns
  // and 30 rows keep the monitor's 4:3): the legend on the first row, the last line below the plot
  // on the last, nothing cut off.
  const auto rowOf = [&](const char* text) {
    const std::size_t at = graph.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(std::count(graph.begin(), graph.begin() + static_cast<long>(at), '\n'));
  };
  EXPECT_EQ(rowOf("f(x)=SIN(x)"), 0) << graph;
  EXPECT_EQ(rowOf("Y ε [ -7.75, 7.75 ]"), c.rows - 1) << graph;
  t.keys("Right");
  ASSERT_TRUE(t.waitFor("X= -9.9375")) << t.screen();
  EXPECT_NE(t.screen().find("Y= 0.4905510802"), std::string::npos) << t.screen();
  t.text("d");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(dir.path / "KURVANA.PRN") && fs::file_size(dir.path / "KURVANA.PRN") > 10000; }))
      << "no printout in the working directory";
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  EXPECT_TRUE(waitUntil([&] { return t.screen() == menu; })) << "before:\n" << menu << "after:\n" << t.screen();
  t.text("a");
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphScreenCells,
                         ::testing::Values(SizeCase{"80x24", 80, 24}, SizeCase{"100x30", 100, 30}),
                         [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.id); });

// xterm as a VT340 at 80x24 shows the whole picture by sixel (the legend on the first row, the
// lines below the plot at the bottom: no image scrolls the screen), and nothing stays after Esc.
TEST(GraphScreenPixels, XtermSixel80x24) {
#ifndef KURVANA_BIN
  GTEST_SKIP() << "the kurvana binary is not built";
#else
  if (!fs::exists(KURVANA_BIN)) GTEST_SKIP() << "kurvana is not built (build the kurvana target first)";
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "convert"})
    if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) GTEST_SKIP() << "Xvfb did not start";
  TempDir dir("xterm");
  xs.start("xterm -ti vt340 -fn 10x20 -geometry 80x24+0+0 -e sh -c " +
           quote("cd " + quote(dir.path.string()) + " && exec " + quote(KURVANA_BIN)));
  ASSERT_TRUE(xs.windowUp("xterm"));
  graphInWindow(xs, "xterm", "program_xterm_sixel");
#endif
}

// kitty, where it starts under software OpenGL, shows the picture by its graphics protocol, asked
// for with --graphics kitty, and deletes it at Esc.
TEST(GraphScreenPixels, Kitty) {
#ifndef KURVANA_BIN
  GTEST_SKIP() << "the kurvana binary is not built";
#else
  if (!fs::exists(KURVANA_BIN)) GTEST_SKIP() << "kurvana is not built (build the kurvana target first)";
  for (const char* tool : {"Xvfb", "kitty", "xdotool", "xwd", "convert"})
    if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  XSession xs;
  if (!xs.ready()) GTEST_SKIP() << "Xvfb did not start";
  TempDir dir("kitty");
  xs.start("kitty --config NONE -o font_size=10 -o initial_window_width=900 -o initial_window_height=560 "
           "-o remember_window_size=no -d " + quote(dir.path.string()) + " " + quote(KURVANA_BIN) + " --graphics kitty");
  if (!xs.windowUp("kitty")) GTEST_SKIP() << "kitty did not open a window (no usable OpenGL)";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  graphInWindow(xs, "kitty", "program_kitty");
#endif
}
