// The terminal key decoder: escape sequences, control bytes and UTF-8 to PC key words; control
// strings and reports to replies. The BIOS gives Alt priority over Ctrl and Ctrl over Shift when a
// key has several forms; we do the same.
#include "host/terminal/keys/key_decoder.h"

#include <algorithm>

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr char kBel = 0x07;
constexpr char kCan = 0x18;  // CAN and SUB cancel a control string
constexpr char kSub = 0x1A;
// The most parameter bytes a key's CSI sequence has (ESC [ 2 7 ; 5 ; 1 2 7 ~ of modifyOtherKeys
// has eight); a sequence with more is a reply, and waits for its rest as long as a control string.
constexpr std::size_t kLongestKeyParams = 8;

// A control byte that a terminal's parser carries out (and so drops) inside a sequence or control
// string without ending it: every C0 byte but ESC, which begins the next sequence, CAN and SUB,
// which cancel, and BEL, which ends a string; and DEL.
bool strayControl(uint8_t c) { return (c < 0x20 && c != 0x1B && c != 0x07 && c != 0x18 && c != 0x1A) || c == 0x7F; }

using Mods = PcModifiers;
using Named = PcNamedKey;

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta); meta counts as Alt.
Mods modsFromParam(int param) {
  Mods m;
  if (param < 2) return m;
  const int bits = param - 1;
  m.shift = (bits & 1) != 0;
  m.alt = (bits & 2) != 0 || (bits & 8) != 0;
  m.ctrl = (bits & 4) != 0;
  return m;
}

TermKey wordKey(uint16_t word) { return TermKey{word, false}; }

TermKey namedKey(Named key, Mods m) { return wordKey(namedKeyWord(key, m)); }

// Function key 1..12.
TermKey fKey(int n, Mods m) { return wordKey(functionKeyWord(n, m)); }

// The number keys of "ESC [ n ~" (and rxvt's "n ^", "n $", "n @"). The Linux console and rxvt send
// Shift-F3..F10 as 25..34; 23 and 24 are F11 and F12 as xterm sends them.
std::optional<TermKey> tildeKey(int n, Mods m) {
  switch (n) {
    case 1: case 7: return namedKey(Named::Home, m);
    case 2: return namedKey(Named::Ins, m);
    case 3: return namedKey(Named::Del, m);
    case 4: case 8: return namedKey(Named::End, m);
    case 5: return namedKey(Named::PgUp, m);
    case 6: return namedKey(Named::PgDn, m);
    case 11: case 12: case 13: case 14: case 15: return fKey(n - 10, m);
    case 17: case 18: case 19: case 20: case 21: return fKey(n - 11, m);
    case 23: return fKey(11, m);
    case 24: return fKey(12, m);
    default: break;
  }
  Mods shifted = m;
  shifted.shift = true;
  switch (n) {
    case 25: case 26: return fKey(n - 22, shifted);
    case 28: case 29: return fKey(n - 23, shifted);
    case 31: case 32: case 33: case 34: return fKey(n - 24, shifted);
    default: return std::nullopt;  // bracketed paste marks, modifyOtherKeys, ...: not keys we use
  }
}

// The final letters shared by CSI and SS3: cursor keys, Home/End and F1-F4.
std::optional<TermKey> letterKey(char final, Mods m) {
  switch (final) {
    case 'A': return namedKey(Named::Up, m);
    case 'B': return namedKey(Named::Down, m);
    case 'C': return namedKey(Named::Right, m);
    case 'D': return namedKey(Named::Left, m);
    case 'H': return namedKey(Named::Home, m);
    case 'F': return namedKey(Named::End, m);
    case 'P': return fKey(1, m);
    case 'Q': return fKey(2, m);
    case 'R': return fKey(3, m);
    case 'S': return fKey(4, m);
    default: return std::nullopt;
  }
}

// ESC O x: application cursor keys, F1-F4, rxvt's Ctrl-arrows and the keypad in application mode.
std::optional<TermKey> ss3Key(char final, Mods m) {
  if (auto key = letterKey(final, m)) return key;
  Mods ctrl = m;
  ctrl.ctrl = true;
  switch (final) {
    case 'a': return namedKey(Named::Up, ctrl);
    case 'b': return namedKey(Named::Down, ctrl);
    case 'c': return namedKey(Named::Right, ctrl);
    case 'd': return namedKey(Named::Left, ctrl);
    case 'M': return wordKey(charKey(13));
    case 'j': return wordKey(charKey('*'));
    case 'k': return wordKey(charKey('+'));
    case 'l': return wordKey(charKey(','));
    case 'm': return wordKey(charKey('-'));
    case 'n': return wordKey(charKey('.'));
    case 'o': return wordKey(charKey('/'));
    case 'X': return wordKey(charKey('='));
    default: break;
  }
  if (final >= 'p' && final <= 'y') return wordKey(charKey(static_cast<uint8_t>('0' + (final - 'p'))));
  return std::nullopt;
}

// Parameters of a CSI sequence: the first two numbers (missing ones are 0).
struct CsiParams {
  int first = 0;
  int second = 0;
  int count = 0;                // how many numbers (an empty list counts as one)
  bool private_marker = false;  // '<', '=', '>' or '?': replies and mouse reports, never keys
};

CsiParams parseParams(std::string_view p) {
  CsiParams out;
  int index = 0;
  out.count = 1 + static_cast<int>(std::count_if(p.begin(), p.end(), [](char c) { return c == ';' || c == ':'; }));
  for (const char c : p) {
    if (c >= '0' && c <= '9') {
      int& v = index == 0 ? out.first : out.second;
      if (index <= 1 && v < 10000) v = v * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      ++index;
    } else {
      out.private_marker = true;
    }
  }
  return out;
}

// `alt`: the sequence came after an extra ESC, the other way terminals send Alt.
std::optional<TermKey> csiKey(std::string_view params, char final, bool alt) {
  const CsiParams p = parseParams(params);
  if (p.private_marker) return std::nullopt;
  // A cursor position report (row ; column R) looks like F3 with a modifier when it is on row 1
  // and column 2 to 16; any other row or column is no key.
  if (final == 'R' && p.count == 2 && (p.first > 1 || p.second > 16)) return std::nullopt;
  if (p.count > 2) return std::nullopt;  // window size reports and other replies: keys have two at most
  Mods m = modsFromParam(p.second);
  m.alt = m.alt || alt;
  switch (final) {
    case '~': return tildeKey(p.first, m);
    case '^': case '$': case '@': {  // rxvt: Ctrl, Shift, Ctrl-Shift
      m.ctrl = final != '$';
      m.shift = final != '^';
      return tildeKey(p.first, m);
    }
    case 'Z': return wordKey(scanKey(kScanShiftTab));
    case 'a': case 'b': case 'c': case 'd': {  // rxvt Shift-arrows, which have no parameters
      if (!params.empty()) return std::nullopt;
      constexpr Named kArrows[] = {Named::Up, Named::Down, Named::Right, Named::Left};
      return namedKey(kArrows[final - 'a'], Mods{});
    }
    default: return letterKey(final, m);
  }
}

// Alt with a character key: letters give their scan code, the digit row 78h..83h.
std::optional<TermKey> altKey(char c) {
  if (letterScanCode(c) != 0) return wordKey(altLetterKey(c));
  if (const uint16_t word = altTopRowKey(c); word != 0) return wordKey(word);
  return std::nullopt;
}

// A control byte as the PC key that types it.
std::optional<TermKey> controlKey(uint8_t b) {
  switch (b) {
    case 0x03: return TermKey{0, true};
    case 0x08: case 0x7F: return wordKey(charKey(8));  // Backspace, whichever byte the terminal sends
    case 0x0A: case 0x0D: return wordKey(charKey(13));
    case 0x00: return std::nullopt;  // Ctrl-Space: no PC key worth having
    case 0x1C: return wordKey(0x2B1C);  // Ctrl-\ .
    case 0x1D: return wordKey(0x1B1D);  // Ctrl-]
    case 0x1E: return wordKey(0x071E);  // Ctrl-^
    case 0x1F: return wordKey(0x0C1F);  // Ctrl-_
    default: return wordKey(charKey(b));  // Tab, Ctrl-letters
  }
}

KeyStep step(std::size_t consumed, std::optional<TermKey> key) {
  KeyStep st;
  st.consumed = consumed;
  st.key = key;
  return st;
}

KeyStep mouseStep(std::size_t consumed, std::optional<TermMouse> mouse) {
  KeyStep st;
  st.consumed = consumed;
  st.mouse = mouse;
  return st;
}

KeyStep replyStep(std::size_t consumed, ReplyKind kind, std::string_view body) {
  KeyStep st;
  st.consumed = consumed;
  st.reply = TermReply{kind, std::string(body)};
  return st;
}

KeyStep waitFor(bool in_string) {
  KeyStep st;
  st.in_string = in_string;
  return st;
}

// The first `consumed` bytes begin a CSI or SS3 sequence longer than kMaxSequence: dropped, and
// the decoder skips the rest up to its final byte.
KeyStep sequenceGoesOn(std::size_t consumed) {
  KeyStep st = step(consumed, std::nullopt);
  st.sequence_goes_on = true;
  return st;
}

// The control string that follows its introducer ESC ] / P / _ / ^ / X.
std::optional<ReplyKind> stringKind(char c) {
  switch (c) {
    case ']': return ReplyKind::Osc;
    case 'P': return ReplyKind::Dcs;
    case '_': return ReplyKind::Apc;
    case '^': return ReplyKind::Pm;
    case 'X': return ReplyKind::Sos;
    default: return std::nullopt;
  }
}

// The body of a control string from `start` up to its BEL or ST (ESC \), stray control bytes
// left out. An Esc that starts anything else cuts the string off there; CAN or SUB cancel it.
KeyStep controlString(std::string_view s, std::size_t start, ReplyKind kind, bool timed_out) {
  std::string body;
  for (std::size_t i = start; i < s.size(); ++i) {
    if (i - start >= kMaxControlString) {
      KeyStep st = step(i, std::nullopt);
      st.string_goes_on = true;
      return st;
    }
    const char c = s[i];
    if (c == kBel) return replyStep(i + 1, kind, body);
    if (c == kCan || c == kSub) return step(i + 1, std::nullopt);
    if (c != kEsc) {
      if (!strayControl(static_cast<uint8_t>(c))) body += c;
      continue;
    }
    if (i + 1 == s.size()) break;  // the ST may be on its way
    if (s[i + 1] == '\\') return replyStep(i + 2, kind, body);
    return step(i, std::nullopt);
  }
  return timed_out ? step(s.size(), std::nullopt) : waitFor(true);
}

}  // namespace

KeyStep decodeKeyStep(std::string_view s, bool timed_out) {
  if (s.empty()) return step(0, std::nullopt);
  const auto b = static_cast<uint8_t>(s[0]);
  if (b != kEsc) {
    if (b < 0x20 || b == 0x7F) return step(1, controlKey(b));
    if (b < 0x80) return step(1, wordKey(charKey(b)));
    const cp865::Utf8Step u = cp865::decodeUtf8(s);
    if (u.invalid) return step(1, std::nullopt);
    if (u.length == 0) return timed_out ? step(s.size(), std::nullopt) : step(0, std::nullopt);
    // Only the code page's own letters and signs; a picture character such as U+263A must not
    // turn into the control byte it shares a code with.
    const auto byte = cp865::fromUnicode(u.code_point);
    if (!byte || *byte < 0x80) return step(u.length, std::nullopt);
    return step(u.length, wordKey(*byte));
  }

  // Escape: a lone Esc, Alt with a key, or the start of a sequence. Stray control bytes between
  // the ESC and a sequence's introducer are dropped, as inside the sequence.
  if (s.size() >= 2 && strayControl(static_cast<uint8_t>(s[1]))) {
    std::size_t next = 1;
    while (next < s.size() && strayControl(static_cast<uint8_t>(s[next]))) ++next;
    if (next == s.size()) return timed_out ? step(1, wordKey(charKey(27))) : step(0, std::nullopt);
    if (s[next] == '[' || s[next] == 'O' || stringKind(s[next])) {
      const std::string joined = std::string(1, kEsc) + std::string(s.substr(next));
      KeyStep st = decodeKeyStep(joined, timed_out);
      if (st.consumed > 0) st.consumed += next - 1;
      return st;
    }
  }
  std::size_t lead = 1;
  bool alt = false;
  if (s.size() >= 2 && s[1] == kEsc) {
    // ESC ESC [ ... and ESC ESC O ...: some terminals send Alt with a cursor key this way.
    if (s.size() == 2) return timed_out ? step(1, wordKey(charKey(27))) : step(0, std::nullopt);
    if (s[2] != '[' && s[2] != 'O') return step(1, wordKey(charKey(27)));
    lead = 2;
    alt = true;
  }
  if (s.size() == lead) return timed_out ? step(1, wordKey(charKey(27))) : step(0, std::nullopt);
  const char kind = s[lead];
  if (kind == '[') {
    const std::size_t start = lead + 1;
    if (s.size() == start) {
      // "ESC [" and nothing more: Esc typed before '[', or a report cut after its introducer
      // (a mouse report among them), which waits as long as any reply.
      return timed_out ? step(1, wordKey(charKey(27))) : waitFor(true);
    }
    if (s[start] == '[') {  // Linux console F1-F5: ESC [ [ A..E
      if (s.size() == start + 1) return timed_out ? step(s.size(), std::nullopt) : step(0, std::nullopt);
      const char f = s[start + 1];
      if (f >= 'A' && f <= 'E') {
        Mods m;
        m.alt = alt;
        return step(start + 2, fKey(f - 'A' + 1, m));
      }
      return step(start + 2, std::nullopt);
    }
    if (s[start] == 'M') {  // an X10 mouse report: ESC [ M and three raw bytes
      if (s.size() < start + 4) return timed_out ? step(s.size(), std::nullopt) : waitFor(true);
      return mouseStep(start + 4, x10MouseReport(s.substr(start + 1, 3)));
    }
    std::string params;  // the parameter and intermediate bytes, strays left out
    std::size_t i = start;
    while (i < s.size()) {
      if (i > start + kMaxSequence) return sequenceGoesOn(i);
      const auto c = static_cast<uint8_t>(s[i]);
      if (c >= 0x30 && c <= 0x3F) {
        params += static_cast<char>(c);
        ++i;
        continue;
      }
      // '$' ends rxvt's Shift forms (ESC [ 2 $: one number, nothing else); anywhere else it is
      // an intermediate, as in the mode report ESC [ ? 2026 ; 2 $ y.
      const bool rxvt_shift = c == '$' && !params.empty() &&
                              params.find_first_not_of("0123456789") == std::string::npos;
      if (rxvt_shift || (c >= 0x40 && c <= 0x7E)) {
        const char final = static_cast<char>(c);
        if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm'))
          return mouseStep(i + 1, sgrMouseReport(std::string_view(params).substr(1), final));
        if (const auto key = csiKey(params, final, alt)) return step(i + 1, key);
        return replyStep(i + 1, ReplyKind::Csi, params + final);
      }
      if (c >= 0x20 && c <= 0x2F) {  // intermediates: part of sequences that are not keys
        params += static_cast<char>(c);
        ++i;
        continue;
      }
      if (c == kCan || c == kSub) return step(i + 1, std::nullopt);  // cancelled, as by a terminal
      // ESC: the sequence was cut off; what came before it goes, the ESC begins the next one.
      if (c == kEsc) return step(i, std::nullopt);
      ++i;  // a stray byte: dropped, the sequence goes on
    }
    if (timed_out) return step(s.size(), std::nullopt);
    // Unfinished: a reply (a private marker first, or longer than any key) waits as long as a
    // control string, so that a slow link cannot cut it into keys.
    const auto first = params.empty() ? uint8_t{0} : static_cast<uint8_t>(params[0]);
    return waitFor((first >= 0x3C && first <= 0x3F) || params.size() > kLongestKeyParams);
  }
  if (kind == 'O') {
    const std::size_t start = lead + 1;
    if (s.size() == start) {
      // "ESC O" alone is Alt-Shift-O.
      if (!timed_out) return step(0, std::nullopt);
      return alt ? step(1, wordKey(charKey(27))) : step(start, altKey('O'));
    }
    // Old xterm sends Ctrl-F1 as ESC O 5 P, older VTE as ESC O 1 ; 5 P: the last number is the
    // modifier. Digits and ';' are taken whole, so that none of them is left over as a typed key.
    std::size_t i = start;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
      if (i > start + kMaxSequence) return sequenceGoesOn(i);
      ++i;
    }
    if (i == s.size()) return timed_out ? step(s.size(), std::nullopt) : step(0, std::nullopt);
    const std::string_view params = s.substr(start, i - start);
    const std::size_t last = params.rfind(';');
    const std::string_view mod = last == std::string_view::npos ? params : params.substr(last + 1);
    int param = 0;
    for (const char c : mod)
      if (param < 100) param = param * 10 + (c - '0');
    Mods m = modsFromParam(param);
    m.alt = m.alt || alt;
    return step(i + 1, ss3Key(s[i], m));
  }
  if (kind == '\\') return step(lead + 1, std::nullopt);  // a stray ST: the end of a string cut off
  if (const auto string = stringKind(kind); string && !alt) {
    const std::size_t start = lead + 1;
    // ESC ] _ ^ begin nothing but a string: they wait as long as any reply for the rest.
    if (s.size() == start && !timed_out) return waitFor(kind != 'P' && kind != 'X');
    // ESC P and ESC X are also Alt-Shift-P and Alt-Shift-X; a string of theirs starts with a
    // parameter byte, as every reply does (ESC P 1 $ r, ESC P > |).
    const bool also_key = kind == 'P' || kind == 'X';
    const bool begun = s.size() > start && (!also_key || (s[start] >= 0x20 && s[start] <= 0x3F));
    if (begun) return controlString(s, start, *string, timed_out);
  }
  if (const auto key = altKey(kind)) return step(lead + 1, key);
  // Esc followed by something that is not Alt with a key: the Esc was typed on its own.
  return step(1, wordKey(charKey(27)));
}

void KeyDecoder::feed(std::string_view bytes, uint64_t now_ms, std::vector<TermKey>& keys,
                      std::vector<TermReply>* replies, std::vector<TermMouse>* mouse) {
  if (bytes.empty()) return;
  expire(now_ms, keys, replies, mouse);
  last_byte_ms_ = now_ms;
  pending_.append(bytes);
  decode(false, keys, replies, mouse);
}

std::optional<uint64_t> KeyDecoder::deadlineMs() const {
  // From the last byte, not the first: a reply that keeps coming, however slowly, is still whole.
  if (skipping_ != Skip::None) return last_byte_ms_ + kStringTimeoutMs;
  if (!pending_.empty())
    return last_byte_ms_ + (in_string_ || answers_outstanding_ ? kStringTimeoutMs : kEscTimeoutMs);
  return std::nullopt;
}

void KeyDecoder::expire(uint64_t now_ms, std::vector<TermKey>& keys, std::vector<TermReply>* replies,
                        std::vector<TermMouse>* mouse) {
  const auto deadline = deadlineMs();
  if (!deadline || now_ms < *deadline) return;
  decode(true, keys, replies, mouse);
}

void KeyDecoder::skipRest() {
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const auto c = static_cast<uint8_t>(pending_[i]);
    if (skipping_ == Skip::Sequence) {
      if (c >= 0x20 && c <= 0x3F) continue;                      // parameters and intermediates
      pending_.erase(0, c >= 0x40 && c <= 0x7E ? i + 1 : i);  // the final byte goes with it
      skipping_ = Skip::None;
      return;
    }
    if (c == kBel || c == kCan || c == kSub) {
      pending_.erase(0, i + 1);
      skipping_ = Skip::None;
      return;
    }
    if (c != kEsc) continue;
    if (i + 1 == pending_.size()) {
      pending_.erase(0, i);  // keep the Esc: it may begin the ST
      return;
    }
    pending_.erase(0, pending_[i + 1] == '\\' ? i + 2 : i);
    skipping_ = Skip::None;
    return;
  }
  pending_.clear();
}

void KeyDecoder::decode(bool timed_out, std::vector<TermKey>& keys, std::vector<TermReply>* replies,
                        std::vector<TermMouse>* mouse) {
  in_string_ = false;
  if (skipping_ != Skip::None) {
    skipRest();
    if (skipping_ != Skip::None && timed_out) {  // the end never came: what is held back is part of it
      skipping_ = Skip::None;
      pending_.clear();
    }
    if (skipping_ != Skip::None) return;
  }
  std::size_t used = 0;
  while (used < pending_.size()) {
    const KeyStep st = decodeKeyStep(std::string_view(pending_).substr(used), timed_out);
    if (st.consumed == 0) {
      in_string_ = st.in_string;
      break;
    }
    used += st.consumed;
    if (st.key) keys.push_back(*st.key);
    if (st.reply && replies != nullptr) replies->push_back(*st.reply);
    if (st.mouse && mouse != nullptr) mouse->push_back(*st.mouse);
    if (st.string_goes_on || st.sequence_goes_on) {
      pending_.erase(0, used);
      used = 0;
      skipping_ = st.string_goes_on ? Skip::String : Skip::Sequence;
      skipRest();
      if (skipping_ != Skip::None) break;
    }
  }
  if (used > 0) pending_.erase(0, used);
}
