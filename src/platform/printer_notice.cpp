// One pending notice behind a lock; the lock is held only to copy it.
#include "platform/printer_notice.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::optional<PrinterNotice> g_pending;

}  // namespace

// The newest target and reason win while the count carries on: two posts before a take give the
// second one's text with lost = 2.
void postPrinterNotice(const std::string& target, const std::string& reason) {
  const std::lock_guard<std::mutex> lock(g_lock);
  const int lost = g_pending ? g_pending->lost + 1 : 1;
  g_pending = PrinterNotice{target, reason, lost};
}

bool printerNoticePending() {
  const std::lock_guard<std::mutex> lock(g_lock);
  return g_pending.has_value();
}

std::optional<PrinterNotice> takePrinterNotice() {
  const std::lock_guard<std::mutex> lock(g_lock);
  std::optional<PrinterNotice> taken = std::move(g_pending);
  // A moved-from optional still holds a value, so without this reset the notice would stay
  // pending.
  g_pending.reset();
  return taken;
}

void resetPrinterNotice() {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_pending.reset();
}
