// End to end in a real terminal: the built program in tmux, driven through its dialogs as a user
// would. Define f(x) = SIN(x), look at it, save it, delete everything, load it again, change the
// set-up, leave; then start again in the same directory and find the set-up and the file.
#include <gtest/gtest.h>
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
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool waitUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return done();
}

// The program in a detached tmux session of a private server, started in `dir`; the exit status
// goes to a file there, and the pane stays open after the end.
class ProgramSession {
 public:
  ProgramSession(const std::string& binary, const fs::path& dir) : dir_(dir) {
    static int counter = 0;
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++counter);
    socket_ = "kurvana-dialogs-e2e-" + id;
    name_ = "d" + id;
    fs::remove(dir_ / "code");
    const std::string script = "env COLORTERM=truecolor " + quote(binary) + "; echo $? > code.tmp; mv code.tmp code; exec sleep 120";
    started_ = tmux("new-session -d -s " + name_ + " -x 80 -y 25 -c " + quote(dir_.string()) + " " +
                    quote("sh -c " + quote(script)))
                   .status == 0;
  }
  ~ProgramSession() { tmux("kill-server"); }
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  bool started() const { return started_; }
  RunResult tmux(const std::string& args) const { return run("tmux -u -f /dev/null -L " + socket_ + " " + args); }
  void keys(const std::string& keys) const { tmux("send-keys -t " + name_ + " " + keys); }
  void text(const std::string& text) const { tmux("send-keys -t " + name_ + " -l " + quote(text)); }
  std::string screen() const { return tmux("capture-pane -p -t " + name_).out; }
  bool waitFor(const std::string& s) const {
    return waitUntil([&] { return screen().find(s) != std::string::npos; });
  }
  bool waitGone(const std::string& s) const {
    return waitUntil([&] { return screen().find(s) == std::string::npos; });
  }
  int exitCode() const {
    if (!waitUntil([&] { return fs::exists(dir_ / "code"); })) return -1;
    std::ifstream in(dir_ / "code");
    int code = -1;
    in >> code;
    return code;
  }

 private:
  fs::path dir_;
  std::string socket_;
  std::string name_;
  bool started_ = false;
};

}  // namespace

TEST(DialogsE2E, DefineSaveDeleteLoadAndRestart) {
  if (run("tmux -V").status != 0) GTEST_SKIP() << "tmux is not installed";
#ifndef KURVANA_BIN
  GTEST_SKIP() << "the kurvana binary is not built";
#else
  if (!fs::exists(KURVANA_BIN)) GTEST_SKIP() << "kurvana is not built (build the kurvana target first)";
  const fs::path dir = fs::temp_directory_path() / ("kurvana-dialogs-e2e-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    ProgramSession s(KURVANA_BIN, dir);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
    s.keys("Space");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // f(x) = SIN(x) through the edit dialog: R, Return takes the main function f, PgDn accepts.
    s.text("r");
    ASSERT_TRUE(s.waitFor(" Velg funksjon (a-z): f(x)")) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.waitFor(" REDIGERE FUNKSJON ")) << s.screen();
    s.text("SIN(x)");
    s.keys("NPage");
    ASSERT_TRUE(s.waitFor(" f(x) = SIN(x)")) << s.screen();
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // The graph screen and back.
    s.text("g");
    ASSERT_TRUE(s.waitGone(" MENY ")) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // Save as TEST.
    s.text("l");
    ASSERT_TRUE(s.waitFor(" Angi filnavn: ")) << s.screen();
    s.text("TEST");
    s.keys("Enter");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(dir / "TEST.FNK"); })) << s.screen();
    EXPECT_EQ(fs::file_size(dir / "TEST.FNK"), 3508u);
    ASSERT_TRUE(s.waitGone(" LAGRING ")) << s.screen();
    // Delete all: nothing is unsaved, so no offer comes.
    s.text("s");
    ASSERT_TRUE(s.waitFor("Skal alle funksjoner slettes? (J/N)")) << s.screen();
    s.text("j");
    ASSERT_TRUE(s.waitGone("SIN(x)")) << s.screen();
    // Load TEST: the one file in the chooser.
    s.text("h");
    ASSERT_TRUE(s.waitFor(" VELG FIL ")) << s.screen();
    EXPECT_NE(s.screen().find(" TEST "), std::string::npos) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.waitFor(" f(x) = SIN(x)")) << s.screen();
    s.text("g");
    ASSERT_TRUE(s.waitGone(" MENY ")) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // The set-up: the standard function becomes c, and the option file is written.
    s.text("o");
    ASSERT_TRUE(s.waitFor(" REDIGERE STANDARDOPPSETT ")) << s.screen();
    s.keys("C-y");
    s.text("c");
    s.keys("NPage");
    ASSERT_TRUE(s.waitFor(" c(x) =")) << s.screen();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(dir / "KURVANA.CNF"); }));
    s.text("a");
    EXPECT_EQ(s.exitCode(), 0) << s.screen();
  }
  {
    ProgramSession s(KURVANA_BIN, dir);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
    EXPECT_NE(s.screen().find(" c(x) ="), std::string::npos) << s.screen();  // the set-up is kept
    s.keys("Space");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    s.text("h");
    ASSERT_TRUE(s.waitFor(" VELG FIL ")) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.waitFor(" f(x) = SIN(x)")) << s.screen();  // the file's main function
    s.text("a");
    EXPECT_EQ(s.exitCode(), 0) << s.screen();
  }
  fs::remove_all(dir);
#endif
}
