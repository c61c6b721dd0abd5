// The probe program's command line outside a terminal (help, version, bad values, the refusal to
// run without a terminal that can show it), and in tmux every way out giving the terminal back:
// normal ends, crashes, signals (an ignored one stays ignored), stop and continue, and the last
// save run before a signal ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "e2e_support.h"
#include "terminal_e2e.h"

using namespace terminal_e2e;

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
