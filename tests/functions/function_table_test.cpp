// The function table and standard set-up: built-in defaults, resets, and the exact file images.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "functions/function_table.h"

// With no option file the program applies the built-in set-up and resets every function from it.
TEST(StandardSetup, BuiltInDefaultsReachEveryFunction) {
  standardSetup.graphDriver = 9;
  standardSetup.graphMode = 2;
  standardSetup.reserved[7] = 0x5A;
  applyBuiltInSetup();
  resetAllFunctions();
  const StandardSetup& s = standardSetup;
  EXPECT_EQ(s.graphDriver, 9);
  EXPECT_EQ(s.graphMode, 2);
  EXPECT_EQ(s.reserved[7], 0x5A);
  EXPECT_EQ(s.mainFunction, 5);
  EXPECT_EQ(s.backgroundColour, 0);
  EXPECT_EQ(s.frameColour, 1);
  EXPECT_EQ(s.cursorColour, 15);
  EXPECT_EQ(s.axesColour, 4);
  for (int i = 0; i < kFunctionCount; ++i) {
    const FunctionDef& f = functionTable.functions[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(f.text[0], '\0');
    EXPECT_EQ(f.xFrom, -10.0);
    EXPECT_EQ(f.xTo, 10.0);
    EXPECT_EQ(f.xStep, 1.0);
    EXPECT_EQ(f.yFrom, -7.75);
    EXPECT_EQ(f.yTo, 7.75);
    EXPECT_EQ(f.yStep, 1.0);
    EXPECT_EQ(f.showAxes, 1);
    EXPECT_EQ(f.showUnitMarks, 1);
    EXPECT_EQ(f.showUnitNumbers, 1);
    EXPECT_EQ(f.unitDecimals, 1);
    EXPECT_EQ(f.computations, 320);
    EXPECT_EQ(f.colour, 14);
    EXPECT_EQ(f.showInverse, 0);
    EXPECT_EQ(functionTable.shown[i], 0);
  }
  EXPECT_EQ(functionTable.modified, 0);
}

// A reset clears only the first text byte and the shown flag, copies every setting (showInverse
// included), and leaves reserved, mainFunction and modified alone.
TEST(FunctionTable, ResetKeepsWhatItMustKeep) {
  applyBuiltInSetup();
  standardSetup.showInverse = 1;
  standardSetup.colour = 3;
  standardSetup.mainFunction = 7;
  FunctionDef& f = functionTable.functions[2];
  std::strcpy(f.text, "SIN(x)");
  f.reserved[0] = 0xAB;
  f.reserved[19] = 0xCD;
  functionTable.shown[2] = 1;
  functionTable.shown[3] = 1;
  functionTable.modified = 1;

  resetFunction(2);
  EXPECT_EQ(f.text[0], '\0');
  EXPECT_STREQ(f.text + 1, "IN(x)");
  EXPECT_EQ(f.reserved[0], 0xAB);
  EXPECT_EQ(f.reserved[19], 0xCD);
  EXPECT_EQ(f.showInverse, 1);
  EXPECT_EQ(f.colour, 3);
  EXPECT_EQ(functionTable.shown[2], 0);
  EXPECT_EQ(functionTable.shown[3], 1);
  EXPECT_EQ(functionTable.modified, 1);
  EXPECT_EQ(standardSetup.mainFunction, 7);

  resetFunction(-1);  // ignored
  resetFunction(26);
}

namespace {

bool bytesAt(const uint8_t* image, std::size_t offset, uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    if (image[offset + i] != static_cast<uint8_t>(value >> (8 * i))) return false;
  return true;
}

}  // namespace

// Every field of the 133-byte image lies at its offset, little-endian, with no gaps.
TEST(FunctionDefImage, FieldOffsets) {
  FunctionDef f;
  for (std::size_t i = 0; i < kFunctionTextBytes; ++i) f.text[i] = static_cast<char>(0x80 + i);
  f.text[3] = '\0';
  f.xFrom = 1.0;      // 0x3FF0000000000000
  f.xTo = -2.0;       // 0xC000000000000000
  f.xStep = 0.5;      // 0x3FE0000000000000
  f.yFrom = -7.75;    // 0xC01F000000000000
  f.yTo = 7.75;       // 0x401F000000000000
  f.yStep = 1e-300;
  f.showAxes = 0x0102;
  f.showUnitMarks = -2;
  f.showUnitNumbers = 0x0304;
  f.unitDecimals = 0x0506;
  f.computations = 320;
  f.colour = 14;
  f.showInverse = 0x7F01;
  for (std::size_t i = 0; i < kReservedBytes; ++i) f.reserved[i] = static_cast<uint8_t>(0xE0 + i);

  std::array<uint8_t, kFunctionDefImageSize> image{};
  functionDefToBytes(f, image);
  for (std::size_t i = 0; i < kFunctionTextBytes; ++i) EXPECT_EQ(image[i], static_cast<uint8_t>(f.text[i])) << i;
  uint64_t yStepBits = 0;
  std::memcpy(&yStepBits, &f.yStep, 8);
  const struct {
    std::size_t offset;
    uint64_t value;
    std::size_t width;
  } fields[] = {
      {51, 0x3FF0000000000000, 8}, {59, 0xC000000000000000, 8}, {67, 0x3FE0000000000000, 8},
      {75, 0xC01F000000000000, 8}, {83, 0x401F000000000000, 8}, {91, yStepBits, 8},
      {99, 0x0102, 2},             {101, 0xFFFE, 2},            {103, 0x0304, 2},
      {105, 0x0506, 2},            {107, 320, 2},               {109, 14, 2},
      {111, 0x7F01, 2},
  };
  for (const auto& field : fields) EXPECT_TRUE(bytesAt(image.data(), field.offset, field.value, field.width)) << field.offset;
  for (std::size_t i = 0; i < kReservedBytes; ++i) EXPECT_EQ(image[113 + i], 0xE0 + i) << i;
}

// Every field of the 96-byte image lies at its offset.
TEST(StandardSetupImage, FieldOffsets) {
  StandardSetup s;
  s.graphDriver = 9;
  s.graphMode = 0x0203;
  s.xFrom = 1.0;
  s.xTo = -2.0;
  s.xStep = 0.5;
  s.yFrom = -7.75;
  s.yTo = 7.75;
  s.yStep = 1.0;
  int16_t next = 0x1101;
  for (int16_t* v : {&s.showAxes, &s.showUnitMarks, &s.showUnitNumbers, &s.unitDecimals, &s.computations, &s.colour,
                     &s.mainFunction, &s.backgroundColour, &s.frameColour, &s.cursorColour, &s.axesColour,
                     &s.showInverse})
    *v = next++;
  for (std::size_t i = 0; i < kReservedBytes; ++i) s.reserved[i] = static_cast<uint8_t>(0xA0 + i);

  std::array<uint8_t, kStandardSetupImageSize> image{};
  standardSetupToBytes(s, image);
  EXPECT_TRUE(bytesAt(image.data(), 0, 9, 2));
  EXPECT_TRUE(bytesAt(image.data(), 2, 0x0203, 2));
  const uint64_t doubles[] = {0x3FF0000000000000, 0xC000000000000000, 0x3FE0000000000000,
                              0xC01F000000000000, 0x401F000000000000, 0x3FF0000000000000};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(bytesAt(image.data(), 4 + 8 * i, doubles[i], 8)) << i;
  // showAxes at 52 ... showInverse at 74, in storage order.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(bytesAt(image.data(), 52 + 2 * i, 0x1101 + i, 2)) << i;
  for (std::size_t i = 0; i < kReservedBytes; ++i) EXPECT_EQ(image[76 + i], 0xA0 + i) << i;
}

// Any image, NaN payloads, text without a zero and the bytes after one included, comes back
// byte for byte; a text without a zero still reads as a terminated 51-character text.
TEST(RecordImages, RoundTripEveryByte) {
  const unsigned seed = 133;
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  for (int round = 0; round < 2000; ++round) {
    std::array<uint8_t, kFunctionDefImageSize> in{}, out{};
    for (auto& b : in) b = static_cast<uint8_t>(rng());
    if (round % 2 == 0) in[static_cast<std::size_t>(rng() % kFunctionTextBytes)] = 0;
    FunctionDef f;
    functionDefFromBytes(in, f);
    functionDefToBytes(f, out);
    ASSERT_EQ(in, out) << round;
    EXPECT_LE(std::strlen(f.text), kFunctionTextBytes);

    std::array<uint8_t, kStandardSetupImageSize> sin{}, sout{};
    for (auto& b : sin) b = static_cast<uint8_t>(rng());
    StandardSetup s;
    standardSetupFromBytes(sin, s);
    standardSetupToBytes(s, sout);
    ASSERT_EQ(sin, sout) << round;
  }
  std::array<uint8_t, kFunctionDefImageSize> noZero{};
  noZero.fill('x');
  FunctionDef f;
  functionDefFromBytes(noZero, f);
  EXPECT_EQ(std::strlen(f.text), kFunctionTextBytes);
}
