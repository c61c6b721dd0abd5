// Browser key presses to PC key words: the browser's key names and codes named as PC keys, whose
// words the shared rules of pc_keys.h give.
#include "host/web/web_keys.h"

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace {

using Named = PcNamedKey;

WebKey word(uint16_t w) { return WebKey{w, false}; }

struct NamedCode {
  std::string_view code;
  Named key;
};

// ORDER NAMED: the cursor and editing block, then the keypad keys that are these with Num Lock off.
constexpr NamedCode kEditingBlock[] = {
    {"Home", Named::Home}, {"ArrowUp", Named::Up},       {"PageUp", Named::PgUp}, {"ArrowLeft", Named::Left},
    {"ArrowRight", Named::Right}, {"End", Named::End}, {"ArrowDown", Named::Down}, {"PageDown", Named::PgDn},
    {"Insert", Named::Ins}, {"Delete", Named::Del},
};
constexpr NamedCode kKeypad[] = {
    {"Numpad7", Named::Home}, {"Numpad8", Named::Up},   {"Numpad9", Named::PgUp}, {"Numpad4", Named::Left},
    {"Numpad6", Named::Right}, {"Numpad1", Named::End}, {"Numpad2", Named::Down}, {"Numpad3", Named::PgDn},
    {"Numpad0", Named::Ins},   {"NumpadDecimal", Named::Del},
};

std::optional<Named> namedOf(std::string_view code, std::string_view key) {
  for (const NamedCode& n : kEditingBlock)
    if (code == n.code) return n.key;
  // With Num Lock off the keypad's `key` is the key's name ("Home" rather than "7"); the browser's
  // Num Lock state itself is not reliable on every system.
  const bool keypad_moves = key.size() > 1 && key != "Unidentified";
  if (!keypad_moves) return std::nullopt;
  for (const NamedCode& n : kKeypad)
    if (code == n.code) return n.key;
  return std::nullopt;
}

// "F1" .. "F12" as 1 .. 12, else 0.
int functionKeyNumber(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int n = 0;
  for (const char c : code.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 12 ? n : 0;
}

// The letter a..z the press means with Ctrl or Alt: the layout's (so Ctrl-Y is the key that types
// y, whatever the layout), else the key's place on a US keyboard ("KeyY"), for layouts whose
// letters are not Latin.
char letterOf(std::string_view code, std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  return 0;
}

// "Digit1" .. "Digit0", "Minus", "Equal": the top-row character, else 0.
char topRowOf(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return 0;
}

// The code page 865 character `key` types: `key` holds exactly one (names such as "Shift" or
// "Dead" are longer than one character), and one the PC types as a character key.
std::optional<uint8_t> typedCharacter(std::string_view key) {
  const cp865::Utf8Step step = cp865::decodeUtf8(key);
  if (step.invalid || step.length == 0 || step.length != key.size()) return std::nullopt;
  const auto byte = cp865::fromUnicode(step.code_point);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return byte;
}

}  // namespace

std::optional<WebKey> webKeyWord(std::string_view code, std::string_view key, WebModifiers mods) {
  // AltGr types characters; on some systems the browser reports it as Ctrl and Alt as well.
  const bool alt_graph = mods.alt_graph;
  PcModifiers m;
  m.shift = mods.shift;
  m.ctrl = mods.ctrl && !alt_graph;
  m.alt = mods.alt && !alt_graph;

  if (const int n = functionKeyNumber(code)) return word(functionKeyWord(n, m));
  if (const auto named = namedOf(code, key)) return word(namedKeyWord(*named, m));

  if (code == "Escape") return word(controlKeyWord(PcControlKey::Esc, m));
  if (code == "Enter" || code == "NumpadEnter") return word(controlKeyWord(PcControlKey::Return, m));
  if (code == "Backspace") return word(controlKeyWord(PcControlKey::Backspace, m));
  if (code == "Tab") return word(controlKeyWord(PcControlKey::Tab, m));
  if (code == "Pause" || code == "ScrollLock") return breakKeyPress(m);

  // Option on a Mac types characters as AltGr does elsewhere (Option-a "å", Option-o "ø",
  // Option-' "æ"): with Alt, a `key` beyond ASCII is that character when the code page has it,
  // and nothing when not (Option-2's "™"), except on the letter keys, where it is the letter of a
  // non-Latin layout (Alt-X by the key's place, as below). Where Alt leaves `key` as the plain
  // key's (Windows, Linux), the Alt-letters stay as they were. Option-e and the like start an
  // accent for the next key: the browser's.
  if (m.alt && !m.ctrl) {
    if (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80) {
      if (const auto typed = typedCharacter(key)) return word(charKey(*typed));
      if (!code.starts_with("Key")) return std::nullopt;
    }
    if (key == "Dead") return std::nullopt;
  }

  if (m.ctrl || m.alt) {
    if (const char letter = letterOf(code, key)) {
      if (letter == 'v' && !m.alt) return std::nullopt;  // the browser's paste: the text comes as a paste event
      return letterChordPress(letter, m);
    }
    if (m.alt) {
      if (const char c = topRowOf(code)) return word(altTopRowKey(c));
    }
    return std::nullopt;
  }

  if (const auto typed = typedCharacter(key)) return word(charKey(*typed));
  return std::nullopt;
}
