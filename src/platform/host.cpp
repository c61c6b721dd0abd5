// The installed host, and the stand-in used before any host is installed.
#include "platform/host.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/cp865.h"

const char* Host::aboutDocumentation() const { return "Kildekode og dokumentasjon: README.md"; }
const char* Host::aboutPlace() const { return "Kjører på en virtuell PC under Linux"_cp; }

namespace {

// Waits in real time and never delivers a key; only tools that need no input run on it.
class FallbackHost final : public Host {
 public:
  void idle() override { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
  void delay(uint32_t delay_ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms)); }
  uint64_t nowMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  [[noreturn]] void exitProgram(int code) override { std::exit(code); }
};

FallbackHost g_fallback;
Host* g_host = &g_fallback;

}  // namespace

void setHost(Host* h) { g_host = h != nullptr ? h : &g_fallback; }
Host& host() { return *g_host; }
