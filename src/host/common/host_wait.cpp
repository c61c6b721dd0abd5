// The idle and delay loops every host runs over its HostWaits steps.
#include "host/common/host_wait.h"

#include "platform/keyboard_bios.h"
#include "platform/pointer_bios.h"

void runIdle(HostWaits& host) {
  host.prepareWait(WaitKind::Idle);
  // The program calls in before it looks at the queue: with keys typed ahead it must not wait.
  if (keyQueueLength() > 0) {
    host.keepUp();
    return;
  }
  host.show();
  host.keyWaitBegins();
  host.waitForInput(host.timeoutMs(UINT64_MAX));
  host.waitEnded();
}

void runDelay(HostWaits& host, uint32_t delay_ms) {
  host.prepareWait(WaitKind::Delay);
  if (keyQueueLength() > 0) {  // typed-ahead keys are not held up by pauses
    host.keepUp();
    return;
  }
  host.show();
  const uint64_t end_ms = host.nowMs() + delay_ms;
  const uint32_t pointer_mark = pointerArrivals();
  if (delay_ms == 0) host.waitForInput(0);
  while (host.nowMs() < end_ms) {
    const bool look_again = host.waitForInput(host.timeoutMs(end_ms));
    host.show();
    if (look_again || keyQueueLength() > 0 || pointerArrivals() != pointer_mark) break;
  }
  host.waitEnded();
}
