// Pasted text in the page as typed keys, as a paste reaches the terminal host: each character the
// PC keyboard types as its code page 865 key word, line breaks as Return, the rest left out; and
// the keys the host holds beyond the BIOS queue's room, up to the same limit as the terminal host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "host/web/web_keys.h"

// The keys that type `utf8`: a line break (CR LF, CR or LF) is one Return, Tab is Tab, and each
// code page 865 character is its key; other control characters (Esc, Backspace, Ctrl-C among
// them), characters outside code page 865 and stray bytes type nothing. At most `limit` + 1
// words, enough for the caller to see that the text had more than `limit`.
std::vector<uint16_t> pastedKeyWords(std::string_view utf8, std::size_t limit);

// The keys typed or pasted that the BIOS queue has no room for yet, oldest first. Once it is
// full, everything after is dropped until the program has taken all that is held: a paste that
// is too long is cut in one place, with one bell, and never interleaved with later keys.
class HeldKeys {
 public:
  enum class Added { Kept, Dropped, FirstDropped };  // FirstDropped: ring the bell

  explicit HeldKeys(std::size_t capacity) : capacity_(capacity) {}
  Added add(WebKey key);
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  const WebKey& front() const { return keys_.front(); }
  void pop();

 private:
  std::size_t capacity_;
  std::deque<WebKey> keys_;
  bool overflowed_ = false;
};
