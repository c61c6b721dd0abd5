// The window's keys as PC key words: a table of key presses (physical key, layout key,
// modifiers) and of typed texts.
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

// Modifiers move F1 to F10 into other runs of scan codes: F1 is 3B, Shift-F1 54, Ctrl-F2 5F and
// Alt-F3 6A. F11 and F12 lie outside these runs, at 85 for F11 and 88 for Shift-F12.
TEST(KeyMap, KeyPresses) {
  const KeyCase cases[] = {
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, w(0x3B00)},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, w(0x4400)},
      {"Shift-F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, w(0x5400)},
      {"Ctrl-F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_RCTRL, w(0x5F00)},
      {"Alt-F3", SDL_SCANCODE_F3, SDLK_F3, KMOD_LALT, w(0x6A00)},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, w(0x8500)},
      {"Shift-F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_SHIFT, w(0x8800)},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, w(0x4800)},
      {"Shift-Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, w(0x5000)},
      {"Ctrl-Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, w(0x7300)},
      {"Ctrl-PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, w(0x8400)},
      {"Ctrl-Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL, w(0x7700)},
      {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, w(0x4F00)},
      {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, w(0x5200)},
      {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, w(0x5300)},
      {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, w(0x4800)},
      {"keypad period, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, w(0x5300)},
      {"keypad 8, Num Lock on: a digit to type", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, std::nullopt},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, w(0x011B)},
      {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, w(0x1C0D)},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, w(0x1C0D)},
      {"Ctrl-Return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, w(0x1C0A)},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, w(0x0E08)},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, w(0x0F09)},
      {"Shift-Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT, w(0x0F00)},
      {"Ctrl-Y", SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL, w(0x1519)},
      {"Ctrl-A", SDL_SCANCODE_A, SDLK_a, KMOD_RCTRL, w(0x1E01)},
      {"Ctrl-C is the break", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, kBreak},
      {"Ctrl-Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, kBreak},
      {"Ctrl-Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, kBreak},
      {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, std::nullopt},
      {"Alt-X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, w(0x2D00)},
      {"Alt-Z on a layout with Z where the US keyboard has Y", SDL_SCANCODE_Y, SDLK_z, KMOD_LALT, w(0x2C00)},
      {"Alt-Shift-A", SDL_SCANCODE_A, SDLK_a, KMOD_LALT | KMOD_LSHIFT, w(0x1E00)},
      {"Alt-1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, w(0x7800)},
      {"Alt-0", SDL_SCANCODE_0, SDLK_0, KMOD_LALT, w(0x8100)},
      {"letter: typed text", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, std::nullopt},
      {"shifted letter: typed text", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, std::nullopt},
      {"AltGr with a letter: typed text", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, std::nullopt},
      {"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    const auto got = keyDownWord(c.scancode, c.key, c.mods);
    // Presence is compared first, because the dereferences below need both sides to hold a value.
    // A mismatch ends the test here, so later rows are not tried.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.id;
    if (got) {
      // The word is printed in hex to be read against the table; the break flag is not printed.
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
