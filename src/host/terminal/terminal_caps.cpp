// The start-up probe: queries out, replies picked out of the raw input, the mode chosen.
#include "host/terminal/terminal_caps.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kEsc = '\x1b';

bool startsWith(const char* s, const char* prefix) { return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The numbers of a CSI parameter list such as "?64;1;4" (the leading '?' skipped).
std::vector<int> numbersOf(std::string_view params) {
  std::vector<int> out;
  int v = 0;
  bool any = false;
  for (const char c : params) {
    if (c >= '0' && c <= '9') {
      v = std::min(v * 10 + (c - '0'), 1'000'000);
      any = true;
    } else if (c == ';') {
      out.push_back(any ? v : 0);
      v = 0;
      any = false;
    }
  }
  out.push_back(any ? v : 0);
  return out;
}

uint64_t steadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<GraphicsMode> graphicsModeFromName(std::string_view name) {
  if (name == "auto") return GraphicsMode::Auto;
  if (name == "kitty") return GraphicsMode::Kitty;
  if (name == "sixel") return GraphicsMode::Sixel;
  if (name == "cells") return GraphicsMode::Cells;
  return std::nullopt;
}

const char* graphicsModeName(GraphicsMode mode) {
  switch (mode) {
    case GraphicsMode::Auto: return "auto";
    case GraphicsMode::Kitty: return "kitty";
    case GraphicsMode::Sixel: return "sixel";
    case GraphicsMode::Cells: return "cells";
  }
  return "cells";
}

ProbeReplies parseProbeReplies(std::string_view bytes) {
  ProbeReplies r;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kEsc) {
      r.typed += bytes[i++];
      continue;
    }
    if (i + 1 >= bytes.size()) break;  // a lone Esc at the end: perhaps the start of a reply
    const char kind = bytes[i + 1];
    if (kind == '_') {  // APC: the kitty reply, up to the string terminator
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string_view::npos) break;
      const std::string_view body = bytes.substr(i + 2, end - (i + 2));
      if (!body.empty() && body[0] == 'G' && body.find("i=31") != std::string_view::npos &&
          body.find(";OK") != std::string_view::npos)
        r.kitty = true;
      i = end + 2;
      continue;
    }
    if (kind == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) ++j;
      if (j >= bytes.size()) break;  // the reply goes on in bytes not read yet
      const std::string_view params = bytes.substr(i + 2, j - (i + 2));
      const char final = bytes[j];
      if (final == 'c' && !params.empty() && params[0] == '?') {
        const std::vector<int> list = numbersOf(params.substr(1));
        for (std::size_t k = 1; k < list.size(); ++k)  // the first number is the terminal's class
          if (list[k] == 4) r.sixel = true;
        r.complete = true;
        i = j + 1;
        r.typed.append(bytes.substr(i));  // everything after the last reply was typed
        return r;
      }
      if (final == 'S' && params.rfind("?2;", 0) == 0) {  // ? 2 ; status ; width ; height S
        const std::vector<int> list = numbersOf(params.substr(1));
        if (list.size() == 4 && list[1] == 0 && list[2] > 0 && list[3] > 0) {
          r.sixel_max_width_px = list[2];
          r.sixel_max_height_px = list[3];
        }
        i = j + 1;
        continue;
      }
      if (final == 't' && params.rfind("6;", 0) == 0) {
        const std::vector<int> list = numbersOf(params);
        if (list.size() == 3 && list[1] > 0 && list[2] > 0 && list[1] < 1000 && list[2] < 1000) {
          r.cell_height_px = list[1];
          r.cell_width_px = list[2];
        }
        i = j + 1;
        continue;
      }
    }
    r.typed += bytes[i++];  // no reply of ours: a key sequence, left for the key decoder
  }
  return r;
}

TerminalEnvironment terminalEnvironment() {
  TerminalEnvironment env;
  const char* term = std::getenv("TERM");
  env.multiplexer = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr || startsWith(term, "screen") ||
                    startsWith(term, "tmux");
  env.linux_console = startsWith(term, "linux");
  return env;
}

bool probeWanted(GraphicsMode wanted, const TerminalEnvironment& env) {
  if (wanted == GraphicsMode::Cells) return false;
  if (wanted == GraphicsMode::Auto) return !env.multiplexer && !env.linux_console;
  return true;
}

GraphicsMode chooseGraphicsMode(GraphicsMode wanted, const TerminalEnvironment& env, const ProbeReplies& replies) {
  if (wanted != GraphicsMode::Auto) return wanted;
  if (env.multiplexer || env.linux_console) return GraphicsMode::Cells;
  if (replies.cell_width_px <= 0 || replies.cell_height_px <= 0) return GraphicsMode::Cells;
  if (replies.kitty) return GraphicsMode::Kitty;
  if (replies.sixel) return GraphicsMode::Sixel;
  return GraphicsMode::Cells;
}

bool cellSizeFromWindow(int fd, int* width_px, int* height_px) {
  winsize ws = {};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0 || ws.ws_xpixel == 0 || ws.ws_ypixel == 0)
    return false;
  *width_px = ws.ws_xpixel / ws.ws_col;
  *height_px = ws.ws_ypixel / ws.ws_row;
  return *width_px > 0 && *height_px > 0;
}

TerminalCaps probeTerminal(int in_fd, int out_fd, GraphicsMode wanted, int timeout_ms) {
  const TerminalEnvironment env = terminalEnvironment();
  TerminalCaps caps;
  ProbeReplies replies;
  if (probeWanted(wanted, env)) {
    writeAll(out_fd, kProbeQueries, sizeof kProbeQueries - 1);
    std::string input;
    const uint64_t end_ms = steadyMs() + static_cast<uint64_t>(std::max(timeout_ms, 0));
    for (;;) {
      replies = parseProbeReplies(input);
      if (replies.complete) break;
      const uint64_t now = steadyMs();
      if (now >= end_ms) break;
      pollfd fd = {in_fd, POLLIN, 0};
      const int ready = ::poll(&fd, 1, static_cast<int>(end_ms - now));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (fd.revents & POLLIN) == 0) break;
      char buf[512];
      const ssize_t n = ::read(in_fd, buf, sizeof buf);
      if (n <= 0) break;
      input.append(buf, static_cast<std::size_t>(n));
      if (input.size() > 65536) break;  // no terminal answers at such length: stop listening
    }
  }
  caps.typed = replies.typed;
  int w = 0, h = 0;
  if (cellSizeFromWindow(out_fd, &w, &h)) {
    replies.cell_width_px = w;
    replies.cell_height_px = h;
  }
  caps.mode = chooseGraphicsMode(wanted, env, replies);
  caps.cell_width_px = replies.cell_width_px;
  caps.cell_height_px = replies.cell_height_px;
  caps.sixel_max_width_px = replies.sixel_max_width_px;
  caps.sixel_max_height_px = replies.sixel_max_height_px;
  return caps;
}
