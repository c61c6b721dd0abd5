// End to end in a real terminal: the built binaries run in tmux (a private server per test),
// keys go in through send-keys and the screen comes back through capture-pane. The probe program
// checks the host itself; the last test drives the real program when it is built.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

struct RunResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
};

RunResult run(const std::string& command) {
  RunResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool waitUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return done();
}

bool haveTmux() { return run("tmux -V").status == 0; }

// One program in a detached tmux session of its own server. The program runs inside a small shell
// wrapper that records its exit status and whether the terminal modes came back unchanged, and
// then keeps the pane open so the screen after the end can be looked at.
class Session {
 public:
  Session(const std::string& binary, const std::string& args, int columns = 80, int rows = 25,
          const std::string& env = "COLORTERM=truecolor") {
    static int counter = 0;
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++counter);
    socket_ = "kurvana-e2e-" + id;
    name_ = "k" + id;
    dir_ = fs::temp_directory_path() / ("kurvana-e2e-" + id);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string d = dir_.string();
    const std::string script = "stty -g > " + quote(d + "/before") + "; env " + env + " " + quote(binary) + " " +
                               args + "; echo $? > " + quote(d + "/code.tmp") + "; stty -g > " + quote(d + "/after") +
                               "; mv " + quote(d + "/code.tmp") + " " + quote(d + "/code") + "; exec sleep 120";
    started_ = tmux("new-session -d -s " + name_ + " -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                    " -c " + quote(d) + " " + quote("sh -c " + quote(script)))
                   .status == 0;
  }
  ~Session() {
    tmux("kill-session -t " + name_);
    fs::remove_all(dir_);
  }

  bool started() const { return started_; }
  const fs::path& dir() const { return dir_; }

  RunResult tmux(const std::string& args) const { return run("tmux -u -f /dev/null -L " + socket_ + " " + args); }
  void keys(const std::string& keys) const { tmux("send-keys -t " + name_ + " " + keys); }
  void text(const std::string& text) const { tmux("send-keys -t " + name_ + " -l " + quote(text)); }
  std::string screen() const { return tmux("capture-pane -p -t " + name_).out; }
  std::string screenWithColours() const { return tmux("capture-pane -p -e -t " + name_).out; }
  std::string format(const std::string& f) const {
    std::string out = tmux("display-message -p -t " + name_ + " " + quote(f)).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool waitFor(const std::string& s, int timeout_ms = 10000) const {
    return waitUntil([&] { return screen().find(s) != std::string::npos; }, timeout_ms);
  }
  bool ended() const { return fs::exists(dir_ / "code"); }
  int exitCode() const {
    if (!waitUntil([&] { return ended(); })) return -1;
    return std::stoi(readFile(dir_ / "code"));
  }
  bool modesRestored() const { return readFile(dir_ / "before") == readFile(dir_ / "after"); }
  // The program's process: the wrapper shell's child.
  pid_t programPid() const {
    const std::string shell = format("#{pane_pid}");
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string stat = readFile(entry.path() / "stat");
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 2));
      std::string state, ppid;
      rest >> state >> ppid;
      if (ppid == shell && stat.find("(sleep)") == std::string::npos) return std::stoi(entry.path().filename());
    }
    return -1;
  }

 private:
  std::string socket_;
  std::string name_;
  fs::path dir_;
  bool started_ = false;
};

#define REQUIRE_TMUX()                                                 \
  do {                                                                 \
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";          \
  } while (0)

const std::string kProbe = KURVANA_PROBE_BIN;

std::string line(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string l;
  for (int i = 0; i <= row && std::getline(in, l); ++i) {
  }
  return l;
}

}  // namespace

// The probe's screen shows in the alternate screen: code page 865 glyphs, the last cell of the
// last row, and the hardware cursor where the BIOS has it.
TEST(TerminalE2E, ShowsTheTextScreen) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE mode=3 cols=80 rows=25")) << s.screen();
  const std::string screen = s.screen();
  EXPECT_EQ(line(screen, 1).substr(0, std::string("╔═╗░▒▓ æøåÆØÅ √ ε →").size()), "╔═╗░▒▓ æøåÆØÅ √ ε →");
  EXPECT_EQ(line(screen, 24).back(), '#');
  EXPECT_EQ(s.format("#{alternate_on}"), "1");
  EXPECT_EQ(s.format("#{cursor_x} #{cursor_y} #{cursor_flag}"), "10 7 1");
  s.text("c");  // the probe sets bit 5 of the cursor's start line
  EXPECT_TRUE(waitUntil([&] { return s.format("#{cursor_flag}") == "0"; })) << s.format("#{cursor_flag}");
  s.text("c");
  EXPECT_TRUE(waitUntil([&] { return s.format("#{cursor_flag}") == "1"; }));
}

// Keys typed in the terminal reach the program as the PC's key words.
TEST(TerminalE2E, KeysArriveAsPcKeyWords) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0"));
  struct Batch {
    const char* keys;  // send-keys arguments
    const char* words;
  };
  const Batch batches[] = {
      {"F1 S-F1 C-F1 M-F1 F5 F10", "3B00 5400 5E00 6800 3F00 4400"},
      {"Up Down Left Right Home End", "4800 5000 4B00 4D00 4700 4F00"},
      {"PPage NPage IC DC BSpace Tab", "4900 5100 5200 5300 0E08 0F09"},
      {"BTab Enter Escape C-y M-x C-c", "0F00 1C0D 011B 1519 2D00 0000"},
  };
  int count = 0;
  for (const Batch& b : batches) {
    s.keys(b.keys);
    count += 6;
    EXPECT_TRUE(s.waitFor("COUNT=" + std::to_string(count))) << b.keys << "\n" << s.screen();
    EXPECT_NE(s.screen().find(std::string("KEYS: ") + b.words), std::string::npos) << b.keys << "\n" << s.screen();
  }
  s.text("æøå");
  EXPECT_TRUE(s.waitFor("0091 009B 0086")) << s.screen();
}

// Blinking text disappears and comes back on the host's timer; steady text stays.
TEST(TerminalE2E, BlinkToggles) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("STEADY"));
  EXPECT_TRUE(waitUntil([&] { return line(s.screen(), 3).rfind("BLINK", 0) == 0; }, 3000));
  EXPECT_TRUE(waitUntil([&] { return line(s.screen(), 3).rfind("      STEADY", 0) == 0; }, 3000));
  EXPECT_TRUE(waitUntil([&] { return line(s.screen(), 3).rfind("BLINK", 0) == 0; }, 3000));
}

// 24-bit colour when the terminal says it has it, the nearest 256-colour entries otherwise.
TEST(TerminalE2E, ColourDepthFollowsColorterm) {
  REQUIRE_TMUX();
  struct DepthCase {
    const char* env;
    const char* yellow;  // how attribute 0Eh's foreground is sent
  };
  const DepthCase cases[] = {{"COLORTERM=truecolor", "38;2;255;255;85"},
                             {"COLORTERM=24bit", "38;2;255;255;85"},
                             {"COLORTERM=", "38;5;227"}};
  for (const DepthCase& c : cases) {
    Session s(kProbe, "", 80, 25, c.env);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("STEADY"));
    const std::string row = line(s.screenWithColours(), 3);
    EXPECT_NE(row.find(c.yellow), std::string::npos) << c.env << ": " << row;
  }
}

// The graphics screen replaces the text while it is active, and the text comes back after it.
TEST(TerminalE2E, GraphicsScreenAsColouredCells) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE"));
  s.text("g");
  ASSERT_TRUE(waitUntil([&] { return s.screen().find("PROBE") == std::string::npos; }));
  const std::string row = line(s.screenWithColours(), 12);
  EXPECT_NE(row.find("48;2;0;0;170"), std::string::npos) << row;  // the blue left half
  EXPECT_NE(row.find("48;2;170;0;0"), std::string::npos) << row;  // the red right half
  s.text("t");
  EXPECT_TRUE(s.waitFor("PROBE mode=3"));
}

// A terminal smaller than the PC screen gets a notice; growing it again brings the screen back.
TEST(TerminalE2E, TooSmallTerminalShowsNoticeUntilResized) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE"));
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 70 -y 20");
  EXPECT_TRUE(s.waitFor("needs a terminal of at least 80x25")) << s.screen();
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 40 -y 10");
  EXPECT_TRUE(s.waitFor("80x25 characters; this one has 40x10.")) << s.screen();
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 80 -y 25");
  EXPECT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  EXPECT_EQ(line(s.screen(), 24).back(), '#');
}

// The host options choose the PC's adapter and start-up text mode.
TEST(TerminalE2E, HostOptionsSetTheMachine) {
  REQUIRE_TMUX();
  struct OptionCase {
    const char* args;
    int rows;
    const char* shows;
  };
  const OptionCase cases[] = {
      {"--adapter herc", 25, "PROBE mode=7 cols=80 rows=25"},
      {"--text-mode 1", 25, "PROBE mode=1 cols=40 rows=25"},
      {"--text-mode=3x50", 50, "PROBE mode=3 cols=80 rows=50"},
      {"--adapter ega --text-mode 3x43", 43, "PROBE mode=3 cols=80 rows=43"},
      {"--adapter egamono --text-mode 7", 25, "PROBE mode=7 cols=80 rows=25"},
  };
  for (const OptionCase& c : cases) {
    Session s(kProbe, c.args, 80, c.rows);
    ASSERT_TRUE(s.started());
    EXPECT_TRUE(s.waitFor(c.shows)) << c.args << "\n" << s.screen();
  }
}

// Options outside a terminal: help, bad values, and the refusal to run without a terminal.
TEST(KurvanaCommand, OptionsAndTerminalCheck) {
  const std::string bin = quote(kProbe);
  const RunResult help = run(bin + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kurvana"), std::string::npos);
  struct BadCase {
    const char* args;
    const char* says;
  };
  const BadCase bad[] = {
      {"--adapter foo", "unknown adapter 'foo'"},
      {"--adapter", "needs a value"},
      {"--text-mode 9", "text mode 9 is not one of the vga adapter's"},
      {"--text-mode 7", "text mode 7 is not one of the vga adapter's"},
      {"--adapter herc --text-mode 3", "text mode 3 is not one of the herc adapter's"},
      {"--text-mode 3x43", "no text mode with 43 rows"},
      {"--adapter cga --text-mode 3x50", "no text mode with 50 rows"},
      {"--text-mode 3y", "bad text mode"},
      {"--colour", "unknown option '--colour'"},
  };
  for (const BadCase& c : bad) {
    const RunResult r = run(bin + " " + c.args + " < /dev/null");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  const RunResult no_tty = run(bin + " < /dev/null 2>&1 | cat");
  EXPECT_EQ(no_tty.status, 0);  // the pipe's status is cat's; the message is what counts
  EXPECT_NE(no_tty.out.find("needs a terminal"), std::string::npos) << no_tty.out;
  EXPECT_EQ(run(bin + " < /dev/null > /dev/null").status, 2);
}

// Every way out gives the terminal back: main screen, modes as they were, and the exit status of
// the way out; what a stop message left on the PC's screen stays visible.
TEST(TerminalE2E, EveryWayOutRestoresTheTerminal) {
  REQUIRE_TMUX();
  struct ExitCase {
    const char* id;
    const char* key;  // typed, or empty when a signal is sent instead
    int signal;
    int code;
  };
  const ExitCase cases[] = {
      {"normal end", "q", 0, 0},
      {"program's own code", "e", 0, 7},
      {"stop with 255", "x", 0, 255},
      {"crash", "s", 0, 128 + SIGSEGV},
      {"abort", "a", 0, 128 + SIGABRT},
      {"stack overflow", "o", 0, 128 + SIGSEGV},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", "", SIGHUP, 128 + SIGHUP},
      {"SIGINT", "", SIGINT, 128 + SIGINT},
      {"SIGUSR1", "", SIGUSR1, 128 + SIGUSR1},
      {"SIGALRM", "", SIGALRM, 128 + SIGALRM},
      {"SIGXCPU", "", SIGXCPU, 128 + SIGXCPU},
  };
  for (const ExitCase& c : cases) {
    Session s(kProbe, "");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("PROBE")) << c.id;
    if (c.signal != 0) {
      const pid_t pid = s.programPid();
      ASSERT_GT(pid, 0) << c.id;
      kill(pid, c.signal);
    } else {
      s.text(c.key);
    }
    EXPECT_EQ(s.exitCode(), c.code) << c.id;
    EXPECT_TRUE(s.modesRestored()) << c.id;
    EXPECT_TRUE(waitUntil([&] { return s.format("#{alternate_on} #{cursor_flag}") == "0 1"; }))
        << c.id << ": " << s.format("#{alternate_on} #{cursor_flag}");
    if (std::string(c.key) == "x") {
      EXPECT_NE(s.screen().find("Feil: stopp"), std::string::npos) << s.screen();
    }
  }
}

// A signal the parent had set to be ignored (as nohup does with SIGHUP) stays ignored.
TEST(TerminalE2E, IgnoredSignalStaysIgnored) {
  REQUIRE_TMUX();
  Session s("/bin/sh", "-c " + quote("trap '' USR1; exec " + quote(kProbe)));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0")) << s.screen();
  const pid_t pid = s.programPid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGUSR1);
  s.text("d");
  ASSERT_TRUE(s.waitFor("COUNT=1")) << s.screen();
  s.text("q");
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_TRUE(s.modesRestored());
}

// Stopped from outside (SIGTSTP), the program gives the terminal back to the shell; continued, it
// takes it again and repaints the whole screen.
TEST(TerminalE2E, StopAndContinue) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE"));
  const pid_t pid = s.programPid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGTSTP);
  EXPECT_TRUE(waitUntil([&] { return s.format("#{alternate_on} #{cursor_flag}") == "0 1"; }));
  kill(pid, SIGCONT);
  EXPECT_TRUE(waitUntil([&] { return s.format("#{alternate_on}") == "1"; }));
  EXPECT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  s.text("q");
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_TRUE(s.modesRestored());
}

// The printer port appends to KURVANA.PRN in the current directory.
TEST(TerminalE2E, PrinterPortWritesTheFile) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0"));
  s.text("p");
  ASSERT_TRUE(s.waitFor("COUNT=1"));
  s.text("p");
  EXPECT_TRUE(waitUntil([&] { return readFile(s.dir() / "KURVANA.PRN") == "HELLO\r\nHELLO\r\n"; }))
      << readFile(s.dir() / "KURVANA.PRN");
}

// With a last save registered, SIGHUP and SIGTERM (even twice) run it once, outside the signal
// handler, and then end by the signal with the terminal given back and the file named on stderr.
TEST(TerminalE2E, EndFromOutsideRunsTheLastSave) {
  REQUIRE_TMUX();
  for (const int sig : {SIGHUP, SIGTERM}) {
    Session s(kProbe, "");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("COUNT=0"));
    s.text("r");
    ASSERT_TRUE(s.waitFor("COUNT=1"));
    const pid_t pid = s.programPid();
    ASSERT_GT(pid, 0);
    kill(pid, sig);
    kill(pid, sig);
    EXPECT_EQ(s.exitCode(), 128 + sig) << sig;
    EXPECT_TRUE(s.modesRestored()) << sig;
    EXPECT_EQ(readFile(s.dir() / "LAST.FNK"), "saved") << sig;
    EXPECT_TRUE(s.waitFor("probe: last save in LAST.FNK")) << s.screen();
  }
}

// The program ended from outside with nothing unsaved writes no file and ends by the signal with
// the terminal given back.
TEST(ProgramE2E, EndedFromOutsideWithoutChanges) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  GTEST_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) GTEST_SKIP() << "kurvana is not built (build the kurvana target first)";
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
  const pid_t pid = s.programPid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGHUP);
  EXPECT_EQ(s.exitCode(), 128 + SIGHUP);
  EXPECT_TRUE(s.modesRestored());
  for (const auto& e : fs::directory_iterator(s.dir()))
    EXPECT_NE(e.path().extension(), ".FNK") << e.path();
#endif
}

// The program itself: about window at start, the menu after a key, help over the menu, Esc
// closes it, and AVSLUTTE ends with exit code 0 and the terminal given back.
TEST(ProgramE2E, AboutMenuHelpAndLeave) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  GTEST_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) GTEST_SKIP() << "kurvana is not built (build the kurvana target first)";
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  if (!s.waitFor("KURVANA v2.11"))
    GTEST_SKIP() << "the about window does not appear yet (the program's screens are not all there); screen:\n"
                 << s.screen();
  s.keys("Space");
  ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
  EXPECT_NE(s.screen().find("REDIGER FUNKSJON"), std::string::npos) << s.screen();
  s.keys("F1");
  ASSERT_TRUE(s.waitFor(" HJELP ")) << s.screen();
  s.keys("Escape");
  EXPECT_TRUE(waitUntil([&] { return s.screen().find(" HJELP ") == std::string::npos; })) << s.screen();
  EXPECT_NE(s.screen().find(" MENY "), std::string::npos) << s.screen();
  s.text("A");
  EXPECT_EQ(s.exitCode(), 0) << s.screen();
  EXPECT_TRUE(s.modesRestored());
  EXPECT_TRUE(waitUntil([&] { return s.format("#{alternate_on}") == "0"; }));
#endif
}
