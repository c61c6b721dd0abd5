// What the terminal host's end-to-end tests share: a program in a tmux session of its own server,
// run by a small shell wrapper that records its exit status and the terminal's modes before and
// after, the probe program's path, and commands run with their standard error in the output.
// Defined in terminal_e2e.cpp.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"

namespace terminal_e2e {

namespace fs = std::filesystem;
using e2e::fileBytes;
using e2e::quote;
using e2e::RunResult;
using e2e::waitUntil;

// A command with its standard error in the output, as a user sees it.
inline RunResult run(const std::string& command) { return e2e::run(command, e2e::Errors::Merge); }

// Whether tmux runs here.
bool haveTmux();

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
          const std::string& env = "COLORTERM=truecolor");

  const fs::path& dir() const { return work.path; }
  bool ended() const;
  int exitCode() const;
  bool modesRestored() const;
  // The program's process: the wrapper shell's child.
  pid_t programPid() const;
};

inline const std::string kProbe = KURVANA_PROBE_BIN;

// Row `row` (0 is the first) of a screen capture.
std::string line(const std::string& screen, int row);

}  // namespace terminal_e2e

#define REQUIRE_TMUX()                                                     \
  do {                                                                     \
    if (!::terminal_e2e::haveTmux()) E2E_SKIP() << "tmux is not installed"; \
  } while (0)
