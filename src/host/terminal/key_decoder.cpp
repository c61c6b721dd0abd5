// The terminal key decoder: escape sequences, control bytes and UTF-8 to PC key words. The BIOS
// gives Alt priority over Ctrl and Ctrl over Shift when a key has several forms; we do the same.
#include "host/terminal/key_decoder.h"

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace {

constexpr char kEsc = 0x1B;
// A CSI sequence longer than this is noise; it is dropped so that input cannot stall.
constexpr std::size_t kMaxSequence = 32;

struct Mods {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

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

// ORDER NAMED
enum class Named : uint8_t { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

// ORDER NAMED: rows follow the enumerators. Shift does not change these keys' words.
//                               plain  ctrl  alt
constexpr uint8_t kNamedScan[][3] = {
    /* Home  */ {0x47, 0x77, 0x97},
    /* Up    */ {0x48, 0x8D, 0x98},
    /* PgUp  */ {0x49, 0x84, 0x99},
    /* Left  */ {0x4B, 0x73, 0x9B},
    /* Right */ {0x4D, 0x74, 0x9D},
    /* End   */ {0x4F, 0x75, 0x9F},
    /* Down  */ {0x50, 0x91, 0xA0},
    /* PgDn  */ {0x51, 0x76, 0xA1},
    /* Ins   */ {0x52, 0x92, 0xA2},
    /* Del   */ {0x53, 0x93, 0xA3},
};

TermKey wordKey(uint16_t word) { return TermKey{word, false}; }

TermKey namedKey(Named key, Mods m) {
  const uint8_t* row = kNamedScan[static_cast<int>(key)];
  return wordKey(scanKey(m.alt ? row[2] : m.ctrl ? row[1] : row[0]));
}

// Function key 1..12.
TermKey fKey(int n, Mods m) {
  if (n >= 11) {
    const int i = n - 11;
    const uint8_t scan = m.alt ? 0x8B : m.ctrl ? 0x89 : m.shift ? 0x87 : kScanF11;
    return wordKey(scanKey(static_cast<uint8_t>(scan + i)));
  }
  const uint8_t base = m.alt ? kScanAltF1 : m.ctrl ? kScanCtrlF1 : m.shift ? kScanShiftF1 : kScanF1;
  return wordKey(scanKey(static_cast<uint8_t>(base + n - 1)));
}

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
  bool private_marker = false;  // '<', '=', '>' or '?': replies and mouse reports, never keys
};

CsiParams parseParams(std::string_view p) {
  CsiParams out;
  int index = 0;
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
    case 'a': return namedKey(Named::Up, Mods{});  // rxvt Shift-arrows
    case 'b': return namedKey(Named::Down, Mods{});
    case 'c': return namedKey(Named::Right, Mods{});
    case 'd': return namedKey(Named::Left, Mods{});
    default: return letterKey(final, m);
  }
}

// Alt with a character key: letters give their scan code, the digit row 78h..83h.
std::optional<TermKey> altKey(char c) {
  if (letterScanCode(c) != 0) return wordKey(altLetterKey(c));
  if (c >= '1' && c <= '9') return wordKey(scanKey(static_cast<uint8_t>(0x78 + (c - '1'))));
  if (c == '0') return wordKey(scanKey(0x81));
  if (c == '-') return wordKey(scanKey(0x82));
  if (c == '=') return wordKey(scanKey(0x83));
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

KeyStep step(std::size_t consumed, std::optional<TermKey> key) { return KeyStep{consumed, key}; }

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

  // Escape: a lone Esc, Alt with a key, or the start of a sequence.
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
      // "ESC [" and nothing more: Esc typed before '['.
      return timed_out ? step(1, wordKey(charKey(27))) : step(0, std::nullopt);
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
    std::size_t i = start;
    while (i < s.size() && i < start + kMaxSequence) {
      const auto c = static_cast<uint8_t>(s[i]);
      if (c >= 0x30 && c <= 0x3F) {
        ++i;
        continue;
      }
      if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
        return step(i + 1, csiKey(s.substr(start, i - start), static_cast<char>(c), alt));
      }
      if (c >= 0x20 && c <= 0x2F) {  // intermediates: part of sequences that are not keys
        ++i;
        continue;
      }
      // A byte that cannot belong to a sequence: drop what came before it, keep the byte.
      return step(i, std::nullopt);
    }
    if (i >= start + kMaxSequence) return step(i, std::nullopt);
    return timed_out ? step(s.size(), std::nullopt) : step(0, std::nullopt);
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
    while (i < s.size() && i < start + kMaxSequence && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= start + kMaxSequence) return step(i, std::nullopt);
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
  if (const auto key = altKey(kind)) return step(lead + 1, key);
  // Esc followed by something that is not Alt with a key: the Esc was typed on its own.
  return step(1, wordKey(charKey(27)));
}

void KeyDecoder::feed(std::string_view bytes, uint64_t now_ms, std::vector<TermKey>& keys) {
  if (bytes.empty()) return;
  expire(now_ms, keys);
  if (pending_.empty()) pending_since_ms_ = now_ms;
  pending_.append(bytes);
  decode(false, now_ms, keys);
}

std::optional<uint64_t> KeyDecoder::deadlineMs() const {
  if (pending_.empty()) return std::nullopt;
  return pending_since_ms_ + kEscTimeoutMs;
}

void KeyDecoder::expire(uint64_t now_ms, std::vector<TermKey>& keys) {
  if (pending_.empty() || now_ms < pending_since_ms_ + kEscTimeoutMs) return;
  decode(true, now_ms, keys);
}

void KeyDecoder::decode(bool timed_out, uint64_t now_ms, std::vector<TermKey>& keys) {
  std::size_t used = 0;
  while (used < pending_.size()) {
    const KeyStep st = decodeKeyStep(std::string_view(pending_).substr(used), timed_out);
    if (st.consumed == 0) break;
    used += st.consumed;
    if (st.key) keys.push_back(*st.key);
  }
  if (used == 0) return;
  pending_.erase(0, used);
  // What is left arrived with the latest bytes.
  if (!pending_.empty()) pending_since_ms_ = now_ms;
}
