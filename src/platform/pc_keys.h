// BIOS key words of the PC keyboard (scan code high byte, character low byte), for hosts that turn
// real input into PC keys and for key scripts in tests. The rules of which key with which
// modifiers gives which word live here once; each host only names the key its own event means.
#pragma once

#include <cstdint>
#include <optional>

// Scan codes of keys without a character (the key code the program sees is minus these).
inline constexpr uint8_t kScanF1 = 0x3B;        // F1..F10: 3Bh..44h
inline constexpr uint8_t kScanShiftF1 = 0x54;   // Shift-F1..F10: 54h..5Dh
inline constexpr uint8_t kScanCtrlF1 = 0x5E;    // Ctrl-F1..F10: 5Eh..67h
inline constexpr uint8_t kScanAltF1 = 0x68;     // Alt-F1..F10: 68h..71h
inline constexpr uint8_t kScanF11 = 0x85;
inline constexpr uint8_t kScanF12 = 0x86;
inline constexpr uint8_t kScanHome = 0x47;
inline constexpr uint8_t kScanUp = 0x48;
inline constexpr uint8_t kScanPgUp = 0x49;
inline constexpr uint8_t kScanLeft = 0x4B;
inline constexpr uint8_t kScanRight = 0x4D;
inline constexpr uint8_t kScanEnd = 0x4F;
inline constexpr uint8_t kScanDown = 0x50;
inline constexpr uint8_t kScanPgDn = 0x51;
inline constexpr uint8_t kScanIns = 0x52;
inline constexpr uint8_t kScanDel = 0x53;
inline constexpr uint8_t kScanCtrlLeft = 0x73;
inline constexpr uint8_t kScanCtrlRight = 0x74;
inline constexpr uint8_t kScanCtrlEnd = 0x75;
inline constexpr uint8_t kScanCtrlPgDn = 0x76;
inline constexpr uint8_t kScanCtrlHome = 0x77;
inline constexpr uint8_t kScanCtrlPgUp = 0x84;
inline constexpr uint8_t kScanShiftTab = 0x0F;

// A key without a character.
constexpr uint16_t scanKey(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }
// Function key n (1..10), plain.
constexpr uint16_t functionKey(int n) { return scanKey(static_cast<uint8_t>(kScanF1 + n - 1)); }

// The modifiers held with a key. Where a key has several forms the BIOS gives Alt priority over
// Ctrl and Ctrl over Shift.
struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// ORDER NAMED: the cursor and editing keys (of the keypad too, with Num Lock off).
enum class PcNamedKey : uint8_t { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };
// Their key words: plain, Ctrl or Alt; Shift does not change them.
uint16_t namedKeyWord(PcNamedKey key, PcModifiers mods);
// Function key n (1..12) with its modifiers.
uint16_t functionKeyWord(int n, PcModifiers mods);
// Alt with a key of the top row, '1'..'9', '0', '-' or '=': 78h .. 83h and no character; 0 for
// any other character.
uint16_t altTopRowKey(char c);

// The key word a PC keyboard (US layout) gives for a typed character 1..255: its scan code and the
// character. Control characters are the Ctrl-letter keys (Ctrl-Y = 19h) and Backspace, Tab,
// Return, Esc; characters without a key of their own (code page 865 letters) get scan code 0, as
// the BIOS gives characters typed through Alt and the keypad.
uint16_t charKey(uint8_t ch);
// Alt with a letter: the letter's scan code and no character (Alt-X = 2D00h).
uint16_t altLetterKey(char letter);
// The scan code of a letter key a..z (case ignored), 0 for anything else.
uint8_t letterScanCode(char letter);

// ---- the key rules every host shares ---------------------------------------------------------

// A key press as a host hands it to the BIOS: a key word, or the PC's Ctrl-Break.
struct PcKeyPress {
  uint16_t word = 0;        // BIOS key word: scan code high, character low
  bool ctrl_break = false;  // the PC's Ctrl-Break (Ctrl-C and Ctrl-Pause), not a key word
  bool operator==(const PcKeyPress&) const = default;
};

// ORDER CONTROL: the keys that type a control character, or none with Alt.
enum class PcControlKey : uint8_t { Esc, Return, Backspace, Tab };
// Their key words with the modifiers: Return and Backspace differ with Ctrl, Tab with Shift and
// Ctrl as well; Esc only with Alt.
uint16_t controlKeyWord(PcControlKey key, PcModifiers mods);
// Pause, or Scroll Lock on keyboards without Pause: with Ctrl the break, else no key word.
std::optional<PcKeyPress> breakKeyPress(PcModifiers mods);
// A letter a..z (case ignored) with Ctrl or Alt held: the Alt-letter, Ctrl-C as the break, the
// other Ctrl-letters as the letter's scan code and its control character. nullopt without Ctrl and Alt (the letter is then
// typed text) and for anything but a letter.
std::optional<PcKeyPress> letterChordPress(char letter, PcModifiers mods);
