// The keys a host has read that the BIOS keyboard queue has no room for yet, shared by the
// terminal and the web host: what lets a paste of thousands of keys through the 64-key queue.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/keyboard_bios.h"

// Oldest first, up to `capacity`. Once full, everything after is dropped until the program has
// taken all that is held: a paste that is too long is cut in one place, with one bell, and never
// interleaved with later keys. Key has a BIOS key `word` and a `ctrl_break` flag.
template <class Key>
class HeldKeys {
 public:
  enum class Added { Kept, Dropped, FirstDropped };  // FirstDropped: ring the bell

  explicit HeldKeys(std::size_t capacity = kHostKeyQueueCapacity) : capacity_(capacity) {}

  Added add(const Key& key) {
    if (overflowed_) return Added::Dropped;
    if (keys_.size() >= capacity_) {
      overflowed_ = true;
      return Added::FirstDropped;
    }
    keys_.push_back(key);
    return Added::Kept;
  }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  const Key& front() const { return keys_.front(); }
  void pop() {
    keys_.pop_front();
    if (keys_.empty()) overflowed_ = false;
  }

  // Hands the held keys to the BIOS queue while it has room.
  void handOver() {
    while (!empty() && keyQueueLength() < kKeyQueueCapacity) {
      if (front().ctrl_break)
        pushCtrlBreak();
      else
        pushKeyWord(front().word);
      pop();
    }
  }

 private:
  std::size_t capacity_;
  std::deque<Key> keys_;
  bool overflowed_ = false;
};
