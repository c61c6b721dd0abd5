// The ending signals' handlers, the pipe to the watcher thread, the watcher, and the lock that
// says whether the program's thread is waiting for input.
#include "host/common/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/end_request.h"

namespace {

// How long the watcher waits for the program's thread to reach a wait before saving regardless.
constexpr auto kSaveWait = std::chrono::milliseconds(1000);

// Signals whose default action ends the process, beside the crash signals below. The real-time
// ones are added at install.
constexpr int kEndSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,   SIGUSR1,  SIGUSR2,
                               SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR};
// Signals the kernel sends for a fault of the program itself; sent by another process they are
// ending signals like the others.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_ending{false};
std::atomic<void (*)()> g_restore{nullptr};
std::atomic<std::string (*)(bool)> g_last_words{nullptr};

// Held by the program's thread except inside ProgramWait.
std::timed_mutex g_state;
std::thread::id g_program_thread;
thread_local int t_wait_depth = 0;

void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void restoreScreen() {
  if (void (*restore)() = g_restore.load()) restore();
}

// Async-signal-safe: hands the signal to the watcher.
void forward(int sig) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (::write(g_pipe[1], &byte, 1) != 1) {
    // The pipe is full of signals already or gone: end as the signal would have.
    restoreScreen();
    signal(sig, SIG_DFL);
    raise(sig);
  }
  errno = saved_errno;
}

void onEndSignal(int sig) { forward(sig); }

// A crash signal: from another process (kill) it asks for the end like the others; from the
// kernel or the program itself (a fault, abort()) the screen comes back and the process dies of it
// at once, with its core dump.
void onCrashSignal(int sig, siginfo_t* info, void*) {
  if (info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE) && info->si_pid != getpid()) {
    forward(sig);
    return;
  }
  const int saved_errno = errno;
  restoreScreen();
  signal(sig, SIG_DFL);
  raise(sig);  // blocked while this handler runs; delivered as soon as it returns
  errno = saved_errno;
}

[[noreturn]] void endNow(int sig) {
  std::string words;
  if (std::string (*last_words)(bool) = g_last_words.load()) words = last_words(false);
  restoreScreen();
  writeAll(STDERR_FILENO, words);
  endOfSignal(sig);
}

void watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(g_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    const int sig = byte;
    if (g_ending.exchange(true)) continue;  // a second signal on the way out changes nothing
    if (!endRequestHandlerSet()) endNow(sig);
    // The lock is never given back: the process ends below.
    const bool whole = g_state.try_lock_for(kSaveWait);
    const std::string note = runEndRequestHandler();
    std::string words;
    if (std::string (*last_words)(bool) = g_last_words.load()) words = last_words(whole);
    restoreScreen();
    writeAll(STDERR_FILENO, note.empty() ? words : note + "\n" + words);
    endOfSignal(sig);
  }
}

void install(int sig, bool crash) {
  struct sigaction old = {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  // A signal the parent told us to ignore (nohup's SIGHUP) stays ignored, and the profiling timers
  // stay with a profiler that handles them; other handlers (a sanitizer's) give way to ours.
  const bool is_default = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL;
  const bool ignored = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN;
  if (ignored || ((sig == SIGPROF || sig == SIGVTALRM) && !is_default)) return;
  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  if (crash) {
    sa.sa_sigaction = onCrashSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  } else {
    sa.sa_handler = onEndSignal;
    sa.sa_flags = SA_RESTART;
  }
  sigaction(sig, &sa, nullptr);
}

// The alternate stack, so that a crash from a stack overflow still gives the screen back.
alignas(16) char g_signal_stack[64 * 1024];

}  // namespace

void installEndSignals(const EndHooks& hooks) {
  g_restore.store(hooks.restore);
  g_last_words.store(hooks.last_words);
  if (g_installed.exchange(true)) return;
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
  g_state.lock();
  g_program_thread = std::this_thread::get_id();
  // The watcher takes no signal itself: every one reaches a thread that runs the handler.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::thread(watch).detach();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  stack_t ss = {};
  ss.ss_sp = g_signal_stack;
  ss.ss_size = sizeof g_signal_stack;
  sigaltstack(&ss, nullptr);
  for (const int sig : kEndSignals) install(sig, false);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, false);
  for (const int sig : kCrashSignals) install(sig, true);
}

ProgramWait::ProgramWait() {
  if (!g_installed.load() || std::this_thread::get_id() != g_program_thread) return;
  if (t_wait_depth++ == 0) g_state.unlock();
  released_ = true;
}

ProgramWait::~ProgramWait() {
  if (!released_) return;
  if (--t_wait_depth == 0) g_state.lock();
}

void endAsIfSignalled(int sig) {
  if (!g_installed.load()) endOfSignal(sig);
  forward(sig);
  const ProgramWait wait;
  for (;;) pause();  // the watcher ends the process
}

void endOfSignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  std::_Exit(128 + sig);
}
