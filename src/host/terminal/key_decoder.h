// Turns the bytes a real terminal sends (xterm, tmux/screen, the Linux console, rxvt forms, the
// keypad's application mode) into the BIOS key words a PC keyboard would give. Pure: bytes and
// their arrival time in, key words out, so it is tested as a table of byte sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How long a lone Esc (or an unfinished sequence) waits for the rest before it counts as typed.
inline constexpr uint64_t kEscTimeoutMs = 50;

struct TermKey {
  uint16_t word = 0;        // BIOS key word: scan code high, character low
  bool ctrl_break = false;  // Ctrl-C: the PC's Ctrl-Break, not a key word
  bool operator==(const TermKey&) const = default;
};

// One step over the start of `bytes`. `consumed` 0 means the bytes may be the start of a longer
// sequence: wait for more. A step may consume bytes and give no key (a sequence we do not use).
struct KeyStep {
  std::size_t consumed = 0;
  std::optional<TermKey> key;
};
// `timed_out`: no more bytes are coming for this sequence, so a prefix such as a lone Esc is taken
// as it stands.
KeyStep decodeKeyStep(std::string_view bytes, bool timed_out);

class KeyDecoder {
 public:
  // Bytes read at `now_ms`; every complete key is appended to `keys`.
  void feed(std::string_view bytes, uint64_t now_ms, std::vector<TermKey>& keys);
  // When the bytes held back (a lone Esc, half a sequence) must be resolved; nullopt: none held.
  std::optional<uint64_t> deadlineMs() const;
  // Resolves held-back bytes whose time is up at `now_ms`.
  void expire(uint64_t now_ms, std::vector<TermKey>& keys);

 private:
  void decode(bool timed_out, uint64_t now_ms, std::vector<TermKey>& keys);
  std::string pending_;
  uint64_t pending_since_ms_ = 0;  // arrival of the first held-back byte
};
