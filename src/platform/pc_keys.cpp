// Scan codes of the US PC keyboard's character keys, and the key rules every host shares.
#include "platform/pc_keys.h"

namespace {

// Scan code of each printable ASCII character 20h..7Eh, shifted or not.
constexpr uint8_t kPrintableScan[95] = {
    //  sp    !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    //  0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    //  @     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    //  P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    //  `     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    //  p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

// ORDER NAMED: rows follow the enumerators.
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

// ORDER CONTROL: rows follow the enumerators.
//                                 plain   shift   ctrl    alt
constexpr uint16_t kControlWords[][4] = {
    /* Esc       */ {0x011B, 0x011B, 0x011B, 0x0100},
    /* Return    */ {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    /* Backspace */ {0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    /* Tab       */ {0x0F09, 0x0F00, 0x9400, 0xA500},
};

}  // namespace

uint16_t namedKeyWord(PcNamedKey key, PcModifiers m) {
  const uint8_t* row = kNamedScan[static_cast<int>(key)];
  return scanKey(m.alt ? row[2] : m.ctrl ? row[1] : row[0]);
}

uint16_t functionKeyWord(int n, PcModifiers m) {
  if (n >= 11) {
    const uint8_t scan = m.alt ? 0x8B : m.ctrl ? 0x89 : m.shift ? 0x87 : kScanF11;
    return scanKey(static_cast<uint8_t>(scan + n - 11));
  }
  const uint8_t base = m.alt ? kScanAltF1 : m.ctrl ? kScanCtrlF1 : m.shift ? kScanShiftF1 : kScanF1;
  return scanKey(static_cast<uint8_t>(base + n - 1));
}

uint16_t altTopRowKey(char c) {
  if (c >= '1' && c <= '9') return scanKey(static_cast<uint8_t>(0x78 + (c - '1')));
  if (c == '0') return scanKey(0x81);
  if (c == '-') return scanKey(0x82);
  if (c == '=') return scanKey(0x83);
  return 0;
}

uint8_t letterScanCode(char letter) {
  if (letter >= 'a' && letter <= 'z') return kPrintableScan[letter - 0x20];
  if (letter >= 'A' && letter <= 'Z') return kPrintableScan[letter - 0x20];
  return 0;
}

uint16_t charKey(uint8_t ch) {
  uint8_t scan = 0;
  switch (ch) {
    case 8: scan = 0x0E; break;   // Backspace
    case 9: scan = 0x0F; break;   // Tab
    case 13: scan = 0x1C; break;  // Return
    case 27: scan = 0x01; break;  // Esc
    default:
      if (ch >= 1 && ch <= 26)
        scan = letterScanCode(static_cast<char>('a' + ch - 1));  // Ctrl-letter
      else if (ch >= 0x20 && ch < 0x7F)
        scan = kPrintableScan[ch - 0x20];
  }
  return static_cast<uint16_t>((scan << 8) | ch);
}

uint16_t altLetterKey(char letter) { return scanKey(letterScanCode(letter)); }

uint16_t controlKeyWord(PcControlKey key, PcModifiers m) {
  const uint16_t* row = kControlWords[static_cast<int>(key)];
  return row[m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0];
}

std::optional<PcKeyPress> breakKeyPress(PcModifiers m) {
  if (!m.ctrl) return std::nullopt;
  return PcKeyPress{0, true};
}

std::optional<PcKeyPress> letterChordPress(char letter, PcModifiers m) {
  const uint8_t scan = letterScanCode(letter);
  if (scan == 0 || (!m.ctrl && !m.alt)) return std::nullopt;
  if (m.alt) return PcKeyPress{scanKey(scan), false};
  const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  if (lower == 'c') return PcKeyPress{0, true};  // Ctrl-C breaks, as in the terminal
  // The letter's own scan code: Ctrl-M is 320Dh, not Return's 1C0Dh, though both type 0Dh.
  return PcKeyPress{static_cast<uint16_t>((scan << 8) | (lower - 'a' + 1)), false};
}
