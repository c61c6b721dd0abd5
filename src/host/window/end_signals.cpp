// The window host's ending signals: the handler writes the signal number into a pipe (the one
// thing it may do safely); a helper thread reads it and decides, outside any signal handler,
// between ending at once and waking the event loop for the program's last save.
#include "host/window/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/end_request.h"

namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};
// How long the program may take to reach a wait and save before the signal ends it regardless.
constexpr auto kGrace = std::chrono::seconds(10);

int g_pipe[2] = {-1, -1};
std::atomic<int> g_pending{0};
std::atomic<bool> g_woken{false};  // the wake-up is delivered; SDL may be shut down from here on
std::atomic<bool> g_installed{false};

void onEndSignal(int sig) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (write(g_pipe[1], &byte, 1) != 1) {
    // The pipe is full or gone: end as the signal would have.
    signal(sig, SIG_DFL);
    raise(sig);
  }
  errno = saved_errno;
}

void watch(void (*wake)()) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = read(g_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    const int sig = byte;
    if (!endRequestHandlerSet()) endOfSignal(sig);
    int expected = 0;
    if (!g_pending.compare_exchange_strong(expected, sig)) continue;  // a second signal changes nothing
    wake();
    g_woken.store(true);
    std::this_thread::sleep_for(kGrace);
    endOfSignal(sig);
  }
}

}  // namespace

void installEndSignals(void (*wake)()) {
  if (g_installed.exchange(true)) return;
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
  std::thread(watch, wake).detach();
  for (const int sig : kEndSignals) {
    struct sigaction sa = {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    struct sigaction old = {};
    sigaction(sig, &sa, &old);
    if (old.sa_handler == SIG_IGN) sigaction(sig, &old, nullptr);  // nohup's SIGHUP, a background job's SIGINT
  }
}

int pendingEndSignal() {
  const int sig = g_pending.load();
  if (sig == 0) return 0;
  // The helper may still be inside SDL handing over its wake-up: the host must not close the
  // window under it.
  while (!g_woken.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return sig;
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
