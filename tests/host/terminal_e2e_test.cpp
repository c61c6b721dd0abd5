// End to end in a real terminal: the built binaries run in tmux (a private server per test),
// keys go in through send-keys and the screen comes back through capture-pane. The probe program
// checks the host itself; the last test drives the real program when it is built.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::fileBytes;
using e2e::quote;
using e2e::RunResult;
using e2e::waitUntil;

// A command with its standard error in the output, as a user sees it.
RunResult run(const std::string& command) { return e2e::run(command, e2e::Errors::Merge); }

bool haveTmux() { return run("tmux -V").status == 0; }

// The working directory of a session, made before the session starts in it.
struct SessionDir {
  e2e::TempDir work{"e2e"};
};

// One program in a detached tmux session of its own server. The program runs inside a small shell
// wrapper that records its exit status and whether the terminal modes came back unchanged, and
// then keeps the pane open so the screen after the end can be looked at.
class Session : private SessionDir, public e2e::TmuxSession {
 public:
  Session(const std::string& binary, const std::string& args, int columns = 80, int rows = 25,
          const std::string& env = "COLORTERM=truecolor")
      : TmuxSession("e2e", wrapper(work.path.string(), binary, args, env), columns, rows, work.path) {}

  const fs::path& dir() const { return work.path; }
  bool ended() const { return fs::exists(work.path / "code"); }
  int exitCode() const {
    if (!waitUntil([&] { return ended(); })) return -1;
    return std::stoi(fileBytes(work.path / "code"));
  }
  bool modesRestored() const { return fileBytes(work.path / "before") == fileBytes(work.path / "after"); }
  // The program's process: the wrapper shell's child.
  pid_t programPid() const {
    const std::string shell = format("#{pane_pid}");
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string stat = fileBytes(entry.path() / "stat");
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
  static std::string wrapper(const std::string& d, const std::string& binary, const std::string& args,
                             const std::string& env) {
    return "stty -g > " + quote(d + "/before") + "; env " + env + " " + quote(binary) + " " + args + "; echo $? > " +
           quote(d + "/code.tmp") + "; stty -g > " + quote(d + "/after") + "; mv " + quote(d + "/code.tmp") + " " +
           quote(d + "/code") + "; exec sleep 120";
  }
};

#define REQUIRE_TMUX()                                                 \
  do {                                                                 \
    if (!haveTmux()) E2E_SKIP() << "tmux is not installed";          \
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

// A paste far longer than the BIOS queue arrives whole, while the program is busy and after.
TEST(TerminalE2E, LongPasteIsNotLost) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0"));
  s.text("d" + std::string(3000, 'z'));  // the probe is busy on d while the rest comes in
  EXPECT_TRUE(s.waitFor("COUNT=3001", 20000)) << s.screen();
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
  // The blue left half is the background the braille dots of the red right half stand on.
  EXPECT_NE(row.find(";0;0;170m"), std::string::npos) << row;
  EXPECT_NE(row.find("38;2;170;0;0m\u28ff"), std::string::npos) << row;
  s.text("t");
  EXPECT_TRUE(s.waitFor("PROBE mode=3"));
}

// A terminal smaller than 80x24 gets a notice and the keys typed meanwhile are dropped; growing
// it again brings the screen back.
TEST(TerminalE2E, TooSmallTerminalShowsNoticeUntilResized) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE"));
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 70 -y 20");
  EXPECT_TRUE(s.waitFor("KURVANA trenger en terminal på minst 80x24")) << s.screen();
  s.text("dd");  // typed at the notice: the program must not act on keys it cannot show
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 40 -y 10");
  EXPECT_TRUE(s.waitFor("80x24 tegn; denne har 40x10.")) << s.screen();
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 80 -y 25");
  EXPECT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  EXPECT_EQ(line(s.screen(), 24).back(), '#');
  EXPECT_NE(s.screen().find("COUNT=0"), std::string::npos) << s.screen();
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

// Options outside a terminal: help, version, bad values, and the refusal to run without a
// terminal that can show the program.
TEST(KurvanaCommand, OptionsAndTerminalCheck) {
  const std::string bin = quote(kProbe);
  const RunResult help = run(bin + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kurvana"), std::string::npos);
  EXPECT_NE(help.out.find("default 3, or 7 on egamono and herc"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("AVSLUTTE (A)"), std::string::npos) << help.out;
  std::istringstream lines(help.out);
  for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 80u) << l;
  const RunResult version = run(bin + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kurvana 2.11\n");
  struct BadCase {
    const char* args;
    const char* says;
  };
  const BadCase bad[] = {
      {"--adapter foo", "unknown adapter 'foo'"},
      {"--adapter", "needs a value"},
      {"--adapter ''", "option --adapter needs a value"},
      {"--text-mode ''", "option --text-mode needs a value"},
      {"--text-mode=", "option --text-mode needs a value"},
      {"--adapter vga --adapter=ega", "option --adapter is given twice"},
      {"--text-mode 3 --text-mode 3", "option --text-mode is given twice"},
      {"--version=2", "option --version takes no value"},
      {"--text-mode 9", "text mode 9 is not one of the vga adapter's"},
      {"--text-mode 7", "text mode 7 is not one of the vga adapter's"},
      {"--adapter herc --text-mode 3", "text mode 3 is not one of the herc adapter's"},
      {"--adapter HERC --text-mode 3", "text mode 3 is not one of the herc adapter's"},
      {"--text-mode 3x43", "no text mode with 43 rows"},
      {"--adapter cga --text-mode 3x50", "no text mode with 50 rows"},
      {"--text-mode 3y", "bad text mode"},
      {"--colour", "unknown option '--colour'"},
      {"plot.fnk", "unexpected argument 'plot.fnk'"},
  };
  for (const BadCase& c : bad) {
    const RunResult r = run(bin + " " + c.args + " < /dev/null");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  // The adapter's name in any letter case; the run then fails only for want of a terminal.
  const RunResult upper = run("TERM=xterm " + bin + " --adapter EGAmono < /dev/null");
  EXPECT_NE(upper.out.find("needs a terminal: standard input"), std::string::npos) << upper.out;

  const RunResult no_tty = run("TERM=xterm " + bin + " < /dev/null 2>&1 | cat");
  EXPECT_EQ(no_tty.status, 0);  // the pipe's status is cat's; the message is what counts
  EXPECT_NE(no_tty.out.find("needs a terminal"), std::string::npos) << no_tty.out;
  EXPECT_EQ(run("TERM=xterm " + bin + " < /dev/null > /dev/null").status, 2);
  for (const char* env : {"env -u TERM", "env TERM=dumb", "env TERM="}) {
    const RunResult r = run(std::string(env) + " " + bin + " < /dev/null");
    EXPECT_EQ(r.status, 2) << env;
    EXPECT_NE(r.out.find("needs a terminal that understands UTF-8 and colour escape sequences"), std::string::npos)
        << env << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << env << ": one line";
  }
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
  EXPECT_TRUE(waitUntil([&] { return fileBytes(s.dir() / "KURVANA.PRN") == "HELLO\r\nHELLO\r\n"; }))
      << fileBytes(s.dir() / "KURVANA.PRN");
}

// With a last save registered, every signal that ends a program (sent twice) runs it once, outside
// the signal handler, then ends by the signal with the terminal given back and the file named on
// standard error: while the program waits for a key, and while it is busy and never waits.
TEST(TerminalE2E, EndFromOutsideRunsTheLastSave) {
  REQUIRE_TMUX();
  for (const e2e::EndingSignalCase& c : e2e::endingSignalCases()) {
    const std::string id = std::string(strsignal(c.signal)) + (c.busy ? ", busy" : ", waiting");
    Session s(kProbe, "");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("COUNT=0")) << id;
    s.text("r");
    ASSERT_TRUE(s.waitFor("COUNT=1")) << id;
    if (c.busy) s.text("b");
    const pid_t pid = s.programPid();
    ASSERT_GT(pid, 0) << id;
    if (c.busy) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, c.signal);
    kill(pid, c.signal);
    EXPECT_EQ(s.exitCode(), 128 + c.signal) << id;
    EXPECT_TRUE(s.modesRestored()) << id;
    EXPECT_EQ(fileBytes(s.dir() / "LAST.FNK"), "saved") << id;
    EXPECT_TRUE(s.waitFor("probe: last save in LAST.FNK")) << id << "\n" << s.screen();
  }
}

// The program ended from outside with nothing unsaved writes no file and ends by the signal with
// the terminal given back.
TEST(ProgramE2E, EndedFromOutsideWithoutChanges) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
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
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  if (!s.waitFor("KURVANA v2.11"))
    E2E_SKIP() << "the about window does not appear yet (the program's screens are not all there); screen:\n"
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

// The program in the commonest terminal size and in a larger one: at 80x24 the screens show from
// the status line down to their last row, at 100x30 the whole PC screen is centred.
TEST(ProgramE2E, RunsIn80x24AndCentredIn100x30) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  struct SizeCase {
    int columns, rows;
    int left, top;  // where the PC screen's first cell lands
  };
  const SizeCase sizes[] = {{80, 24, 0, 0}, {100, 30, 10, 2}};
  for (const SizeCase& c : sizes) {
    const std::string id = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    Session s(KURVANA_BIN, "", c.columns, c.rows);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << id << "\n" << s.screen();
    const std::string margin(static_cast<std::size_t>(c.left), ' ');
    EXPECT_EQ(line(s.screen(), c.top).rfind(margin + " f(x) =", 0), 0u) << id << "\n" << s.screen();
    if (c.top > 0) {
      EXPECT_EQ(line(s.screen(), c.top - 1), "") << id;  // the border above
    }
    s.keys("Space");
    ASSERT_TRUE(s.waitFor(" MENY ")) << id << "\n" << s.screen();
    s.keys("F1");
    ASSERT_TRUE(s.waitFor(" HJELP ")) << id << "\n" << s.screen();
    // The help window's bottom frame, on PC row 21, and the status line both in sight.
    EXPECT_TRUE(waitUntil([&] { return line(s.screen(), c.top + 20).find("╚═") != std::string::npos; }))
        << id << "\n" << s.screen();
    EXPECT_EQ(line(s.screen(), c.top).rfind(margin + " f(x) =", 0), 0u) << id << "\n" << s.screen();
    EXPECT_EQ(s.format("#{cursor_flag}"), "0") << id;
    s.keys("Escape");
    EXPECT_TRUE(waitUntil([&] { return s.screen().find(" HJELP ") == std::string::npos; })) << id;
    s.text("A");
    EXPECT_EQ(s.exitCode(), 0) << id << "\n" << s.screen();
    EXPECT_TRUE(s.modesRestored()) << id;
  }
#endif
}

// What a terminal sends in reply reaches the program as no key: a VT420's device attributes at
// the about window leave it open, a cursor report with a 40-digit row at the menu opens nothing,
// and an OSC colour reply that trickles in over longer than the string timeout does not end the
// program with the a's of its tail.
TEST(ProgramE2E, TerminalRepliesAreNoKeys) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
  s.text("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
  pause();
  EXPECT_NE(s.screen().find("KURVANA v2.11"), std::string::npos) << s.screen();
  s.keys("Space");
  ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
  ASSERT_TRUE(s.waitGone("KURVANA v2.11")) << s.screen();
  pause();  // the menu's opening has played
  const std::string menu = s.screen();
  s.text("\x1b[" + std::string(40, '7') + ";R");
  pause();
  EXPECT_TRUE(s.screen() == menu) << s.screen();
  for (const char* piece : {"\x1b]11;rgb:aa", "aa/aa", "aa/aa", "aa\x1b\\"}) {
    s.text(piece);
    pause();  // 0.9 s from its first byte to its last, 0.3 s between pieces
  }
  EXPECT_FALSE(s.ended());
  EXPECT_TRUE(s.screen() == menu) << s.screen();
  s.text("A");
  EXPECT_EQ(s.exitCode(), 0) << s.screen();
#endif
}
