// Fuzz target: any byte stream from a terminal, cut into reads at points and times the input
// chooses, through the key decoder. It must end without a crash, an overrun or a stall: once the
// longest timeout has passed after the last read nothing is held back, and a key typed then
// arrives as itself.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/keys/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  std::vector<TermKey> keys;
  std::vector<TermReply> replies;
  uint64_t now_ms = 0;
  size_t at = 0;
  // Each read: one byte gives its length (1..64) and the pause before it (0, 340, 680 or 1020 ms:
  // within both timeouts, past the Esc timeout only, or past both), then that many bytes.
  while (at < size) {
    const uint8_t head = data[at++];
    const size_t length = std::min<size_t>(size - at, (head & 0x3F) + 1u);
    now_ms += static_cast<uint64_t>(head >> 6) * 340;
    decoder.expire(now_ms, keys, &replies);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), length), now_ms, keys, &replies);
    at += length;
    for (const TermReply& r : replies)
      if (r.body.size() > kMaxControlString + kMaxSequence) __builtin_trap();
    keys.clear();
    replies.clear();
  }
  now_ms += kStringTimeoutMs;
  decoder.expire(now_ms, keys, &replies);
  if (decoder.deadlineMs().has_value()) __builtin_trap();
  keys.clear();
  decoder.feed("q", now_ms + 1, keys, &replies);
  if (keys.size() != 1 || keys[0].word != 0x1071 || decoder.deadlineMs().has_value()) __builtin_trap();
  return 0;
}
