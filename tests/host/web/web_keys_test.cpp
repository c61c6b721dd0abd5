// The page's own ways of naming keys (layouts, AltGr, a Mac's Option, the browser's paste) as PC
// key words; the words of the keys themselves are the shared key table's (tests/host/input).
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The four flags are positional: Shift, Ctrl, Alt, then AltGr, so a swapped pair would still
// compile and quietly test another key.
constexpr WebModifiers kNone{};
constexpr WebModifiers kShift{true, false, false, false};
constexpr WebModifiers kCtrl{false, true, false, false};
// Option on a Mac arrives as plain Alt too, so only the typed key tells them apart: KeyA with "å"
// gives 0x0086, while KeyX with "x" stays Alt-X, 0x2D00.
constexpr WebModifiers kAlt{false, false, true, false};
constexpr WebModifiers kCtrlShift{true, true, false, false};
constexpr WebModifiers kAltShift{true, false, true, false};
// AltGr as Windows reports it: Ctrl and Alt held as well.
constexpr WebModifiers kAltGr{false, true, true, true};

// One press as the browser describes it, with the outcome that webKeyWord must give for it.
struct Case {
  const char* id;
  // The key's physical place, whatever the layout. It decides when `key` is no Latin letter: Ctrl
  // with "н" on KeyY still gives 0x1519.
  const char* code;
  // What the layout makes of the press. For Ctrl with a Latin letter it wins over the place: "y"
  // on KeyZ gives Ctrl-Y, 0x1519.
  const char* key;
  WebModifiers mods;
  // Empty means that the press gives the program nothing. That differs from Ctrl-Break, which is a
  // WebKey with its flag set.
  std::optional<WebKey> want;
};

// The high byte of a word is the scan code and the low byte the character: 0x1E61 is scan code 1E
// with 61, an "a". The false marks it as no break.
WebKey w(uint16_t word) { return WebKey{word, false}; }

// Every row proves that one browser press reaches the program as the PC key (or not at all).
TEST(WebKeys, PressesAsPcKeyWords) {
  const Case cases[] = {
      {"keypad 4 with Num Lock on", "Numpad4", "4", kNone, w(0x0534)},
      {"æ as code page 865", "Quote", "æ", kNone, w(0x0091)},
      {"ø as code page 865", "Semicolon", "ø", kNone, w(0x009B)},
      {"å as code page 865", "BracketLeft", "å", kNone, w(0x0086)},
      {"Å as code page 865", "BracketLeft", "Å", kShift, w(0x008F)},
      {"Ctrl-Y on a layout with Z and Y swapped", "KeyZ", "y", kCtrl, w(0x1519)},
      {"Ctrl on a non-Latin layout by the key's place", "KeyY", "н", kCtrl, w(0x1519)},
      {"AltGr types its character", "Digit2", "@", kAltGr, w(0x0340)},
      {"Ctrl-V is left to the browser, which pastes", "KeyV", "v", kCtrl, std::nullopt},
      {"Ctrl-Shift-V too", "KeyV", "V", kCtrlShift, std::nullopt},
      {"Option-a on a Mac types å", "KeyA", "å", kAlt, w(0x0086)},
      {"Option-o types ø", "KeyO", "ø", kAlt, w(0x009B)},
      {"Option-' types æ", "Quote", "æ", kAlt, w(0x0091)},
      {"Option-Shift-a types Å", "KeyA", "Å", kAltShift, w(0x008F)},
      {"Option-Shift-o types Ø", "KeyO", "Ø", kAltShift, w(0x009D)},
      {"Option-Shift-' types Æ", "Quote", "Æ", kAltShift, w(0x0092)},
      {"Option-1 types ¡", "Digit1", "¡", kAlt, w(0x00AD)},
      {"Option-2 types ™, which the PC has not", "Digit2", "™", kAlt, std::nullopt},
      {"Option-e starts an accent: the browser's", "KeyE", "Dead", kAlt, std::nullopt},
      {"Alt-letter on a non-Latin layout by the key's place", "KeyX", "ч", kAlt, w(0x2D00)},
      {"Alt-Shift-1 stays Alt-1", "Digit1", "!", kAltShift, w(0x7800)},
      {"Shift alone", "ShiftLeft", "Shift", kShift, std::nullopt},
      {"a dead key", "Equal", "Dead", kNone, std::nullopt},
      {"a character outside code page 865", "KeyE", "€", kAltGr, std::nullopt},
      {"Ctrl with a key of no letter", "Digit5", "5", kCtrl, std::nullopt},
      {"two characters at once", "KeyA", "ab", kNone, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(webKeyWord(c.code, c.key, c.mods), c.want) << c.id;
}

}  // namespace
