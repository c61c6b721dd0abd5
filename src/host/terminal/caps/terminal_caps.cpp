// The start-up probe: queries out, replies picked out of the raw input, the mode chosen.
#include "host/terminal/caps/terminal_caps.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// A null `s` matches nothing, so the result of getenv can be passed in directly.
bool startsWith(const char* s, const char* prefix) { return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The numbers of a CSI parameter list such as "?64;1;4" (the leading '?' skipped).
std::vector<int> numbersOf(std::string_view params) {
  // An empty field becomes 0 and keeps its place, so "64;;4" gives 64, 0, 4. Empty input gives a
  // single 0; the list is never empty.
  std::vector<int> out;
  int v = 0;
  bool any = false;
  for (const char c : params) {
    if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing: v * 10 + 9 stays near ten million at
      // most.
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

// A steady clock, so that setting the system time during the probe cannot stretch or cut its
// deadline.
uint64_t steadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Goes on after short writes and interrupted calls. On another error the rest is dropped without a
// report; the probe then simply waits for answers until its timeout.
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

// Matches exact lower-case names; the option code in main.cpp lowers the case before calling.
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

bool takeProbeReply(const TermReply& reply, ProbeReplies& r) {
  const std::string_view body = reply.body;
  if (reply.kind == ReplyKind::Apc) {  // the kitty reply: G, our image id, then OK or an error
    // 31 is the image id sent in kProbeQueries, so a reply for another image is not taken. An
    // error reply to ours returns true and leaves `kitty` false.
    if (body.empty() || body[0] != 'G' || body.find("i=31") == std::string_view::npos) return false;
    if (body.find(";OK") != std::string_view::npos) r.kitty = true;
    return true;
  }
  // At least two bytes are needed so that `params` is not empty and params[0] below can be read.
  if (reply.kind != ReplyKind::Csi || body.size() < 2) return false;
  const char final = body.back();
  const std::string_view params = body.substr(0, body.size() - 1);
  if (final == 'c' && params[0] == '?') {
    const std::vector<int> list = numbersOf(params.substr(1));
    // For "?64;1;4" the list is 64, 1, 4 and the 4 at index 2 turns sixel on.
    for (std::size_t k = 1; k < list.size(); ++k)  // the first number is the terminal's class
      if (list[k] == 4) r.sixel = true;
    // This count is what readRounds waits for.
    ++r.attributes;
    return true;
  }
  if (final == 'S' && params.rfind("?2;", 0) == 0) {  // ? 2 ; status ; width ; height S
    const std::vector<int> list = numbersOf(params.substr(1));
    // A status other than 0 or a size of zero leaves the limits as they were, but the reply still
    // counts as recognised. "?2;0;800;480" sets 800 by 480.
    if (list.size() == 4 && list[1] == 0 && list[2] > 0 && list[3] > 0) {
      r.sixel_max_width_px = list[2];
      r.sixel_max_height_px = list[3];
    }
    return true;
  }
  if (final == 't' && params.rfind("6;", 0) == 0) {  // 6 ; height ; width t
    const std::vector<int> list = numbersOf(params);
    // Height comes before width: "6;20;10" means cells 10 wide and 20 high. Sizes of 1000 or more
    // are ignored as unusable.
    if (list.size() == 3 && list[1] > 0 && list[2] > 0 && list[1] < 1000 && list[2] < 1000) {
      r.cell_height_px = list[1];
      r.cell_width_px = list[2];
    }
    return true;
  }
  return false;
}

ProbeReplies parseProbeReplies(std::string_view bytes, std::vector<TermKey>* typed) {
  KeyDecoder decoder;
  std::vector<TermKey> keys;
  std::vector<TermReply> replies;
  decoder.feed(bytes, 0, keys, &replies);
  ProbeReplies r;
  for (const TermReply& reply : replies) takeProbeReply(reply, r);
  if (typed != nullptr) *typed = std::move(keys);
  return r;
}

bool sixelSizeWanted(GraphicsMode wanted, const ProbeReplies& replies) {
  // In auto mode a kitty answer makes the question pointless, as chooseGraphicsMode prefers kitty
  // to sixel.
  return replies.sixel && (wanted == GraphicsMode::Sixel || (wanted == GraphicsMode::Auto && !replies.kitty));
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
  // Cell mode depends on no answer, so nothing is sent to the terminal for it.
  if (wanted == GraphicsMode::Cells) return false;
  if (wanted == GraphicsMode::Auto) return !env.multiplexer && !env.linux_console;
  return true;
}

GraphicsMode chooseGraphicsMode(GraphicsMode wanted, const TerminalEnvironment& env, const ProbeReplies& replies) {
  // A mode asked for by name is used whatever the terminal replied, even nothing.
  if (wanted != GraphicsMode::Auto) return wanted;
  if (env.multiplexer || env.linux_console) return GraphicsMode::Cells;
  if (replies.cell_width_px <= 0 || replies.cell_height_px <= 0) return GraphicsMode::Cells;
  if (replies.kitty) return GraphicsMode::Kitty;
  if (replies.sixel) return GraphicsMode::Sixel;
  return GraphicsMode::Cells;
}

bool cellSizeFromWindow(int fd, int* width_px, int* height_px) {
  winsize ws = {};
  // The zero checks also guard the divisions below.
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0 || ws.ws_xpixel == 0 || ws.ws_ypixel == 0)
    return false;
  *width_px = ws.ws_xpixel / ws.ws_col;
  *height_px = ws.ws_ypixel / ws.ws_row;
  // The division rounds down: 805 pixels over 80 columns gives 10, and fewer pixels than columns
  // gives 0, which is refused here. The outputs are already written by then, so they count only on
  // true.
  return *width_px > 0 && *height_px > 0;
}

namespace {

// Reads `in_fd` through the decoder until `rounds` device attributes replies are in, or until
// `timeout_ms` passes without them; true when they came.
bool readRounds(int in_fd, int rounds, int timeout_ms, KeyDecoder& decoder, ProbeReplies& replies, TerminalCaps& caps) {
  // One deadline for the whole call, not for each read; keys typed meanwhile cannot extend it. A
  // negative timeout acts as 0.
  const uint64_t end_ms = steadyMs() + static_cast<uint64_t>(std::max(timeout_ms, 0));
  std::size_t read_total = 0;
  while (replies.attributes < rounds) {
    const uint64_t now = steadyMs();
    if (now >= end_ms) return false;
    pollfd fd = {in_fd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(end_ms - now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & POLLIN) == 0) return false;
    char buf[512];
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n <= 0) return false;
    // caps.replies keeps growing over reads and rounds. Only the entries added by this read are
    // taken, or an attributes reply would be counted twice and end a round too early.
    const std::size_t first = caps.replies.size();
    decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), steadyMs(), caps.typed, &caps.replies);
    for (std::size_t i = first; i < caps.replies.size(); ++i) takeProbeReply(caps.replies[i], replies);
    read_total += static_cast<std::size_t>(n);
    if (read_total > 65536) return false;  // no terminal answers at such length: stop listening
  }
  return true;
}

}  // namespace

TerminalCaps probeTerminal(int in_fd, int out_fd, GraphicsMode wanted, int timeout_ms, std::string_view also_ask,
                           KeyDecoder& decoder) {
  const TerminalEnvironment env = terminalEnvironment();
  TerminalCaps caps;
  ProbeReplies replies;
  if (probeWanted(wanted, env)) {
    // The attributes query must stay last, after the host's own queries, since its reply is read
    // as the end of the round.
    std::string first = kProbeQueries;
    first.append(also_ask);
    first += kAttributesQuery;
    writeAll(out_fd, first.data(), first.size());
    caps.probed = true;
    // Until the last round's device attributes reply, an ESC may be the first byte of an answer.
    decoder.setAnswersOutstanding(true);
    bool answered = readRounds(in_fd, 1, timeout_ms, decoder, replies, caps);
    if (answered && sixelSizeWanted(wanted, replies)) {
      const std::string second = std::string(kSixelSizeQuery) + kAttributesQuery;
      writeAll(out_fd, second.data(), second.size());
      // Waits for a count of 2 because `replies` still holds the 1 from the first round. The
      // timeout starts anew.
      answered = readRounds(in_fd, 2, timeout_ms, decoder, replies, caps);
    }
    caps.replies_pending = !answered;
    // Stays set after a timeout, as late answers may still arrive through the same decoder.
    decoder.setAnswersOutstanding(!answered);
  }
  int w = 0, h = 0;
  // Runs without a probe too, and before the mode is chosen: a terminal that confirms kitty but
  // not its cell size can still get kitty mode through the window's pixel size.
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
