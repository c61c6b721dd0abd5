// The terminal host's system side: termios, the alternate screen, poll(), signals. Everything a
// signal handler touches lives in one file-static record and is used only with async-signal-safe
// calls (write, tcsetattr, sigaction, raise), so the terminal comes back even after a crash. The
// ending signals themselves are host/common/end_signals.h's, with leaveModes as their restore.
#include "host/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/end_signals.h"
#include "host/terminal/text/screen_render.h"
#include "host/terminal/text/size_notice.h"
#include "platform/end_request.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"
#include "platform/text_display.h"

namespace {

// Into the alternate screen with the cursor off, autowrap off (so the last cell of the screen
// can be written without a scroll) and bracketed paste off, so pasted text arrives as keys; the
// mouse reported as presses, releases, drags with a button held and the wheel (1000, 1002), in
// the SGR form (1006) that has no limit on the column and cannot be mistaken for typing. A
// terminal without mouse reports ignores the modes.
constexpr char kEnterModes[] =
    "\x1b[?1049h\x1b[?7l\x1b[?2004l\x1b[?25l\x1b[0m\x1b[2J\x1b[?1000h\x1b[?1002h\x1b[?1006h";
// Back to the state a shell expects: no mouse reports, attributes reset, cursor on, autowrap on,
// normal cursor and keypad keys, no bracketed paste, the main screen.
constexpr char kLeaveModes[] =
    "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1l\x1b>\x1b[?2004l\x1b[?1049l";
// The terminal's own cursor shape again, where we set ours and it did not tell us its own.
constexpr char kLeaveCursorShape[] = "\x1b[0 q";
// How long the start-up probe waits for the terminal's replies to each round of its queries.
constexpr int kProbeTimeoutMs = 300;
// Asks for the cursor style (a status string request for DECSCUSR). It goes out with the probe's
// first round where the terminal is probed; elsewhere on its own, followed by the device
// attributes query, which every terminal answers, and answers in order: once that reply is in,
// the cursor style's either came or never will.
constexpr char kCursorStyleQuery[] = "\x1bP$q q\x1b\\";
constexpr char kStartQueries[] = "\x1bP$q q\x1b\\\x1b[c";
// After a resize a sixel terminal is asked its largest image again (xterm gives its window's size),
// so that a grown window gets a larger picture.
constexpr char kResizeQueries[] = "\x1b[?2;1;0S\x1b[c";
// How long an Esc waits as a possible reply's first byte after queries went out, at most: a
// terminal that never answers the device attributes query must not slow the Esc key for good.
constexpr uint64_t kAnswersGiveUpMs = 3000;

struct TerminalState {
  int in_fd = -1;
  int out_fd = -1;
  termios saved = {};                 // the modes we found, given back on every way out
  termios raw = {};                   // ours
  volatile sig_atomic_t active = 0;   // the terminal is in our modes
  volatile sig_atomic_t resized = 0;  // repaint in full at the next refresh
  int wake[2] = {-1, -1};             // self-pipe: signal handlers wake the poll() with it
  bool cursor_shapes = false;         // the terminal takes cursor shape sequences
  volatile sig_atomic_t cursor_style = -1;  // the style the terminal reported at start, -1: none
  bool handlers = false;
};

TerminalState g_term;
PrinterPort* g_printer = nullptr;  // the running host's port, for the end from outside

void writeRaw(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; there is no one left to tell
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: may run inside any signal handler.
void leaveModes() {
  if (g_term.active == 0) return;
  g_term.active = 0;
  if (g_term.cursor_shapes) {
    const int style = g_term.cursor_style;
    if (style >= 0 && style <= 9) {
      const char restore[] = {'\x1b', '[', static_cast<char>('0' + style), ' ', 'q'};
      writeRaw(g_term.out_fd, restore, sizeof restore);
    } else {
      writeRaw(g_term.out_fd, kLeaveCursorShape, sizeof kLeaveCursorShape - 1);
    }
  }
  writeRaw(g_term.out_fd, kLeaveModes, sizeof kLeaveModes - 1);
  tcsetattr(g_term.in_fd, TCSADRAIN, &g_term.saved);
}

void enterModes() {
  tcsetattr(g_term.in_fd, TCSADRAIN, &g_term.raw);
  writeRaw(g_term.out_fd, kEnterModes, sizeof kEnterModes - 1);
  g_term.active = 1;
}

void wakeUp() {
  if (g_term.wake[1] < 0) return;
  const char byte = 'w';
  const ssize_t n = ::write(g_term.wake[1], &byte, 1);  // a full pipe already wakes the poll
  (void)n;
}

// Ended from outside: what the printer port still has gets its grace period, after the last save.
std::string printerLastWords(bool state_whole) {
  return g_printer != nullptr ? g_printer->finish(kPrinterGraceMs, state_whole) : std::string();
}

void onResize(int) {
  const int saved_errno = errno;
  g_term.resized = 1;
  wakeUp();
  errno = saved_errno;
}

// Ctrl-Z from outside (raw mode keeps the key itself from stopping us): the shell gets its
// terminal back while we are stopped, and we take it again and repaint when continued.
void onStop(int) {
  const int saved_errno = errno;
  const bool was_active = g_term.active != 0;
  leaveModes();
  raise(SIGSTOP);
  if (was_active) enterModes();
  g_term.resized = 1;
  wakeUp();
  errno = saved_errno;
}

void installHandler(int sig, void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  struct sigaction old = {};
  sigaction(sig, &sa, &old);
  // A signal the parent told us to ignore stays ignored.
  if (old.sa_handler == SIG_IGN) sigaction(sig, &old, nullptr);
}

void restoreAtExit() { leaveModes(); }

uint64_t steadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

ColourDepth depthFromEnvironment() {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourDepth::TrueColour;
  return ColourDepth::Indexed256;
}

// The Linux console reads the cursor shape sequence as one that sets the keyboard lights; every
// other terminal either takes it or ignores it.
bool cursorShapesFromEnvironment() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strncmp(term, "linux", 5) != 0;
}

bool blinkOn(uint64_t now_ms) { return (now_ms / kTextBlinkHalfMs) % 2 == 0; }

}  // namespace

const char* unusableTerminalReason(const char* term) {
  if (term == nullptr || *term == 0)
    return "needs a terminal that understands UTF-8 and colour escape sequences, and TERM is not set";
  if (std::strcmp(term, "dumb") == 0)
    return "needs a terminal that understands UTF-8 and colour escape sequences, and TERM is 'dumb'";
  return nullptr;
}

int cursorStyleFromReply(const TermReply& reply) {
  // "1$r" then the setting as it would be sent, "2 q"; old terminals put 0 for a valid request.
  const std::string& b = reply.body;
  if (reply.kind != ReplyKind::Dcs || b.size() < 6 || (b[0] != '0' && b[0] != '1') || b.compare(1, 2, "$r") != 0)
    return -1;
  if (b.compare(b.size() - 2, 2, " q") != 0) return -1;
  const std::string digits = b.substr(3, b.size() - 5);
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

TerminalHost::~TerminalHost() {
  if (!started_) return;
  leaveModes();
  if (g_printer == &printer_) g_printer = nullptr;
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  for (int& fd : g_term.wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  g_term.handlers = false;
  if (&host() == this) setHost(nullptr);
}

bool TerminalHost::start(int in_fd, int out_fd) {
  if (started_ || g_term.handlers) return false;
  if (!isatty(in_fd) || !isatty(out_fd)) return false;
  termios saved = {};
  if (tcgetattr(in_fd, &saved) != 0) return false;
  if (pipe(g_term.wake) != 0) return false;
  for (const int fd : g_term.wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_term.in_fd = in_fd;
  g_term.out_fd = out_fd;
  g_term.saved = saved;
  g_term.raw = saved;
  g_term.cursor_shapes = cursorShapesFromEnvironment();
  cfmakeraw(&g_term.raw);  // no echo, no line editing, no signals from keys: Ctrl-C is a byte
  g_term.raw.c_cc[VMIN] = 1;
  g_term.raw.c_cc[VTIME] = 0;

  g_printer = &printer_;
  installEndSignals(EndHooks{leaveModes, printerLastWords});
  installHandler(SIGWINCH, onResize);
  installHandler(SIGCONT, onResize);
  installHandler(SIGTSTP, onStop);
  g_term.handlers = true;
  std::atexit(restoreAtExit);

  enterModes();
  caps_ = probeTerminal(in_fd, out_fd, graphics_wanted_, kProbeTimeoutMs,
                        g_term.cursor_shapes ? kCursorStyleQuery : "", decoder_);
  graphics_.configure(caps_, cell_style_);
  keys_ = std::move(caps_.typed);
  replies_ = std::move(caps_.replies);
  queries_sent_ms_ = nowMs();
  awaiting_attributes_ = caps_.replies_pending;
  takeReplies();
  if (g_term.cursor_shapes && !caps_.probed) queriesSent(kStartQueries, sizeof kStartQueries - 1);
  started_ = true;
  depth_ = depthFromEnvironment();
  querySize();
  shown_ = Frame{};
  setHost(this);
  return true;
}

uint64_t TerminalHost::nowMs() { return steadyMs(); }

void TerminalHost::wake() { wakeUp(); }

void TerminalHost::bell() {
  if (g_term.active != 0) writeRaw(g_term.out_fd, "\a", 1);
}

uint8_t TerminalHost::printerWrite(uint8_t byte) { return printer_.write(byte); }

void TerminalHost::idle() {
  printer_.flush();
  printer_.allowRetry();
  refresh();
  pushKeys();
  // The program may call in while keys are still queued; then only pick up what has arrived.
  waitForInput(keyQueueLength() > 0 ? 0 : timeoutMs(UINT64_MAX));
}

void TerminalHost::delay(uint32_t delay_ms) {
  printer_.flush();
  const uint64_t end_ms = nowMs() + delay_ms;
  refresh();
  // A key or a pointer event read meanwhile ends the pause.
  while (nowMs() < end_ms && keyQueueLength() == 0 && !pointerWaiting()) {
    waitForInput(timeoutMs(end_ms));
    refresh();  // only the blink phase or the terminal's size can have changed meanwhile
  }
  if (delay_ms == 0) waitForInput(0);
}

void TerminalHost::exitProgram(int code) {
  const std::string printer_words = printer_.finish(kPrinterGraceMs);
  // What the program left on its text screen stays visible, as on the PC: the stop messages of
  // an unsupported adapter end up on the shell's screen instead of vanishing with ours.
  std::string leftover;
  if (!graphicsScreen().active) leftover = leftoverText(captureTextScreen());
  drainReplies(300);
  leaveModes();
  if (!leftover.empty() && g_term.out_fd >= 0) writeRaw(g_term.out_fd, leftover.data(), leftover.size());
  writeRaw(STDERR_FILENO, printer_words.data(), printer_words.size());
  std::exit(code);
}

int TerminalHost::timeoutMs(uint64_t limit_ms) {
  uint64_t due = limit_ms;
  if (const auto held = decoder_.deadlineMs()) due = std::min(due, *held);
  const uint64_t now = nowMs();
  if (shown_.has_blink) due = std::min(due, (now / kTextBlinkHalfMs + 1) * kTextBlinkHalfMs);
  if (due == UINT64_MAX) return -1;
  if (due <= now) return 0;
  return static_cast<int>(std::min<uint64_t>(due - now, 60'000));
}

void TerminalHost::waitForInput(int timeout_ms) {
  pollfd fds[2] = {{g_term.in_fd, POLLIN, 0}, {g_term.wake[0], POLLIN, 0}};
  int ready = 0;
  {
    const ProgramWait wait;  // an ending signal may make the last save meanwhile
    ready = ::poll(fds, 2, timeout_ms);
  }
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    char drain[64];
    while (::read(g_term.wake[0], drain, sizeof drain) > 0) {
    }
  }
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char buf[4096];
    const ssize_t n = ::read(g_term.in_fd, buf, sizeof buf);
    if (n > 0) {
      decoder_.setAnswersOutstanding(answersOutstanding());
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), nowMs(), keys_, &replies_, &mouse_);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal has gone away (end of input or a read error): end as on a hang-up
      // rather than spin on a dead descriptor.
      printer_.flush();
      endAsIfSignalled(SIGHUP);
    }
  }
  decoder_.setAnswersOutstanding(answersOutstanding());
  decoder_.expire(nowMs(), keys_, &replies_, &mouse_);
  takeReplies();
  if (g_term.resized != 0) refresh();  // keys typed after a resize are judged by the new size
  queueKeys();
  queuePointer();
  pushKeys();
}

void TerminalHost::queriesSent(const char* queries, std::size_t size) {
  writeRaw(g_term.out_fd, queries, size);
  awaiting_attributes_ = true;
  queries_sent_ms_ = nowMs();
  decoder_.setAnswersOutstanding(true);
}

bool TerminalHost::answersOutstanding() {
  if (awaiting_attributes_ && nowMs() - queries_sent_ms_ >= kAnswersGiveUpMs) awaiting_attributes_ = false;
  return awaiting_attributes_;
}

void TerminalHost::queuePointer() {
  for (const TermMouse& m : mouse_) {
    if (notice_shown_) continue;  // as keys: the program's screen is not shown
    const int column = m.column - 1, row = m.row - 1;
    std::optional<ScreenFraction> at;
    const GraphicsScreen& graphics = graphicsScreen();
    if (graphics.active) {
      at = graphics_.pointAt(graphics, term_columns_, term_rows_, column, row);
    } else if (const auto cell = screenCellAt(text_view_, column, row)) {
      at = ScreenFraction{(cell->column + 0.5) / std::max(text_columns_, 1), (cell->row + 0.5) / std::max(text_rows_, 1)};
    }
    if (at) {
      pointer_on_picture_ = true;
      pointer_fx_ = at->x;
      pointer_fy_ = at->y;
    } else {
      // Off the PC screen (the border round it): a press or a notch there is on nothing; a move
      // is not followed, and a release ends the drag where the pointer left the screen.
      if (m.action != PointerAction::Release || !pointer_on_picture_) continue;
    }
    pushPointerAt(m.action, m.button, pointer_fx_, pointer_fy_);
  }
  mouse_.clear();
}

void TerminalHost::queueKeys() {
  for (const TermKey& key : keys_) {
    if (notice_shown_) continue;  // the program's screen is not shown: it must not act unseen
    if (held_.add(key) == HeldKeys<TermKey>::Added::FirstDropped) bell();
  }
  keys_.clear();
}

void TerminalHost::pushKeys() { held_.handOver(); }

void TerminalHost::takeReplies() {
  for (const TermReply& reply : replies_) {
    if (const int style = cursorStyleFromReply(reply); style >= 0) g_term.cursor_style = style;
    if (reply.kind == ReplyKind::Csi && !reply.body.empty() && reply.body[0] == '?' && reply.body.back() == 'c')
      awaiting_attributes_ = false;
    ProbeReplies sixel;
    if (graphics_.mode() == GraphicsMode::Sixel && takeProbeReply(reply, sixel) && sixel.sixel_max_width_px > 0)
      graphics_.setSixelLimit(sixel.sixel_max_width_px, sixel.sixel_max_height_px);
  }
  replies_.clear();
  decoder_.setAnswersOutstanding(answersOutstanding());
}

void TerminalHost::drainReplies(int max_ms) {
  const uint64_t end_ms = nowMs() + static_cast<uint64_t>(max_ms);
  while (awaiting_attributes_ && g_term.active != 0) {
    const uint64_t now = nowMs();
    if (now >= end_ms) break;
    pollfd fd = {g_term.in_fd, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(end_ms - now)) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(g_term.in_fd, buf, sizeof buf);
    if (n <= 0) break;
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), nowMs(), keys_, &replies_, &mouse_);
    takeReplies();
  }
  keys_.clear();  // the program has ended: nobody reads them
  mouse_.clear();
}

void TerminalHost::querySize() {
  winsize ws = {};
  if (ioctl(g_term.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    term_columns_ = ws.ws_col;
    term_rows_ = ws.ws_row;
  }
}

void TerminalHost::refresh() {
  if (g_term.active == 0) return;
  if (g_term.resized != 0) {
    g_term.resized = 0;
    querySize();
    shown_ = Frame{};
    notice_shown_ = false;
    graphics_.resized(g_term.out_fd);
    if (graphics_.mode() == GraphicsMode::Sixel) queriesSent(kResizeQueries, sizeof kResizeQueries - 1);
  }
  const GraphicsScreen& graphics = graphicsScreen();
  TextScreen text;
  int need_columns = kMinTerminalColumns;
  const int need_rows = kMinTerminalRows;
  if (!graphics.active) {
    text = captureTextScreen();
    need_columns = std::max(need_columns, text.columns);
  }
  if (term_columns_ < need_columns || term_rows_ < need_rows) {
    if (!notice_shown_) {
      const std::string notice = graphics_.leave() + tooSmallNotice(need_columns, need_rows, term_columns_, term_rows_);
      writeRaw(g_term.out_fd, notice.data(), notice.size());
      notice_shown_ = true;
      shown_ = Frame{};
    }
    return;
  }
  notice_shown_ = false;

  Frame next;
  uint32_t border = 0;
  std::string bytes;
  if (graphics.active) {
    border = pcPalette()[borderColour() & 15];
    next = graphics_.cells(graphics, border, term_columns_, term_rows_);
  } else {
    // Text back over an image: the image goes, and every cell is written.
    if (graphics_.showing()) shown_ = Frame{};
    bytes = graphics_.leave();
    Frame screen = textFrame(text, blinkOn(nowMs()));
    if (!g_term.cursor_shapes) screen.cursor_shape = CursorShape::Default;
    // Text modes have a black border on the monochrome display; on colour ones the BIOS border.
    border = text.monochrome ? 0 : pcPalette()[borderColour() & 15];
    const std::vector<int> rows = viewRows(text, term_rows_);
    text_view_ = textPlacement(text.columns, rows, term_columns_, term_rows_);
    text_columns_ = text.columns;
    text_rows_ = text.rows;
    next = placeFrame(screen, rows, term_columns_, term_rows_, border);
  }
  bytes += frameUpdate(shown_, next, depth_);
  if (graphics.active)
    bytes += graphics_.pictureUpdate(graphics, border, shown_, next, !bytes.empty(), term_columns_, term_rows_);
  if (!bytes.empty()) writeRaw(g_term.out_fd, bytes.data(), bytes.size());
  shown_ = std::move(next);
}
