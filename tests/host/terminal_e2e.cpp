// The tmux sessions of the terminal host's end-to-end tests (terminal_e2e.h), compiled once for
// all their files: the wrapper shell around the program, its exit status and the terminal's modes
// read back, and the program's process found among the pane's children.
#include "terminal_e2e.h"

#include <sstream>

namespace terminal_e2e {

namespace {

std::string wrapper(const std::string& d, const std::string& binary, const std::string& args, const std::string& env) {
  return "stty -g > " + quote(d + "/before") + "; env " + env + " " + quote(binary) + " " + args + "; echo $? > " +
         quote(d + "/code.tmp") + "; stty -g > " + quote(d + "/after") + "; mv " + quote(d + "/code.tmp") + " " +
         quote(d + "/code") + "; exec sleep 120";
}

}  // namespace

bool haveTmux() { return run("tmux -V").status == 0; }

Session::Session(const std::string& binary, const std::string& args, int columns, int rows, const std::string& env)
    : TmuxSession("e2e", wrapper(work.path.string(), binary, args, env), columns, rows, work.path) {}

bool Session::ended() const { return fs::exists(work.path / "code"); }

int Session::exitCode() const {
  if (!waitUntil([&] { return ended(); })) return -1;
  return std::stoi(fileBytes(work.path / "code"));
}

bool Session::modesRestored() const { return fileBytes(work.path / "before") == fileBytes(work.path / "after"); }

pid_t Session::programPid() const {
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

std::string line(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string l;
  for (int i = 0; i <= row && std::getline(in, l); ++i) {
  }
  return l;
}

}  // namespace terminal_e2e
