// The end-request handler slot: a lock-free flag for signal handlers beside the handler itself.
#include "platform/end_request.h"

#include <atomic>

namespace {

std::atomic<EndRequestHandler> g_handler{nullptr};
std::atomic<bool> g_ran{false};
static_assert(std::atomic<EndRequestHandler>::is_always_lock_free, "read from signal handlers");

}  // namespace

void setEndRequestHandler(EndRequestHandler handler) { g_handler.store(handler); }

bool endRequestHandlerSet() { return g_handler.load() != nullptr; }

std::string runEndRequestHandler() {
  const EndRequestHandler handler = g_handler.load();
  if (handler == nullptr || g_ran.exchange(true)) return {};
  return handler();
}

void endRequestRearm() { g_ran.store(false); }

void endRequestReset() {
  g_handler.store(nullptr);
  g_ran.store(false);
}
