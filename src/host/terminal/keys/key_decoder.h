// Turns the bytes a real terminal sends (xterm, tmux/screen, the Linux console, rxvt forms, the
// keypad's application mode) into the BIOS key words a PC keyboard would give, and takes out whole
// every control string and report the terminal sends on its own or in reply to a query, so that
// none of their bytes arrives as a typed key. Pure: bytes and their arrival time in, key words and
// replies out, so it is tested as a table of byte sequences. Mouse reports come out as pointer
// events on terminal cells (mouse_report.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/keys/mouse_report.h"

// How long a lone Esc (or an unfinished key sequence) waits for the rest before it counts as
// typed, counted from the last byte that came.
inline constexpr uint64_t kEscTimeoutMs = 50;
// How long a reply that has begun waits for the rest, counted from its last byte: a control string
// (ESC ] 1 1 ; ...) up to its terminator, and a CSI sequence that no key sends (a private marker
// such as ESC [ ?, or more parameter bytes than any key has). Longer than the Esc timeout: a reply
// over a slow link comes in pieces, and its tail must not turn into keys (an OSC colour reply
// holds "aa", and A ends the program at the menu). While the host waits for answers to its queries
// every held-back prefix waits as long, a lone Esc among them: a reply may be cut right after its
// ESC.
inline constexpr uint64_t kStringTimeoutMs = 500;
// The longest control string body kept; the rest of a longer one is skipped up to its terminator.
inline constexpr std::size_t kMaxControlString = 4096;
// The longest parameter list (with intermediates) of a CSI or SS3 sequence kept. Replies of real
// terminals stay far below it (a VT420's device attributes take 35 bytes); the rest of a longer
// one is skipped up to its final byte, so that none of it arrives as keys.
inline constexpr std::size_t kMaxSequence = 256;

struct TermKey {
  uint16_t word = 0;        // BIOS key word: scan code high, character low
  bool ctrl_break = false;  // Ctrl-C: the PC's Ctrl-Break, not a key word
  bool operator==(const TermKey&) const = default;
};

// What the terminal sent that is not a key: the replies to the host's queries (the cursor style,
// device attributes, graphics support) and reports nobody asked for.
enum class ReplyKind : uint8_t {
  Csi,  // ESC [ ... final: device attributes, cursor position, window size, mode reports, mouse, focus
  Osc,  // ESC ] ... ST or BEL: colours, titles
  Dcs,  // ESC P ... ST: status strings (DECRQSS), terminal capabilities, version
  Apc,  // ESC _ ... ST: graphics protocol answers
  Pm,   // ESC ^ ... ST
  Sos,  // ESC X ... ST
};

struct TermReply {
  ReplyKind kind = ReplyKind::Csi;
  std::string body;  // between introducer and terminator; for CSI the parameters and the final byte
  bool operator==(const TermReply&) const = default;
};

// One step over the start of `bytes`. `consumed` 0 means the bytes may be the start of a longer
// sequence: wait for more. A step may consume bytes and give no key (a sequence we do not use).
struct KeyStep {
  std::size_t consumed = 0;
  std::optional<TermKey> key;
  std::optional<TermReply> reply;
  std::optional<TermMouse> mouse;
  bool in_string = false;       // consumed 0: waiting inside a reply (the longer timeout)
  bool string_goes_on = false;    // the bytes consumed began a control string too long to keep
  bool sequence_goes_on = false;  // the bytes consumed began a CSI or SS3 sequence too long to keep
};
// `timed_out`: no more bytes are coming for this sequence, so a prefix such as a lone Esc is taken
// as it stands. A control byte (other than ESC, BEL, CAN and SUB) or a byte above 7Eh inside a
// sequence or control string is dropped and the sequence goes on, as a terminal's own parser does:
// a NUL a link put into a reply must not end it and leave its tail to be typed.
KeyStep decodeKeyStep(std::string_view bytes, bool timed_out);

class KeyDecoder {
 public:
  // Bytes read at `now_ms`; every complete key is appended to `keys`, every complete reply to
  // `replies` and every mouse report to `mouse` (each dropped when null).
  void feed(std::string_view bytes, uint64_t now_ms, std::vector<TermKey>& keys,
            std::vector<TermReply>* replies = nullptr, std::vector<TermMouse>* mouse = nullptr);
  // When the bytes held back (a lone Esc, half a sequence) must be resolved; nullopt: none held.
  std::optional<uint64_t> deadlineMs() const;
  // Resolves held-back bytes whose time is up at `now_ms`.
  void expire(uint64_t now_ms, std::vector<TermKey>& keys, std::vector<TermReply>* replies = nullptr,
              std::vector<TermMouse>* mouse = nullptr);
  // The host has queries out whose answers have not all come: whatever is held back waits the
  // reply timeout, a lone Esc too. Cleared, a lone Esc is the key after the short timeout again.
  void setAnswersOutstanding(bool outstanding) { answers_outstanding_ = outstanding; }
  bool answersOutstanding() const { return answers_outstanding_; }

 private:
  void decode(bool timed_out, std::vector<TermKey>& keys, std::vector<TermReply>* replies,
              std::vector<TermMouse>* mouse);
  // While the rest of an over-long control string or sequence comes in: drops bytes up to its
  // end. Clears skipping_ once the end has been dropped too.
  void skipRest();
  enum class Skip : uint8_t {
    None,
    String,    // up to BEL, ST, CAN or SUB
    Sequence,  // up to the final byte (40h..7Eh); a byte no sequence holds ends it and is kept
  };
  std::string pending_;
  uint64_t last_byte_ms_ = 0;  // arrival of the latest bytes: the timeouts count from it
  bool in_string_ = false;     // the held-back bytes are an unfinished reply
  bool answers_outstanding_ = false;
  Skip skipping_ = Skip::None;  // inside an over-long string or sequence, dropping up to its end
};
