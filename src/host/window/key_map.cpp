// SDL key events to PC key words: SDL's scan codes and key codes named as PC keys, whose words
// the shared rules of pc_keys.h give.
#include "host/window/key_map.h"

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace {

using Mods = PcModifiers;  // Alt: the left Alt; the right one is AltGr on the layouts that type æ ø å
using Named = PcNamedKey;

WindowKey word(uint16_t w) { return WindowKey{w, false}; }

std::optional<Named> namedOf(SDL_Scancode sc, bool num_lock) {
  switch (sc) {
    case SDL_SCANCODE_HOME: return Named::Home;
    case SDL_SCANCODE_UP: return Named::Up;
    case SDL_SCANCODE_PAGEUP: return Named::PgUp;
    case SDL_SCANCODE_LEFT: return Named::Left;
    case SDL_SCANCODE_RIGHT: return Named::Right;
    case SDL_SCANCODE_END: return Named::End;
    case SDL_SCANCODE_DOWN: return Named::Down;
    case SDL_SCANCODE_PAGEDOWN: return Named::PgDn;
    case SDL_SCANCODE_INSERT: return Named::Ins;
    case SDL_SCANCODE_DELETE: return Named::Del;
    default: break;
  }
  if (num_lock) return std::nullopt;  // the keypad types digits
  switch (sc) {
    case SDL_SCANCODE_KP_7: return Named::Home;
    case SDL_SCANCODE_KP_8: return Named::Up;
    case SDL_SCANCODE_KP_9: return Named::PgUp;
    case SDL_SCANCODE_KP_4: return Named::Left;
    case SDL_SCANCODE_KP_6: return Named::Right;
    case SDL_SCANCODE_KP_1: return Named::End;
    case SDL_SCANCODE_KP_2: return Named::Down;
    case SDL_SCANCODE_KP_3: return Named::PgDn;
    case SDL_SCANCODE_KP_0: return Named::Ins;
    case SDL_SCANCODE_KP_PERIOD: return Named::Del;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<WindowKey> keyDownWord(SDL_Scancode sc, SDL_Keycode key, uint16_t mods) {
  Mods m;
  m.shift = (mods & KMOD_SHIFT) != 0;
  m.ctrl = (mods & KMOD_CTRL) != 0;
  m.alt = (mods & KMOD_LALT) != 0;
  const bool num_lock = (mods & KMOD_NUM) != 0;

  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return word(functionKeyWord(sc - SDL_SCANCODE_F1 + 1, m));
  if (sc == SDL_SCANCODE_F11) return word(functionKeyWord(11, m));
  if (sc == SDL_SCANCODE_F12) return word(functionKeyWord(12, m));
  if (const auto named = namedOf(sc, num_lock)) return word(namedKeyWord(*named, m));

  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return word(controlKeyWord(PcControlKey::Esc, m));
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return word(controlKeyWord(PcControlKey::Return, m));
    case SDL_SCANCODE_BACKSPACE: return word(controlKeyWord(PcControlKey::Backspace, m));
    case SDL_SCANCODE_TAB: return word(controlKeyWord(PcControlKey::Tab, m));
    case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_SCROLLLOCK: return breakKeyPress(m);
    default: break;
  }

  if (!m.ctrl && !m.alt) return std::nullopt;  // text input types it
  if (key >= SDLK_a && key <= SDLK_z) return letterChordPress(static_cast<char>('a' + (key - SDLK_a)), m);
  if (m.alt) {
    // Alt with the top row; SDL's key codes of these keys are their ASCII characters.
    if ((key >= SDLK_0 && key <= SDLK_9) || key == SDLK_MINUS || key == SDLK_EQUALS)
      return word(altTopRowKey(static_cast<char>(key)));
  }
  return std::nullopt;
}

std::vector<uint16_t> textInputWords(std::string_view utf8) {
  std::vector<uint16_t> words;
  while (!utf8.empty()) {
    const cp865::Utf8Step step = cp865::decodeUtf8(utf8);
    if (step.invalid || step.length == 0) {
      utf8.remove_prefix(1);  // SDL hands over whole characters; a stray byte is skipped
      continue;
    }
    utf8.remove_prefix(step.length);
    const auto byte = cp865::fromUnicode(step.code_point);
    if (!byte || *byte < 0x20 || *byte == 0x7F) continue;  // control keys come as key presses
    words.push_back(charKey(*byte));
  }
  return words;
}
