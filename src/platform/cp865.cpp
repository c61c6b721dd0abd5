// Runtime conversions between code page 865 bytes and UTF-8, for hosts and file names.
#include "platform/cp865.h"

namespace cp865 {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string toUtf8(std::string_view bytes, bool glyphs) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (!glyphs && (b < 0x20 || b == 0x7F))
      out += ch;
    else
      appendUtf8(out, kGlyphs[b]);
  }
  return out;
}

Utf8Step decodeUtf8(std::string_view s) {
  Utf8Step step;
  if (s.empty()) return step;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = 0;
  char32_t c = 0;
  if (b0 < 0x80) {
    step.code_point = b0;
    step.length = 1;
    return step;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    c = b0 & 0x07;
  } else {
    step.invalid = true;
    step.length = 1;
    return step;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= s.size()) return Utf8Step{};  // incomplete: wait for more bytes
    const auto b = static_cast<unsigned char>(s[k]);
    if ((b & 0xC0) != 0x80) {
      step.invalid = true;
      step.length = 1;
      return step;
    }
    c = (c << 6) | (b & 0x3F);
  }
  step.code_point = c;
  step.length = len;
  return step;
}

std::optional<std::string> fromUtf8(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const Utf8Step step = decodeUtf8(utf8);
    if (step.length == 0 || step.invalid) return std::nullopt;
    const auto byte = fromUnicode(step.code_point);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    utf8.remove_prefix(step.length);
  }
  return out;
}

}  // namespace cp865
