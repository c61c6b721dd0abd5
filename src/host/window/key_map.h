// The window's keyboard as a PC keyboard: a key press (SDL's physical scan code, the layout's key
// code and the modifiers) becomes the BIOS key word the PC gives for it, and typed text (æ ø å
// included) becomes the key words of its code page 865 characters. Only SDL's names are here; what
// a key means is the rule of pc_keys.h. Pure, and tested as a table.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

using WindowKey = PcKeyPress;

// The key word of a key press, for the keys that type no text or are pressed with Ctrl or the
// left Alt: function keys, the cursor and editing keys (the keypad's with Num Lock off), Esc,
// Return, Backspace, Tab, Ctrl- and Alt-letters and Alt-digits. Ctrl-Break (and Ctrl-C, as in
// the terminal) is the PC's break. nullopt for keys left to text input (plain and shifted
// characters, and those typed with AltGr, the right Alt) and for keys the PC has no word for.
// `key` decides the letters (so Alt-X is the key that types x, whatever the layout), `scancode`
// everything else.
std::optional<WindowKey> keyDownWord(SDL_Scancode scancode, SDL_Keycode key, uint16_t mods);

// The key words of typed text (UTF-8): each character as the PC key that types it, characters
// outside code page 865 left out.
std::vector<uint16_t> textInputWords(std::string_view utf8);
