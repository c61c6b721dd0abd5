// A tmux client attached to a test's session through a pseudo-terminal that the test plays: the
// client's window is the size of a real terminal (tmux's status line takes its last row), and
// bytes written to it arrive at tmux as from the terminal itself, so a mouse report written here
// goes through tmux's own mouse handling before the program in the pane sees it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace e2e {

class TmuxClient {
 public:
  TmuxClient(const TmuxSession& session, int columns, int rows) {
    const std::string socket = session.format("#{socket_path}");
    winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("TMUX");
      execlp("tmux", "tmux", "-u", "-S", socket.c_str(), "attach-session", "-t", session.name().c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) reader_ = std::thread([this] { drain(); });
  }
  ~TmuxClient() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  TmuxClient(const TmuxClient&) = delete;
  TmuxClient& operator=(const TmuxClient&) = delete;

  bool started() const { return pid_ > 0; }
  // Bytes as the terminal sends them: keys, mouse reports.
  void send(const std::string& bytes) const {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }

 private:
  // What tmux draws is read and dropped, so that it never blocks on a full pseudo-terminal.
  void drain() {
    char buf[4096];
    while (!stop_) {
      pollfd fd = {master_, POLLIN, 0};
      if (poll(&fd, 1, 50) > 0 && read(master_, buf, sizeof buf) <= 0) return;
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace e2e
