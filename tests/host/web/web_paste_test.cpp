// Pasted text as typed keys, and the keys the web host holds beyond the BIOS queue: one long paste
// is cut in one place with one bell, as in the terminal.
#include "host/web/web_paste.h"

#include "host/common/held_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;

TEST(WebPaste, TextAsKeyWords) {
  const struct {
    const char* id;
    std::string text;
    Words want;
  } cases[] = {
      {"letters, digits and signs", "Ab1(x)", {0x1E41, 0x3062, 0x0231, 0x0A28, 0x2D78, 0x0B29}},
      {"æøåÆØÅ as code page 865", "æøåÆØÅ", {0x0091, 0x009B, 0x0086, 0x0092, 0x009D, 0x008F}},
      {"LF, CR LF and CR are one Return each", "a\nb\r\nc\rd", {0x1E61, 0x1C0D, 0x3062, 0x1C0D, 0x2E63, 0x1C0D, 0x2064}},
      {"two line breaks are two Returns", "\r\n\r\n", {0x1C0D, 0x1C0D}},
      {"Tab", "\t", {0x0F09}},
      {"Ctrl-C, Esc, Backspace and DEL type nothing", "\x03\x1b\x08\x7f", {}},
      {"outside the code page: nothing", "€™😀", {}},
      {"a picture character does not become a control key", "\u263A", {}},
      {"stray and cut-off bytes are skipped", "\xff" "a\xc3", {0x1E61}},
  };
  for (const auto& c : cases) EXPECT_EQ(pastedKeyWords(c.text, 100), c.want) << c.id;
}

TEST(WebPaste, StopsOneWordBeyondTheLimit) {
  EXPECT_EQ(pastedKeyWords(std::string(10, 'a'), 4).size(), 5u);
  EXPECT_EQ(pastedKeyWords("abcd", 4).size(), 4u);
}

TEST(WebPaste, HeldKeysCutAnOverlongPasteOnceWithOneBell) {
  HeldKeys<WebKey> held(4096);
  int bells = 0, kept = 0;
  for (int i = 0; i < 5000; ++i) {
    const HeldKeys<WebKey>::Added a = held.add(WebKey{static_cast<uint16_t>(i), false});
    bells += a == HeldKeys<WebKey>::Added::FirstDropped;
    kept += a == HeldKeys<WebKey>::Added::Kept;
  }
  EXPECT_EQ(kept, 4096);
  EXPECT_EQ(bells, 1);
  // The program takes some: a key typed now still waits behind the cut, so it is dropped too,
  // without another bell; only once all are taken does a key get in again.
  for (int i = 0; i < 100; ++i) held.pop();
  EXPECT_EQ(held.add(WebKey{0x1E61, false}), HeldKeys<WebKey>::Added::Dropped);
  EXPECT_EQ(held.front().word, 100);
  while (!held.empty()) held.pop();
  EXPECT_EQ(held.add(WebKey{0x1E61, false}), HeldKeys<WebKey>::Added::Kept);
  EXPECT_EQ(held.size(), 1u);
}

}  // namespace
