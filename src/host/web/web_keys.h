// The page's keyboard as a PC keyboard: a browser key press (its physical `code`, the layout's
// `key` and the modifiers) becomes the BIOS key word the PC gives for it, with the characters the
// layout types (æ ø å included) as their code page 865 key words. Only the browser's names are
// here; what a key means is the rule of pc_keys.h. Pure, and tested as a table;
// the page asks it for every key press, so it also decides which presses the browser never sees.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc_keys.h"

struct WebModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;       // the left Alt (the browser's altKey without AltGraph)
  bool alt_graph = false; // AltGr, which types characters on the layouts that have æ ø å
};

using WebKey = PcKeyPress;

// The key word of one key press, as KeyboardEvent gives it: `code` such as "KeyA", "F5",
// "ArrowLeft", "Numpad4"; `key` the layout's meaning, such as "a", "æ", "Home", "Dead".
// Function keys, cursor and editing keys (the keypad's with Num Lock off), Esc, Return,
// Backspace, Tab, Ctrl- and Alt-letters and Alt-digits by their key; any other single character
// the layout types as its code page 865 key, also with Alt when it is beyond ASCII (a Mac's
// Option-a types "å"). nullopt for keys the PC has no word for (modifiers alone, dead keys,
// characters outside code page 865) and for Ctrl-V, the browser's paste: those are left to the
// browser.
std::optional<WebKey> webKeyWord(std::string_view code, std::string_view key, WebModifiers mods);
