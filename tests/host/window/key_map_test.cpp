// The window's own ways of naming keys (SDL's left and right modifiers, Num Lock, AltGr, the
// layout's letters) and its typed texts; the PC key words themselves are the shared key table's
// (tests/host/input).
#include <gtest/gtest.h>

#include "host/window/key_map.h"

namespace {

// One key-down event, with the word it must give at once, or nothing if the press is to be left to
// text input or ignored.
struct KeyCase {
  const char* id;
  SDL_Scancode scancode;
  // The layout's key decides for Alt with a letter: scancode Y with SDLK_z gives 0x2C00, the word
  // of Alt-Z.
  SDL_Keycode key;
  // A mask of SDL's KMOD bits, where left and right keys have separate bits and KMOD_SHIFT holds
  // both. Num Lock is a bit here too, and it alone turns keypad 8 from 0x4800 into no word.
  uint16_t mods;
  // Empty for a plain or AltGr letter, since a word here as well as from textInputWords would type
  // it twice.
  std::optional<WindowKey> expected;
};

WindowKey w(uint16_t word) { return WindowKey{word, false}; }
// The flag makes the break; the word stays 0, and Ctrl-C, Ctrl-Pause and Ctrl-Scroll Lock must all
// equal this one value.
constexpr WindowKey kBreak{0, true};

}  // namespace

// SDL's forms of a press reach the PC word the shared table gives, or are left to text input.
TEST(KeyMap, KeyPresses) {
  const KeyCase cases[] = {
      {"Ctrl-F2 with the right Ctrl", SDL_SCANCODE_F2, SDLK_F2, KMOD_RCTRL, w(0x5F00)},
      {"Shift-F12 with both Shifts", SDL_SCANCODE_F12, SDLK_F12, KMOD_SHIFT, w(0x8800)},
      {"Shift-Down with the left Shift", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, w(0x5000)},
      {"keypad 8, Num Lock on: a digit to type", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, std::nullopt},
      {"keypad Enter with Num Lock on", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, w(0x1C0D)},
      {"Shift-Tab with the right Shift", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT, w(0x0F00)},
      {"Ctrl-A with the right Ctrl", SDL_SCANCODE_A, SDLK_a, KMOD_RCTRL, w(0x1E01)},
      {"Ctrl-Scroll Lock with the right Ctrl", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, kBreak},
      {"Alt-Z on a layout with Z where the US keyboard has Y", SDL_SCANCODE_Y, SDLK_z, KMOD_LALT, w(0x2C00)},
      {"letter: typed text", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, std::nullopt},
      {"shifted letter: typed text", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, std::nullopt},
      {"AltGr with a letter: typed text", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, std::nullopt},
      {"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    const auto got = keyDownWord(c.scancode, c.key, c.mods);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.id;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.id << ": " << std::hex << got->word;
    }
  }
}

// Typed characters come as the key that types them; the Norwegian letters as code page 865
// characters without a scan code, characters outside the code page not at all.
TEST(KeyMap, TextInput) {
  // Shift changes only the low byte: "Z" is 0x2C5A, with the scan code 2C that Alt-Z has above.
  EXPECT_EQ(textInputWords("aZ1 "), (std::vector<uint16_t>{0x1E61, 0x2C5A, 0x0231, 0x3920}));
  EXPECT_EQ(textInputWords("æøåÆØÅ"), (std::vector<uint16_t>{0x0091, 0x009B, 0x0086, 0x0092, 0x009D, 0x008F}));
  // A character that cannot be typed is skipped and does not end the text, so the "x" after it
  // still arrives.
  EXPECT_EQ(textInputWords("€x"), (std::vector<uint16_t>{0x2D78}));
  // C3 opens a two-byte UTF-8 character, as in "æ"; with the text ending there, no word may come
  // out.
  EXPECT_EQ(textInputWords("\xC3"), (std::vector<uint16_t>{})) << "half a character";
  EXPECT_EQ(textInputWords(""), (std::vector<uint16_t>{}));
}
