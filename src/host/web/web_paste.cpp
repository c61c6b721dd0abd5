// Pasted text to key words, and the keys held for the program. Line breaks of any system count
// once each, so text copied on Windows (CR LF) gives one Return per line as on Linux (LF).
#include "host/web/web_paste.h"

#include "platform/cp865.h"
#include "platform/pc_keys.h"

std::vector<uint16_t> pastedKeyWords(std::string_view utf8, std::size_t limit) {
  std::vector<uint16_t> words;
  while (!utf8.empty() && words.size() <= limit) {
    const char c = utf8.front();
    if (c == '\r' || c == '\n') {
      utf8.remove_prefix(c == '\r' && utf8.size() > 1 && utf8[1] == '\n' ? 2 : 1);
      words.push_back(charKey(13));
      continue;
    }
    if (c == '\t') {
      utf8.remove_prefix(1);
      words.push_back(charKey(9));
      continue;
    }
    const cp865::Utf8Step step = cp865::decodeUtf8(utf8);
    if (step.invalid || step.length == 0) {
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(step.length);
    // The code page's picture characters share their bytes with control characters: left out.
    const auto byte = cp865::fromUnicode(step.code_point);
    if (!byte || *byte < 0x20 || *byte == 0x7F) continue;
    words.push_back(charKey(*byte));
  }
  return words;
}
