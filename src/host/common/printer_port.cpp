// The printer port's queue and writer thread. The lock is held only to move printouts and
// counts, never across a delivery, so flush() and write() never wait for the writer. The writer
// is started at the first printout and is never joined: at the end it may be stuck in a system
// call of a stalled target, so it is left to end with the process, holding its own reference to
// the shared state.
#include "host/common/printer_port.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/cp865.h"
#include "platform/host.h"
#include "platform/printer_notice.h"

namespace {

constexpr size_t kMaxPrintoutBytes = 8u << 20;  // far beyond any dump; a runaway printout is cut
constexpr size_t kMaxQueued = 8;                 // printouts waiting behind the one on its way (QueueFull)
constexpr int kPrinterTermWaitMs = 500;
constexpr int kNoticeWakeMs = 400;               // how often the program is woken for a notice it has not taken          // from TERM to KILL for a command still running at the end

}  // namespace

struct PrinterPort::Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<PrinterTarget, std::string>> queue;
  bool busy = false;        // a delivery is under way
  bool started = false;     // the writer thread runs
  std::atomic<bool> abandon{false};
  std::atomic<bool> failed{false};  // a printout was lost since the last allowRetry
  int stall_ms = DeliveryLimits{}.stall_ms;
  int lost = 0;             // printouts lost during the run
  std::string last_reason;  // why the last of them was lost
};

namespace {

// The program learns of the loss at its next wait: the notice is posted and the wait woken.
void tellProgram(const PrinterTarget& target, const DeliveryResult& result) {
  const std::string where = describePrinterTarget(target);
  std::string shown = cp865::fromUtf8(where).value_or("");
  if (shown.empty())
    for (const char c : where) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  postPrinterNotice(shown, deliveryReasonNorwegian(result));
  host().wake();
}

void writerLoop(std::shared_ptr<PrinterPort::Shared> s) {
  // SIGPIPE from a write of ours stays with this thread, blocked: the write reports EPIPE instead.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  std::unique_lock<std::mutex> lock(s->lock);
  for (;;) {
    const auto work = [&] { return !s->queue.empty() || s->abandon.load(); };
    // A notice not taken yet: the program may have been waiting where it is not shown (the graph
    // screen), and its next wait (the menu's) may block for good. It is woken again until the
    // notice is taken, which happens at its first key wait on a text screen.
    while (!work()) {
      if (!printerNoticePending()) {
        s->changed.wait(lock, work);
      } else if (!s->changed.wait_for(lock, std::chrono::milliseconds(kNoticeWakeMs), work)) {
        host().wake();
      }
    }
    if (s->abandon.load()) return;
    auto [target, bytes] = std::move(s->queue.front());
    s->queue.pop_front();
    s->busy = true;
    const DeliveryLimits limits{s->stall_ms, &s->abandon};
    lock.unlock();
    const DeliveryResult result = deliverPrintout(target, bytes, limits);
    lock.lock();
    s->busy = false;
    if (!result.delivered() && !s->abandon.load()) {
      ++s->lost;
      s->last_reason = deliveryReason(result);
      s->failed.store(true);
      tellProgram(target, result);
    }
    s->changed.notify_all();
  }
}


std::string printouts(int n) { return std::to_string(n) + (n == 1 ? " printout" : " printouts"); }

}  // namespace

PrinterPort::PrinterPort(PrinterTarget target) : target_(std::move(target)), shared_(std::make_shared<Shared>()) {}

PrinterPort::~PrinterPort() {
  if (!finished_) finish(0);
}

void PrinterPort::setTarget(PrinterTarget target) { target_ = std::move(target); }

void PrinterPort::setStallMs(int stall_ms) {
  const std::lock_guard<std::mutex> lock(shared_->lock);
  shared_->stall_ms = stall_ms;
}

uint8_t PrinterPort::write(uint8_t byte) {
  if (finished_) return kPrinterFault;
  if (refused_ || shared_->failed.load()) {
    refused_ = true;
    return kPrinterFault;
  }
  if (buffer_.size() >= kMaxPrintoutBytes) {
    buffer_.clear();
    refused_ = true;
    const std::lock_guard<std::mutex> lock(shared_->lock);
    DeliveryResult too_long;
    too_long.fault = DeliveryFault::TooLong;
    shared_->last_reason = deliveryReason(too_long);
    tellProgram(target_, too_long);
    return kPrinterFault;
  }
  buffer_ += static_cast<char>(byte);
  return kPrinterReady;
}

void PrinterPort::flush() {
  if (finished_) return;
  if (refused_) {  // a printout the port refused is lost as well
    refused_ = false;
    buffer_.clear();
    const std::lock_guard<std::mutex> lock(shared_->lock);
    ++shared_->lost;
    return;
  }
  if (buffer_.empty()) return;
  const std::lock_guard<std::mutex> lock(shared_->lock);
  if (shared_->queue.size() >= kMaxQueued) {
    ++shared_->lost;
    DeliveryResult full;
    full.fault = DeliveryFault::QueueFull;
    shared_->last_reason = deliveryReason(full);
    shared_->failed.store(true);
    tellProgram(target_, full);
  } else {
    shared_->queue.emplace_back(target_, std::move(buffer_));
    if (!shared_->started) {
      shared_->started = true;
      std::thread(writerLoop, shared_).detach();
    }
    shared_->changed.notify_all();
  }
  buffer_.clear();
}

void PrinterPort::allowRetry() { shared_->failed.store(false); }

int PrinterPort::pending() const {
  const std::lock_guard<std::mutex> lock(shared_->lock);
  return static_cast<int>(shared_->queue.size()) + (shared_->busy ? 1 : 0);
}

std::string PrinterPort::finish(int grace_ms, bool take_collected) {
  if (finished_) return "";
  if (take_collected) {
    shared_->failed.store(false);  // the last printout goes out even after a failure
    flush();
  }
  finished_ = true;
  std::unique_lock<std::mutex> lock(shared_->lock);
  shared_->changed.wait_for(lock, std::chrono::milliseconds(grace_ms),
                            [&] { return shared_->queue.empty() && !shared_->busy; });
  const int dropped = static_cast<int>(shared_->queue.size()) + (shared_->busy ? 1 : 0);
  shared_->queue.clear();
  shared_->abandon.store(true);
  shared_->changed.notify_all();
  std::string lines;
  const std::string where = describePrinterTarget(target_);
  if (shared_->lost > 0)
    lines += "kurvana: the printer (" + where + ") lost " + printouts(shared_->lost) + ": " + shared_->last_reason + "\n";
  if (dropped > 0)
    lines += "kurvana: the printer (" + where + ") did not take " + printouts(dropped) + " in time; dropped\n";
  lock.unlock();
  // Commands still running have had their grace period: they end now, with what they started.
  endPrinterCommands(kPrinterTermWaitMs);
  return lines;
}
