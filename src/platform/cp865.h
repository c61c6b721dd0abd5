// Code page 865, the character set of every text the user sees and of every byte in text memory.
// Owns the byte <-> Unicode tables and the compile-time literal "LAGRE PÅ DISK"_cp, which turns a
// UTF-8 source literal into its code page 865 bytes. Hosts convert to UTF-8 only at their boundary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp865 {

// The glyph each byte shows on a PC screen. Bytes 1 to 31 and 127 are the PC's picture characters;
// 0 shows as a blank.
inline constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00 .. 0x0F
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    // 0x10 .. 0x1F
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 0x20 .. 0x7F: ASCII, with the house at 0x7F
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 0x80 .. 0x8F
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90 .. 0x9F (0x9B ø, 0x9D Ø: the Norwegian letters)
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00F8', U'\u00A3', U'\u00D8', U'\u20A7', U'\u0192',
    // 0xA0 .. 0xAF (0xAF ¤)
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00A4',
    // 0xB0 .. 0xBF
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0 .. 0xCF
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0 .. 0xDF
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0 .. 0xEF (0xEE ε)
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0 .. 0xFF
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The byte for a Unicode code point: ASCII (control characters included) stands for itself, the
// rest is looked up among the glyphs of 0x80..0xFF and then of the picture characters.
constexpr std::optional<uint8_t> fromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  for (int b = 0x80; b < 0x100; ++b)
    if (kGlyphs[b] == c) return static_cast<uint8_t>(b);
  for (int b = 1; b < 0x20; ++b)
    if (kGlyphs[b] == c) return static_cast<uint8_t>(b);
  if (c == kGlyphs[0x7F]) return static_cast<uint8_t>(0x7F);
  return std::nullopt;
}

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 text of code page 865 bytes; `glyphs` shows control bytes as their pictures instead of
// passing them through.
std::string toUtf8(std::string_view bytes, bool glyphs = false);

// Code page 865 bytes of a UTF-8 text; nullopt when it holds a character outside the code page or
// is not valid UTF-8.
std::optional<std::string> fromUtf8(std::string_view utf8);

// One UTF-8 sequence at the start of `s`: the code point and its length, or nullopt when the bytes
// are incomplete (need more) or invalid (length 0 returned through `bad`).
struct Utf8Step {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes used; 0 means "incomplete, wait for more"
  bool invalid = false;    // the first byte cannot start a sequence: skip it
};
Utf8Step decodeUtf8(std::string_view s);

// ---- compile-time literals -------------------------------------------------------------------

template <std::size_t N>
struct Utf8Literal {
  char bytes[N] = {};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
consteval std::array<char, N> convertLiteral(const char (&s)[N]) {
  std::array<char, N> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < N;) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    char32_t c = 0;
    std::size_t len = 1;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      c = b0 & 0x1F;
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      c = b0 & 0x0F;
      len = 3;
    } else {
      throw "literal holds a character outside code page 865";
    }
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    const auto byte = fromUnicode(c);
    if (!byte) throw "literal holds a character outside code page 865";
    out[o++] = static_cast<char>(*byte);
    i += len;
  }
  return out;
}

template <Utf8Literal S>
struct LiteralStorage {
  static constexpr std::array<char, sizeof(S.bytes)> value = convertLiteral(S.bytes);
};

}  // namespace cp865

// "FEIL"_cp: a NUL-terminated code page 865 string with static storage.
template <cp865::Utf8Literal S>
constexpr const char* operator""_cp() {
  return cp865::LiteralStorage<S>::value.data();
}
