// Every PC key word the window and the page can give, asserted once for both: one row per key of
// the keyboard, with the word it gives plain, with Shift, with Ctrl and with Alt, as a PC gives it
// (worked out from the PC's scan codes and its control characters). The window's and the page's
// translators each turn the row into their own event and must give the same words.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/web/web_keys.h"
#include "host/window/key_map.h"

namespace {

constexpr uint32_t kNo = 0x10000;   // no key word: the host leaves the press alone
constexpr uint32_t kBrk = 0x20000;  // the PC's Ctrl-Break

struct KeyRow {
  const char* id;
  SDL_Scancode scancode;  // the window's key
  SDL_Keycode keycode;
  const char* code;       // the page's key (KeyboardEvent.code), and its `key` plain and shifted;
  const char* key;        // a single character is also the text the window's text input types
  const char* shifted_key;
  uint32_t want[4];       // plain, Shift, Ctrl, Alt
};

// clang-format off
const KeyRow kKeys[] = {
  //                                                                              plain   Shift   Ctrl    Alt
  {"F1",  SDL_SCANCODE_F1,  SDLK_F1,  "F1",  "F1",  "F1",  {0x3B00, 0x5400, 0x5E00, 0x6800}},
  {"F2",  SDL_SCANCODE_F2,  SDLK_F2,  "F2",  "F2",  "F2",  {0x3C00, 0x5500, 0x5F00, 0x6900}},
  {"F3",  SDL_SCANCODE_F3,  SDLK_F3,  "F3",  "F3",  "F3",  {0x3D00, 0x5600, 0x6000, 0x6A00}},
  {"F4",  SDL_SCANCODE_F4,  SDLK_F4,  "F4",  "F4",  "F4",  {0x3E00, 0x5700, 0x6100, 0x6B00}},
  {"F5",  SDL_SCANCODE_F5,  SDLK_F5,  "F5",  "F5",  "F5",  {0x3F00, 0x5800, 0x6200, 0x6C00}},
  {"F6",  SDL_SCANCODE_F6,  SDLK_F6,  "F6",  "F6",  "F6",  {0x4000, 0x5900, 0x6300, 0x6D00}},
  {"F7",  SDL_SCANCODE_F7,  SDLK_F7,  "F7",  "F7",  "F7",  {0x4100, 0x5A00, 0x6400, 0x6E00}},
  {"F8",  SDL_SCANCODE_F8,  SDLK_F8,  "F8",  "F8",  "F8",  {0x4200, 0x5B00, 0x6500, 0x6F00}},
  {"F9",  SDL_SCANCODE_F9,  SDLK_F9,  "F9",  "F9",  "F9",  {0x4300, 0x5C00, 0x6600, 0x7000}},
  {"F10", SDL_SCANCODE_F10, SDLK_F10, "F10", "F10", "F10", {0x4400, 0x5D00, 0x6700, 0x7100}},
  {"F11", SDL_SCANCODE_F11, SDLK_F11, "F11", "F11", "F11", {0x8500, 0x8700, 0x8900, 0x8B00}},
  {"F12", SDL_SCANCODE_F12, SDLK_F12, "F12", "F12", "F12", {0x8600, 0x8800, 0x8A00, 0x8C00}},
  // The cursor and editing block: Shift leaves them as they are.
  {"Home",  SDL_SCANCODE_HOME,     SDLK_HOME,     "Home",       "Home",       "Home",       {0x4700, 0x4700, 0x7700, 0x9700}},
  {"Up",    SDL_SCANCODE_UP,       SDLK_UP,       "ArrowUp",    "ArrowUp",    "ArrowUp",    {0x4800, 0x4800, 0x8D00, 0x9800}},
  {"PgUp",  SDL_SCANCODE_PAGEUP,   SDLK_PAGEUP,   "PageUp",     "PageUp",     "PageUp",     {0x4900, 0x4900, 0x8400, 0x9900}},
  {"Left",  SDL_SCANCODE_LEFT,     SDLK_LEFT,     "ArrowLeft",  "ArrowLeft",  "ArrowLeft",  {0x4B00, 0x4B00, 0x7300, 0x9B00}},
  {"Right", SDL_SCANCODE_RIGHT,    SDLK_RIGHT,    "ArrowRight", "ArrowRight", "ArrowRight", {0x4D00, 0x4D00, 0x7400, 0x9D00}},
  {"End",   SDL_SCANCODE_END,      SDLK_END,      "End",        "End",        "End",        {0x4F00, 0x4F00, 0x7500, 0x9F00}},
  {"Down",  SDL_SCANCODE_DOWN,     SDLK_DOWN,     "ArrowDown",  "ArrowDown",  "ArrowDown",  {0x5000, 0x5000, 0x9100, 0xA000}},
  {"PgDn",  SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "PageDown",   "PageDown",   "PageDown",   {0x5100, 0x5100, 0x7600, 0xA100}},
  {"Ins",   SDL_SCANCODE_INSERT,   SDLK_INSERT,   "Insert",     "Insert",     "Insert",     {0x5200, 0x5200, 0x9200, 0xA200}},
  {"Del",   SDL_SCANCODE_DELETE,   SDLK_DELETE,   "Delete",     "Delete",     "Delete",     {0x5300, 0x5300, 0x9300, 0xA300}},
  // The keypad with Num Lock off is the same block.
  {"keypad 7", SDL_SCANCODE_KP_7,      SDLK_KP_7,      "Numpad7",       "Home",       "Home",       {0x4700, 0x4700, 0x7700, 0x9700}},
  {"keypad 8", SDL_SCANCODE_KP_8,      SDLK_KP_8,      "Numpad8",       "ArrowUp",    "ArrowUp",    {0x4800, 0x4800, 0x8D00, 0x9800}},
  {"keypad 9", SDL_SCANCODE_KP_9,      SDLK_KP_9,      "Numpad9",       "PageUp",     "PageUp",     {0x4900, 0x4900, 0x8400, 0x9900}},
  {"keypad 4", SDL_SCANCODE_KP_4,      SDLK_KP_4,      "Numpad4",       "ArrowLeft",  "ArrowLeft",  {0x4B00, 0x4B00, 0x7300, 0x9B00}},
  {"keypad 6", SDL_SCANCODE_KP_6,      SDLK_KP_6,      "Numpad6",       "ArrowRight", "ArrowRight", {0x4D00, 0x4D00, 0x7400, 0x9D00}},
  {"keypad 1", SDL_SCANCODE_KP_1,      SDLK_KP_1,      "Numpad1",       "End",        "End",        {0x4F00, 0x4F00, 0x7500, 0x9F00}},
  {"keypad 2", SDL_SCANCODE_KP_2,      SDLK_KP_2,      "Numpad2",       "ArrowDown",  "ArrowDown",  {0x5000, 0x5000, 0x9100, 0xA000}},
  {"keypad 3", SDL_SCANCODE_KP_3,      SDLK_KP_3,      "Numpad3",       "PageDown",   "PageDown",   {0x5100, 0x5100, 0x7600, 0xA100}},
  {"keypad 0", SDL_SCANCODE_KP_0,      SDLK_KP_0,      "Numpad0",       "Insert",     "Insert",     {0x5200, 0x5200, 0x9200, 0xA200}},
  {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, "NumpadDecimal", "Delete",     "Delete",     {0x5300, 0x5300, 0x9300, 0xA300}},
  // The keys of control characters, and the break.
  {"Esc",          SDL_SCANCODE_ESCAPE,     SDLK_ESCAPE,     "Escape",      "Escape",     "Escape",     {0x011B, 0x011B, 0x011B, 0x0100}},
  {"Return",       SDL_SCANCODE_RETURN,     SDLK_RETURN,     "Enter",       "Enter",      "Enter",      {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},
  {"keypad Enter", SDL_SCANCODE_KP_ENTER,   SDLK_KP_ENTER,   "NumpadEnter", "Enter",      "Enter",      {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},
  {"Backspace",    SDL_SCANCODE_BACKSPACE,  SDLK_BACKSPACE,  "Backspace",   "Backspace",  "Backspace",  {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
  {"Tab",          SDL_SCANCODE_TAB,        SDLK_TAB,        "Tab",         "Tab",        "Tab",        {0x0F09, 0x0F00, 0x9400, 0xA500}},
  {"Pause",        SDL_SCANCODE_PAUSE,      SDLK_PAUSE,      "Pause",       "Pause",      "Pause",      {kNo,    kNo,    kBrk,   kNo}},
  {"Scroll Lock",  SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, "ScrollLock",  "ScrollLock", "ScrollLock", {kNo,    kNo,    kBrk,   kNo}},
  {"space",        SDL_SCANCODE_SPACE,      SDLK_SPACE,      "Space",       " ",          " ",          {0x3920, 0x3920, kNo,    kNo}},
  // The letters: typed, shifted, Ctrl-letter (its control character 01h..1Ah), Alt-letter (no character).
  {"a", SDL_SCANCODE_A, SDLK_a, "KeyA", "a", "A", {0x1E61, 0x1E41, 0x1E01, 0x1E00}},
  {"b", SDL_SCANCODE_B, SDLK_b, "KeyB", "b", "B", {0x3062, 0x3042, 0x3002, 0x3000}},
  {"c", SDL_SCANCODE_C, SDLK_c, "KeyC", "c", "C", {0x2E63, 0x2E43, kBrk,   0x2E00}},
  {"d", SDL_SCANCODE_D, SDLK_d, "KeyD", "d", "D", {0x2064, 0x2044, 0x2004, 0x2000}},
  {"e", SDL_SCANCODE_E, SDLK_e, "KeyE", "e", "E", {0x1265, 0x1245, 0x1205, 0x1200}},
  {"f", SDL_SCANCODE_F, SDLK_f, "KeyF", "f", "F", {0x2166, 0x2146, 0x2106, 0x2100}},
  {"g", SDL_SCANCODE_G, SDLK_g, "KeyG", "g", "G", {0x2267, 0x2247, 0x2207, 0x2200}},
  {"h", SDL_SCANCODE_H, SDLK_h, "KeyH", "h", "H", {0x2368, 0x2348, 0x2308, 0x2300}},
  {"i", SDL_SCANCODE_I, SDLK_i, "KeyI", "i", "I", {0x1769, 0x1749, 0x1709, 0x1700}},
  {"j", SDL_SCANCODE_J, SDLK_j, "KeyJ", "j", "J", {0x246A, 0x244A, 0x240A, 0x2400}},
  {"k", SDL_SCANCODE_K, SDLK_k, "KeyK", "k", "K", {0x256B, 0x254B, 0x250B, 0x2500}},
  {"l", SDL_SCANCODE_L, SDLK_l, "KeyL", "l", "L", {0x266C, 0x264C, 0x260C, 0x2600}},
  {"m", SDL_SCANCODE_M, SDLK_m, "KeyM", "m", "M", {0x326D, 0x324D, 0x320D, 0x3200}},
  {"n", SDL_SCANCODE_N, SDLK_n, "KeyN", "n", "N", {0x316E, 0x314E, 0x310E, 0x3100}},
  {"o", SDL_SCANCODE_O, SDLK_o, "KeyO", "o", "O", {0x186F, 0x184F, 0x180F, 0x1800}},
  {"p", SDL_SCANCODE_P, SDLK_p, "KeyP", "p", "P", {0x1970, 0x1950, 0x1910, 0x1900}},
  {"q", SDL_SCANCODE_Q, SDLK_q, "KeyQ", "q", "Q", {0x1071, 0x1051, 0x1011, 0x1000}},
  {"r", SDL_SCANCODE_R, SDLK_r, "KeyR", "r", "R", {0x1372, 0x1352, 0x1312, 0x1300}},
  {"s", SDL_SCANCODE_S, SDLK_s, "KeyS", "s", "S", {0x1F73, 0x1F53, 0x1F13, 0x1F00}},
  {"t", SDL_SCANCODE_T, SDLK_t, "KeyT", "t", "T", {0x1474, 0x1454, 0x1414, 0x1400}},
  {"u", SDL_SCANCODE_U, SDLK_u, "KeyU", "u", "U", {0x1675, 0x1655, 0x1615, 0x1600}},
  {"v", SDL_SCANCODE_V, SDLK_v, "KeyV", "v", "V", {0x2F76, 0x2F56, 0x2F16, 0x2F00}},
  {"w", SDL_SCANCODE_W, SDLK_w, "KeyW", "w", "W", {0x1177, 0x1157, 0x1117, 0x1100}},
  {"x", SDL_SCANCODE_X, SDLK_x, "KeyX", "x", "X", {0x2D78, 0x2D58, 0x2D18, 0x2D00}},
  {"y", SDL_SCANCODE_Y, SDLK_y, "KeyY", "y", "Y", {0x1579, 0x1559, 0x1519, 0x1500}},
  {"z", SDL_SCANCODE_Z, SDLK_z, "KeyZ", "z", "Z", {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}},
  // The top row: typed and shifted (US keyboard), no Ctrl word, Alt-1 .. Alt-= as 78h .. 83h.
  {"1", SDL_SCANCODE_1,      SDLK_1,      "Digit1", "1", "!", {0x0231, 0x0221, kNo, 0x7800}},
  {"2", SDL_SCANCODE_2,      SDLK_2,      "Digit2", "2", "@", {0x0332, 0x0340, kNo, 0x7900}},
  {"3", SDL_SCANCODE_3,      SDLK_3,      "Digit3", "3", "#", {0x0433, 0x0423, kNo, 0x7A00}},
  {"4", SDL_SCANCODE_4,      SDLK_4,      "Digit4", "4", "$", {0x0534, 0x0524, kNo, 0x7B00}},
  {"5", SDL_SCANCODE_5,      SDLK_5,      "Digit5", "5", "%", {0x0635, 0x0625, kNo, 0x7C00}},
  {"6", SDL_SCANCODE_6,      SDLK_6,      "Digit6", "6", "^", {0x0736, 0x075E, kNo, 0x7D00}},
  {"7", SDL_SCANCODE_7,      SDLK_7,      "Digit7", "7", "&", {0x0837, 0x0826, kNo, 0x7E00}},
  {"8", SDL_SCANCODE_8,      SDLK_8,      "Digit8", "8", "*", {0x0938, 0x092A, kNo, 0x7F00}},
  {"9", SDL_SCANCODE_9,      SDLK_9,      "Digit9", "9", "(", {0x0A39, 0x0A28, kNo, 0x8000}},
  {"0", SDL_SCANCODE_0,      SDLK_0,      "Digit0", "0", ")", {0x0B30, 0x0B29, kNo, 0x8100}},
  {"-", SDL_SCANCODE_MINUS,  SDLK_MINUS,  "Minus",  "-", "_", {0x0C2D, 0x0C5F, kNo, 0x8200}},
  {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, "Equal",  "=", "+", {0x0D3D, 0x0D2B, kNo, 0x8300}},
};
// clang-format on

const char* const kColumns[4] = {"plain", "Shift", "Ctrl", "Alt"};

PcModifiers modifiersOf(int column) {
  PcModifiers m;
  m.shift = column == 1;
  m.ctrl = column == 2;
  m.alt = column == 3;
  return m;
}

uint32_t asWant(const std::optional<PcKeyPress>& press) {
  if (!press) return kNo;
  return press->ctrl_break ? kBrk : press->word;
}

// The window: the key press, and for a plain or shifted character the text SDL's text input types.
uint32_t windowWord(const KeyRow& row, const PcModifiers& m) {
  uint16_t mods = KMOD_NONE;
  if (m.shift) mods |= KMOD_LSHIFT;
  if (m.ctrl) mods |= KMOD_LCTRL;
  if (m.alt) mods |= KMOD_LALT;
  if (const auto press = keyDownWord(row.scancode, row.keycode, mods)) return asWant(press);
  const char* text = m.shift ? row.shifted_key : row.key;
  if (m.ctrl || m.alt || std::strlen(text) != 1) return kNo;
  const std::vector<uint16_t> words = textInputWords(text);
  return words.size() == 1 ? words[0] : kNo;
}

uint32_t pageWord(const KeyRow& row, const PcModifiers& m) {
  const WebModifiers mods{m.shift, m.ctrl, m.alt, false};
  return asWant(webKeyWord(row.code, m.shift ? row.shifted_key : row.key, mods));
}

std::string hex(uint32_t w) {
  if (w == kNo) return "none";
  if (w == kBrk) return "break";
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(w));
  return text;
}

}  // namespace

// Each key with each single modifier gives the PC's word in the window and in the page alike,
// except Ctrl-V, which the page leaves to the browser (its paste comes as text).
TEST(PcKeyTable, WindowAndPageGiveThePcWords) {
  for (const KeyRow& row : kKeys) {
    for (int column = 0; column < 4; ++column) {
      const PcModifiers m = modifiersOf(column);
      const std::string id = std::string(kColumns[column]) + " " + row.id;
      EXPECT_EQ(hex(windowWord(row, m)), hex(row.want[column])) << "window, " << id;
      const bool page_paste = column == 2 && std::strcmp(row.id, "v") == 0;
      EXPECT_EQ(hex(pageWord(row, m)), hex(page_paste ? kNo : row.want[column])) << "page, " << id;
    }
  }
}

// With several modifiers the PC gives Alt priority over Ctrl and Ctrl over Shift, in both hosts.
TEST(PcKeyTable, AltBeforeCtrlBeforeShift) {
  struct Chord {
    const char* id;
    int row;  // index into kKeys
    PcModifiers mods;
    uint32_t want;
  };
  const auto rowOf = [](const char* id) {
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i)
      if (std::strcmp(kKeys[i].id, id) == 0) return i;
    return -1;
  };
  const Chord chords[] = {
      {"Ctrl-Alt-F1", rowOf("F1"), {false, true, true}, 0x6800},
      {"Ctrl-Shift-F1", rowOf("F1"), {true, true, false}, 0x5E00},
      {"Ctrl-Shift-Tab", rowOf("Tab"), {true, true, false}, 0x9400},
      {"Ctrl-Alt-Backspace", rowOf("Backspace"), {false, true, true}, 0x0E00},
      {"Alt-Shift-a", rowOf("a"), {true, false, true}, 0x1E00},
      {"Ctrl-Alt-x", rowOf("x"), {false, true, true}, 0x2D00},
      {"Ctrl-Shift-y", rowOf("y"), {true, true, false}, 0x1519},
  };
  for (const Chord& c : chords) {
    ASSERT_GE(c.row, 0) << c.id;
    const KeyRow& row = kKeys[c.row];
    EXPECT_EQ(hex(windowWord(row, c.mods)), hex(c.want)) << "window, " << c.id;
    // The page's `key` for a chord with Ctrl or Alt is the plain key's on Windows and Linux.
    const WebModifiers mods{c.mods.shift, c.mods.ctrl, c.mods.alt, false};
    EXPECT_EQ(hex(asWant(webKeyWord(row.code, row.key, mods))), hex(c.want)) << "page, " << c.id;
  }
}
