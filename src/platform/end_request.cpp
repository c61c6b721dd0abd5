// The end-request handler slot: a lock-free flag for signal handlers beside the handler itself.
#include "platform/end_request.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<EndRequestHandler> g_handler{nullptr};
std::atomic<bool> g_ran{false};
std::mutex g_running;  // held while the handler runs, so a second caller waits for its save
static_assert(std::atomic<EndRequestHandler>::is_always_lock_free, "read from signal handlers");

}  // namespace

void setEndRequestHandler(EndRequestHandler handler) { g_handler.store(handler); }

bool endRequestHandlerSet() { return g_handler.load() != nullptr; }

std::string runEndRequestHandler() {
  const EndRequestHandler handler = g_handler.load();
  if (handler == nullptr) return {};
  const std::lock_guard<std::mutex> lock(g_running);
  if (g_ran.exchange(true)) return {};
  return handler();
}

void endRequestRearm() { g_ran.store(false); }

void endRequestReset() {
  g_handler.store(nullptr);
  g_ran.store(false);
}
