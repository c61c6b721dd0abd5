// The waits every host shares, on a host of the test's own whose clock moves only when it
// blocks: which input ends a pause, what an idle call blocks on, and what is shown meanwhile.
#include "host/common/host_wait.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard_bios.h"
#include "platform/pc_keys.h"
#include "platform/pointer_bios.h"

namespace {

enum class Arrival { Key, Pointer, Move, Wake };

struct Timed {
  uint64_t at_ms;
  Arrival what;
};

// Blinks every 250 ms when `blinks`; delivers each scripted arrival once its time has come.
class ScriptedHost final : public HostWaits {
 public:
  ScriptedHost(std::vector<Timed> script, bool blinks) : script_(std::move(script)), blinks_(blinks) {}

  uint64_t nowMs() override { return clock_ms; }
  void prepareWait(WaitKind kind) override { prepared.push_back(kind); }
  void show() override { ++shown; }
  int timeoutMs(uint64_t limit_ms) override {
    uint64_t due = limit_ms;
    if (blinks_) due = std::min(due, (clock_ms / 250 + 1) * 250);
    if (due == UINT64_MAX) return -1;
    return due <= clock_ms ? 0 : static_cast<int>(due - clock_ms);
  }
  bool waitForInput(int timeout_ms) override {
    waits.push_back(timeout_ms);
    const uint64_t until = timeout_ms < 0 ? UINT64_MAX : clock_ms + static_cast<uint64_t>(timeout_ms);
    if (next_ < script_.size() && script_[next_].at_ms <= until) {
      clock_ms = std::max(clock_ms, script_[next_].at_ms);
      return deliver(script_[next_++].what);
    }
    if (until == UINT64_MAX) {
      blocked_for_ever = true;  // a real host would sleep here until input; the test ends the wait
      return false;
    }
    clock_ms = until;
    return false;
  }
  void keyWaitBegins() override { ++key_waits; }
  void waitEnded() override { ++ended; }

  uint64_t clock_ms = 0;
  std::vector<WaitKind> prepared;
  std::vector<int> waits;  // the timeouts waitForInput was given
  int shown = 0;
  int key_waits = 0;
  int ended = 0;
  bool blocked_for_ever = false;

 private:
  bool deliver(Arrival what) {
    switch (what) {
      case Arrival::Key: pushKeyWord(0x011B); return false;
      case Arrival::Pointer: pushPointerAt(PointerAction::Press, PointerButton::Left, 0.5, 0.5); return false;
      case Arrival::Move: pushPointerAt(PointerAction::Move, PointerButton::None, 0.5, 0.5); return false;
      case Arrival::Wake: return true;
    }
    return false;
  }

  std::vector<Timed> script_;
  std::size_t next_ = 0;
  bool blinks_;
};

}  // namespace

// A pause ends as soon as a key, a pointer event or a wake() comes, and the screen is shown once
// more; with nothing coming it lasts its time, woken at each blink phase to show it.
TEST(HostWait, DelayEndsOnAKeyAPointerEventOrAWake) {
  struct Case {
    const char* id;
    std::vector<Timed> script;
    uint64_t ends_at_ms;
    std::vector<int> waits;
  };
  const Case cases[] = {
      {"a key at 300 ms", {{300, Arrival::Key}}, 300, {250, 250}},
      {"a click at 300 ms", {{300, Arrival::Pointer}}, 300, {250, 250}},
      {"a drag's move at 300 ms", {{300, Arrival::Move}}, 300, {250, 250}},
      {"a wake at 600 ms", {{600, Arrival::Wake}}, 600, {250, 250, 250}},
      {"nothing: the whole second, blink by blink", {}, 1000, {250, 250, 250, 250}},
      {"a key after the pause: not waited for", {{1500, Arrival::Key}}, 1000, {250, 250, 250, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    clearKeyQueue();
    clearPointerQueue();
    ScriptedHost host(c.script, true);
    runDelay(host, 1000);
    EXPECT_EQ(host.clock_ms, c.ends_at_ms);
    EXPECT_EQ(host.waits, c.waits);
    EXPECT_EQ(host.shown, 1 + static_cast<int>(c.waits.size()));
    EXPECT_EQ(host.prepared, std::vector<WaitKind>{WaitKind::Delay});
    EXPECT_EQ(host.ended, 1);
  }
}

// A pointer event that a screen left unread shortens no later pause (it would make the graph
// screen's blink race); one that arrives during the pause ends it.
TEST(HostWait, AnUnreadPointerEventHoldsUpNoPause) {
  ScriptedHost host({{1700, Arrival::Pointer}}, false);
  ASSERT_TRUE(pushPointerAt(PointerAction::Press, PointerButton::Left, 0.1, 0.1));
  runDelay(host, 1000);
  EXPECT_EQ(host.clock_ms, 1000u);
  EXPECT_EQ(host.waits, (std::vector<int>{1000}));
  runDelay(host, 1000);
  EXPECT_EQ(host.clock_ms, 1700u) << "the second click ends the second pause";
  EXPECT_EQ(pointerQueueLength(), 2);
}

// With a key typed ahead, neither a pause nor an idle call waits: the host keeps up (shows and
// takes what arrived, without blocking), and a pause of 0 still takes what arrived.
TEST(HostWait, TypedAheadKeysAreNotHeldUp) {
  ScriptedHost host({}, true);
  pushKeyWord(charKey('a'));
  runDelay(host, 1000);
  runIdle(host);
  EXPECT_EQ(host.clock_ms, 0u);
  EXPECT_EQ(host.waits, (std::vector<int>{0, 0}));
  EXPECT_EQ(host.key_waits, 0);
  clearKeyQueue();
  runDelay(host, 0);
  EXPECT_EQ(host.clock_ms, 0u);
  EXPECT_EQ(host.waits, (std::vector<int>{0, 0, 0}));
}

// An idle call shows the screen and blocks: until the next blink phase while something blinks,
// else without a limit; a pointer event waiting unread does not keep it from blocking.
TEST(HostWait, IdleBlocksUntilInputOrTheNextBlink) {
  {
    ScriptedHost host({}, true);
    host.clock_ms = 100;
    runIdle(host);
    EXPECT_EQ(host.waits, (std::vector<int>{150}));
    EXPECT_EQ(host.prepared, std::vector<WaitKind>{WaitKind::Idle});
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(host.key_waits, 1);
    EXPECT_EQ(host.ended, 1);
  }
  {
    ScriptedHost host({}, false);
    ASSERT_TRUE(pushPointerAt(PointerAction::Press, PointerButton::Left, 0.1, 0.1));
    runIdle(host);
    EXPECT_EQ(host.waits, (std::vector<int>{-1}));
    EXPECT_TRUE(host.blocked_for_ever);
  }
  {
    ScriptedHost host({{5000, Arrival::Key}}, false);
    runIdle(host);
    EXPECT_EQ(host.clock_ms, 5000u);
    EXPECT_EQ(keyQueueLength(), 1);
  }
}
