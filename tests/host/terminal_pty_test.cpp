// The terminal host against a terminal played by the test: the probe program runs on a
// pseudo-terminal whose other end this test reads and writes, so it sees the exact bytes the host
// sends and can answer the host's queries (or not) as real terminals do.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PtyTerminal {
 public:
  explicit PtyTerminal(const char* term = "xterm-256color") {
    winsize ws = {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      unsetenv("TMUX");  // the test may run inside a multiplexer; the terminal here is the test's
      unsetenv("STY");
      chdir("/tmp");  // the printer file, should a key print, lands outside the source tree
      execl(KURVANA_PROBE_BIN, KURVANA_PROBE_BIN, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyTerminal() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }

  // Reads what the host sends and writes `input` as the terminal can take it, for `ms`, until the
  // program has closed the terminal, or, once all input is written, until `until` has appeared in
  // the output (counted from `from`; an empty `until` is there at once).
  bool pump(int ms, const std::string& until, std::size_t from = 0, std::string input = "") {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (input.empty() && output_.find(until, from) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd = {master_, static_cast<short>(POLLIN | (input.empty() ? 0 : POLLOUT)), 0};
      if (poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 50))) <= 0) continue;
      if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buf[8192];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return output_.find(until, from) != std::string::npos;  // the program has gone
        output_.append(buf, static_cast<std::size_t>(n));
      }
      if ((fd.revents & POLLOUT) != 0 && !input.empty()) {
        const ssize_t n = write(master_, input.data(), std::min<std::size_t>(input.size(), 512));
        if (n > 0) input.erase(0, static_cast<std::size_t>(n));
      }
    }
  }
  void type(const std::string& bytes) { pump(5000, "", 0, bytes); }
  // Reads on for `ms` (or until the program has gone).
  void wait(int ms) { pump(ms, std::string(1, '\0') + "never"); }
  int exitCode() {
    wait(5000);
    int st = 0;
    if (waitpid(pid_, &st, 0) != pid_) return -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
};

constexpr char kQueries[] = "\x1bP$q q\x1b\\\x1b[c";  // the end of the first round of queries
constexpr char kSixelRound[] = "\x1b[?2;1;0S\x1b[c";
// How the way back to the shell begins: the mouse reports off, then the attributes and the cursor.
constexpr char kLeaveModes[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?7h";

std::size_t count(const std::string& s, const std::string& what, std::size_t from = 0) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what, from); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

// The host asks for the cursor style at start and, at the end, puts back the one the terminal
// reported; only when no report came does it send the reset. A reply still on its way when the
// program ends is waited for.
TEST(TerminalPty, PutsBackTheCursorStyleTheTerminalReported) {
  struct Case {
    const char* id;
    const char* answer;  // to the queries; sent before the program's last key, or after it
    bool answer_late;
    const char* restore;  // what the end sends for the cursor
  };
  const Case cases[] = {
      {"steady block reported", "\x1bP1$r2 q\x1b\\\x1b[?62;4c", false, "\x1b[2 q"},
      {"steady bar, reply late", "\x1bP1$r6 q\x1b\\\x1b[?62;4c", true, "\x1b[6 q"},
      {"request refused", "\x1bP0$r\x1b\\\x1b[?62;4c", false, "\x1b[0 q"},
      {"attributes only", "\x1b[?1;2c", false, "\x1b[0 q"},
      {"no answer at all", "", false, "\x1b[0 q"},
  };
  for (const Case& c : cases) {
    PtyTerminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.pump(5000, "COUNT=0")) << c.id;
    ASSERT_NE(t.output().find(kQueries), std::string::npos) << c.id;
    if (!c.answer_late) t.type(c.answer);
    t.type(c.answer_late ? std::string("q") + c.answer : "q");
    EXPECT_EQ(t.exitCode(), 0) << c.id;
    EXPECT_NE(t.output().find(std::string(c.restore) + kLeaveModes), std::string::npos) << c.id;
  }
}

// Replies nobody asked for reach the host at any time; none of their bytes is taken as a key
// (the probe ends with SIGABRT on 'a', and an OSC colour reply is full of them).
TEST(TerminalPty, UnaskedRepliesAreNoKeys) {
  PtyTerminal t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.pump(5000, "COUNT=0"));
  t.type("\x1b]11;rgb:aaaa/aaaa/aaaa\x1b\\\x1b]10;rgb:aaaa/aaaa/aaaa\a\x1b_Gi=1;a\x1b\\\x1b[?2026;2$y\x1b[8;24;80t");
  t.type("q");
  EXPECT_EQ(t.exitCode(), 0);
}

// A burst that fits the host's queue rings no bell; one far beyond it rings exactly one, however
// many keys it drops. The probe is busy on 'd', so the whole burst arrives while it takes no key.
TEST(TerminalPty, KeyBurstRingsOneBellWhenTooLong) {
  PtyTerminal t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.pump(5000, "COUNT=0"));
  std::size_t from = t.output().size();
  t.type("d" + std::string(3000, 'z'));
  t.wait(1000);
  EXPECT_EQ(count(t.output(), "\a", from), 0u);
  from = t.output().size();
  t.type("d" + std::string(20000, 'z'));
  t.wait(1500);
  EXPECT_EQ(count(t.output(), "\a", from), 1u);
  t.type("q");
  EXPECT_EQ(t.exitCode(), 0);
}

// The largest sixel image is asked in a second round only of a terminal whose device attributes
// say sixel, so the others are asked nothing they might log as an error; and none of the
// replies, a VT420's long attributes among them, arrives as a key.
TEST(TerminalPty, AsksTheSixelSizeOnlyOfASixelTerminal) {
  struct Case {
    const char* id;
    const char* first;   // the answer to the first round
    const char* second;  // to the second; nullptr: there must be none
  };
  const Case cases[] = {
      {"VT340", "\x1b[6;13;6t\x1bP1$r2 q\x1b\\\x1b[?63;1;2;4;6;9;15;22c", "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c"},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1bP1$r2 q\x1b\\\x1b[?62;c", nullptr},
      {"VT420", "\x1bP0$r\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", nullptr},
  };
  for (const Case& c : cases) {
    PtyTerminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.pump(5000, kQueries)) << c.id;
    t.type(c.first);
    if (c.second != nullptr) {
      ASSERT_TRUE(t.pump(5000, kSixelRound)) << c.id;
      t.type(c.second);
    }
    ASSERT_TRUE(t.pump(5000, "COUNT=0")) << c.id;
    t.wait(500);  // longer than the probe waits: a second round would have gone out by now
    EXPECT_EQ(count(t.output(), "\x1b[?2;1;0S"), c.second != nullptr ? 1u : 0u) << c.id;
    EXPECT_EQ(count(t.output(), "\x1b[c"), c.second != nullptr ? 2u : 1u) << c.id << ": one query per round";
    const std::size_t from = t.output().size();
    t.type("z");
    ASSERT_TRUE(t.pump(5000, "2C7A", from)) << c.id;
    EXPECT_EQ(count(t.output(), " 2E63"), 0u) << c.id << ": the c of the attributes arrived as a key";
    t.type("q");
    EXPECT_EQ(t.exitCode(), 0) << c.id;
  }
}

// A key typed during a pause ends it: the program acts on typed-ahead keys at once (the probe's
// 'w' pauses 5 s and shows how long the pause took).
TEST(TerminalPty, TypedKeyCutsAPauseShort) {
  PtyTerminal t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.pump(5000, "COUNT=0"));
  t.type("w");
  t.wait(200);
  const std::size_t from = t.output().size();
  t.type("z");
  ASSERT_TRUE(t.pump(10000, "PAUSE=", from));
  const long pause_ms = std::stol(t.output().substr(t.output().find("PAUSE=", from) + 6));
  EXPECT_GE(pause_ms, 150);
  EXPECT_LT(pause_ms, 4000);
  t.type("q");
  EXPECT_EQ(t.exitCode(), 0);
}

// Replies that come slowly, as over a slow network, never turn into keys: each answer to the
// start-up queries split after its ESC, or after its first two bytes, 100, 200 and 400 ms apart,
// and byte by byte 100 ms apart. Every leak would begin with the ESC taken as the Esc key (011B),
// which the probe would show among its keys.
TEST(TerminalPty, SlowRepliesAreNoKeys) {
  const std::string answers[] = {"\x1b_Gi=31;OK\x1b\\", "\x1b[6;16;8t", "\x1bP1$r2 q\x1b\\", "\x1b[?62;4c"};
  struct Case {
    int cut;  // the first piece's length; 0: byte by byte
    int gap_ms;
  };
  const Case cases[] = {{1, 100}, {1, 200}, {1, 400}, {2, 100}, {2, 200}, {2, 400}, {0, 100}};
  for (const Case& c : cases) {
    const std::string id = "cut " + std::to_string(c.cut) + ", " + std::to_string(c.gap_ms) + " ms";
    PtyTerminal t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.pump(5000, kQueries)) << id;
    for (const std::string& answer : answers) {
      std::vector<std::string> pieces;
      if (c.cut == 0) {
        for (const char b : answer) pieces.emplace_back(1, b);
      } else {
        pieces = {answer.substr(0, static_cast<std::size_t>(c.cut)), answer.substr(static_cast<std::size_t>(c.cut))};
      }
      for (const std::string& piece : pieces) {
        t.type(piece);
        t.wait(c.gap_ms);
      }
    }
    ASSERT_TRUE(t.pump(5000, "COUNT=0")) << id;
    const std::size_t from = t.output().size();
    t.type("z");
    ASSERT_TRUE(t.pump(5000, "2C7A", from)) << id;
    EXPECT_EQ(count(t.output(), "011B"), 0u) << id << ": an Esc arrived as a key";
    // Once the answers are in, a lone Esc is the Esc key.
    const std::size_t esc_from = t.output().size();
    t.type("\x1b");
    EXPECT_TRUE(t.pump(5000, "011B", esc_from)) << id;
    t.type("q");
    EXPECT_EQ(t.exitCode(), 0) << id;
  }
}
