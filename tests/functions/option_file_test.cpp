// The option file on a real disk in a fresh directory: the exact 116 bytes, reading them back,
// short, long and foreign files, damaged values, and the old file surviving a failed write.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "../support/temp_dir.h"
#include "functions/function_table.h"
#include "functions/option_file.h"

using namespace test_files;

namespace {

// A set-up in which every field differs from the built-in default, reserved bytes included.
void fillSetup() {
  StandardSetup& s = standardSetup;
  s.graphDriver = 3;
  s.graphMode = 1;
  s.xFrom = -3.5;
  s.xTo = 4.25;
  s.xStep = 0.5;
  s.yFrom = -2;
  s.yTo = 2;
  s.yStep = 0.125;
  s.showAxes = 0;
  s.showUnitMarks = 0;
  s.showUnitNumbers = 0;
  s.unitDecimals = 3;
  s.computations = 640;
  s.colour = 10;
  s.mainFunction = 25;
  s.backgroundColour = 7;
  s.frameColour = 8;
  s.cursorColour = 9;
  s.axesColour = 11;
  s.showInverse = 1;
  for (int i = 0; i < 20; ++i) s.reserved[i] = static_cast<uint8_t>(0xA0 + i);
}

Bytes setupImage() {
  Bytes image(kStandardSetupImageSize);
  standardSetupToBytes(standardSetup, std::span<uint8_t, kStandardSetupImageSize>(image.data(), image.size()));
  return image;
}

}  // namespace

// A written option file is 116 bytes: the signature and the record as it is in memory; reading it
// gives back every byte.
TEST(OptionFile, WriteIsExactAndReadGivesItBack) {
  TempDir dir;
  fillSetup();
  const Bytes record = setupImage();
  ASSERT_TRUE(writeOptionFile());
  const Bytes file = readBytes("KURVANA.CNF");
  ASSERT_EQ(file.size(), 116u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 19), "KURVANA, opsjonsfil");
  EXPECT_EQ(file[19], 0x1A);
  EXPECT_EQ(Bytes(file.begin() + 20, file.end()), record);
  standardSetup = StandardSetup{};
  ASSERT_TRUE(readOptionFile());
  EXPECT_EQ(setupImage(), record);
}

// A foreign signature reads like the right one, bytes after 116 are ignored, a file of 115 bytes
// or none leaves the set-up unchanged for the caller's built-in defaults; kurvana.cnf is found.
TEST(OptionFile, LengthsSignatureAndCase) {
  struct Case {
    const char* id;
    const char* name;
    long size;
    bool reads;
  };
  const Case cases[] = {{"exact", "KURVANA.CNF", 116, true},     {"longer", "KURVANA.CNF", 400, true},
                        {"lower_case", "kurvana.cnf", 116, true}, {"one_short", "KURVANA.CNF", 115, false},
                        {"empty", "KURVANA.CNF", 0, false},       {"missing", nullptr, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    fillSetup();
    Bytes file(20, '?');
    const Bytes record = setupImage();
    file.insert(file.end(), record.begin(), record.end());
    file.resize(static_cast<std::size_t>(c.size), 0x77);
    if (c.name != nullptr) writeBytes(c.name, file);
    standardSetup = StandardSetup{};
    standardSetup.reserved[0] = 0x42;
    EXPECT_EQ(readOptionFile(), c.reads);
    if (c.reads) {
      EXPECT_EQ(setupImage(), record);
    } else {
      EXPECT_EQ(standardSetup.reserved[0], 0x42);  // nothing half-read
      EXPECT_EQ(standardSetup.xFrom, 0.0);
    }
  }
}

// Values only a damaged file holds take the built-in default of their field; the rest stays.
TEST(OptionFile, DamagedValuesTakeTheBuiltInDefault) {
  struct Case {
    const char* id;
    std::size_t offset;  // in the record
    int16_t value;       // written as int16, unless nan is set
    bool nan;
    int16_t StandardSetup::*field;
    int16_t expected;
  };
  const Case cases[] = {
      {"main_26", 64, 26, false, &StandardSetup::mainFunction, 5},
      {"main_negative", 64, -1, false, &StandardSetup::mainFunction, 5},
      {"colour_16", 62, 16, false, &StandardSetup::colour, 14},
      {"background_negative", 66, -2, false, &StandardSetup::backgroundColour, 0},
      {"frame_99", 68, 99, false, &StandardSetup::frameColour, 1},
      {"cursor_16", 70, 16, false, &StandardSetup::cursorColour, 15},
      {"axes_300", 72, 300, false, &StandardSetup::axesColour, 4},
      {"computations_zero", 60, 0, false, &StandardSetup::computations, 320},
      {"decimals_100", 58, 100, false, &StandardSetup::unitDecimals, 1},
      {"flag_7_kept", 52, 7, false, &StandardSetup::showAxes, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    fillSetup();
    Bytes file(kOptionFileSignature, kOptionFileSignature + 20);
    Bytes record = setupImage();
    record[c.offset] = static_cast<uint8_t>(static_cast<uint16_t>(c.value) & 0xFF);
    record[c.offset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(c.value) >> 8);
    file.insert(file.end(), record.begin(), record.end());
    writeBytes("KURVANA.CNF", file);
    ASSERT_TRUE(readOptionFile());
    EXPECT_EQ(standardSetup.*c.field, c.expected);
    EXPECT_EQ(standardSetup.xTo, 4.25);  // the sound fields stay
    EXPECT_EQ(standardSetup.reserved[19], 0xB3);
  }
  TempDir dir;
  fillSetup();
  Bytes file(kOptionFileSignature, kOptionFileSignature + 20);
  Bytes record = setupImage();
  const auto nan = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
  const auto inf = std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity());
  for (int i = 0; i < 8; ++i) record[4 + i] = static_cast<uint8_t>(nan >> (8 * i));   // xFrom
  for (int i = 0; i < 8; ++i) record[44 + i] = static_cast<uint8_t>(inf >> (8 * i));  // yStep
  file.insert(file.end(), record.begin(), record.end());
  writeBytes("KURVANA.CNF", file);
  ASSERT_TRUE(readOptionFile());
  EXPECT_EQ(standardSetup.xFrom, -10.0);
  EXPECT_EQ(standardSetup.yStep, 1.0);
  EXPECT_EQ(standardSetup.xTo, 4.25);
}

// A failed write leaves the old option file as it was and no other file.
TEST(OptionFile, FailedWriteKeepsTheOldFile) {
  for (const long budget : {0L, 19L, 20L, 115L}) {
    SCOPED_TRACE(budget);
    TempDir dir;
    const Bytes old(116, 0x11);
    writeBytes("KURVANA.CNF", old);
    fillSetup();
    FailingDisk disk;
    disk.write_budget = budget;
    EXPECT_FALSE(writeOptionFile());
    EXPECT_EQ(readBytes("KURVANA.CNF"), old);
    EXPECT_EQ(dirNames(), (std::set<std::string>{"KURVANA.CNF"}));
  }
}
