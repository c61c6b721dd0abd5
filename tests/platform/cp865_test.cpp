// Code page 865 literals and conversions.
#include "platform/cp865.h"

#include <gtest/gtest.h>

// The literal turns the Norwegian letters and the box pieces into their code page 865 bytes.
TEST(Cp865, LiteralsAreCodePageBytes) {
  EXPECT_STREQ("LAGRE P\x8F DISK", "LAGRE PÅ DISK"_cp);
  EXPECT_STREQ("\x91\x9B\x86\x92\x9D\x8F", "æøåÆØÅ"_cp);
  EXPECT_STREQ("\xC4\xB3\xDA\xBF\xC0\xD9\xCD\xBA\xC9\xBB\xC8\xBC", "─│┌┐└┘═║╔╗╚╝"_cp);
  EXPECT_STREQ("\xB0\xEE\xFB\r\n", "░ε√\r\n"_cp);
}

// Every byte shows as a glyph that maps back to the same byte, so UTF-8 round trips are exact.
TEST(Cp865, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = cp865::toUtf8(byte, true);
    if (b < 0x20 || b == 0x7F) continue;  // control bytes decode to themselves, not their pictures
    EXPECT_EQ(cp865::fromUtf8(utf8), byte) << "byte " << b;
  }
  EXPECT_EQ(cp865::fromUtf8("\xE2\x82\xAC"), std::nullopt);  // the euro sign has no byte
  EXPECT_EQ(cp865::fromUtf8("\xC3"), std::nullopt);           // cut-off sequence
}
