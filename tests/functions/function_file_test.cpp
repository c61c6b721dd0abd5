// Function files on a real disk in a fresh directory: the exact 3508 bytes, loading back every
// byte, short and long files, foreign and damaged contents, the name rule, and the old file
// surviving every failed save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "../support/temp_dir.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "platform/cp865.h"

using namespace test_files;

namespace {

// A set in which every byte of every record means something: texts with bytes after their end,
// reserved bytes, all settings, some shown flags and the main function q (16).
void fillSet(uint32_t seed) {
  std::mt19937 rng(seed);
  applyBuiltInSetup();
  for (int i = 0; i < kFunctionCount; ++i) {
    FunctionDef& f = functionTable.functions[i];
    for (std::size_t k = 0; k < kFunctionTextBytes; ++k) f.text[k] = static_cast<char>(rng() % 200 + 32);
    f.text[rng() % 50] = '\0';
    for (double* v : {&f.xFrom, &f.xTo, &f.xStep, &f.yFrom, &f.yTo, &f.yStep})
      *v = static_cast<double>(rng() % 20000) / 64.0 - 150.0;
    f.showAxes = static_cast<int16_t>(rng() % 2);
    f.showUnitMarks = static_cast<int16_t>(rng() % 2);
    f.showUnitNumbers = static_cast<int16_t>(rng() % 2);
    f.unitDecimals = static_cast<int16_t>(rng() % 100);
    f.computations = static_cast<int16_t>(rng() % 32000 + 1);
    f.colour = static_cast<int16_t>(rng() % 16);
    f.showInverse = static_cast<int16_t>(rng() % 2);
    for (uint8_t& b : f.reserved) b = static_cast<uint8_t>(rng());
    functionTable.shown[i] = static_cast<uint8_t>(rng() % 2);
  }
  standardSetup.mainFunction = 16;
}

Bytes imageOf() {
  Bytes image(kFunctionFileSize);
  functionFileImage(std::span<uint8_t, kFunctionFileSize>(image.data(), kFunctionFileSize));
  return image;
}

Bytes recordImage(int i) {
  Bytes image(kFunctionDefImageSize);
  functionDefToBytes(functionTable.functions[i], std::span<uint8_t, kFunctionDefImageSize>(image.data(), image.size()));
  return image;
}

void clearSet() {
  for (FunctionDef& f : functionTable.functions) f = FunctionDef{};
  std::memset(functionTable.shown, 0, sizeof functionTable.shown);
  standardSetup.mainFunction = 0;
}

bool setIsEmpty() {
  for (int i = 0; i < kFunctionCount; ++i)
    if (functionTable.functions[i].text[0] != '\0' || functionTable.shown[i] != 0) return false;
  return true;
}

}  // namespace

// A saved file is 3508 bytes: the signature, each record's image at 22 + 133n, the flags and the
// main function little-endian; loading it gives back every byte, flag and the main function.
TEST(FunctionFile, SaveIsExactAndLoadGivesEveryByteBack) {
  TempDir dir;
  fillSet(1);
  const Bytes before = imageOf();
  ASSERT_TRUE(writeFunctionFile("TEST.FNK"));
  const Bytes file = readBytes("TEST.FNK");
  ASSERT_EQ(file.size(), 3508u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 22), Bytes(kFunctionFileSignature, kFunctionFileSignature + 22));
  EXPECT_EQ(std::string(file.begin(), file.begin() + 21), "KURVANA, funksjonsfil");
  for (int i = 0; i < kFunctionCount; ++i)
    EXPECT_EQ(Bytes(file.begin() + 22 + 133 * i, file.begin() + 22 + 133 * (i + 1)), recordImage(i)) << i;
  EXPECT_EQ(Bytes(file.begin() + 3480, file.begin() + 3506), Bytes(functionTable.shown, functionTable.shown + 26));
  EXPECT_EQ(file[3506], 16);
  EXPECT_EQ(file[3507], 0);
  EXPECT_EQ(dirNames(), (std::set<std::string>{"TEST.FNK"}));

  clearSet();
  ASSERT_TRUE(readFunctionFile("TEST.FNK"));
  EXPECT_EQ(imageOf(), before);
  EXPECT_EQ(standardSetup.mainFunction, 16);
}

namespace {
struct LengthCase {
  const char* id;
  long size;       // bytes in the file; -1: no file
  bool loads;
};
}  // namespace

// The signature is not checked and bytes after 3508 are ignored; a file that is too short or
// missing gives the empty set, with the main function and every other byte in memory unchanged.
TEST(FunctionFile, LengthsAndSignature) {
  const LengthCase cases[] = {
      {"exact", 3508, true}, {"longer", 5000, true}, {"one_short", 3507, false},
      {"only_signature", 22, false}, {"empty", 0, false}, {"missing", -1, false},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    fillSet(2);
    Bytes file = imageOf();
    std::memset(file.data(), 'X', 22);  // a foreign signature
    file.resize(static_cast<std::size_t>(std::max(c.size, 0L)), 0xEE);
    if (c.size >= 0) writeBytes("F.FNK", file);
    fillSet(3);
    standardSetup.mainFunction = 4;
    const Bytes in_memory = imageOf();
    EXPECT_EQ(readFunctionFile("F.FNK"), c.loads);
    if (c.loads) {
      const Bytes loaded = imageOf();
      fillSet(2);
      EXPECT_EQ(loaded, imageOf());
    } else {
      EXPECT_TRUE(setIsEmpty());
      EXPECT_EQ(standardSetup.mainFunction, 4);
      EXPECT_EQ(functionTable.functions[3].xFrom, standardSetup.xFrom);
      // Reserved bytes and text tails are not half-overwritten by a partial file.
      for (int i = 0; i < kFunctionCount; ++i)
        EXPECT_EQ(std::memcmp(functionTable.functions[i].reserved, in_memory.data() + 22 + 133 * i + 113, 20), 0);
    }
  }
}

namespace {
struct NameCase {
  const char* typed;  // UTF-8
  const char* file;   // UTF-8
};
}  // namespace

// The file name rule: the DOS name part, upper case, ".FNK"; drive, directory, extension and
// trailing blanks dropped.
TEST(FunctionFile, FileNameRule) {
  const NameCase cases[] = {
      {"kurv.txt", "KURV.FNK"},  {"c:\\kurver\\kurv", "KURV.FNK"}, {"../a/b/kurv.fnk", "KURV.FNK"},
      {"  test", "TEST.FNK"},    {"verylongname", "VERYLONG.FNK"}, {"ære", "ÆRE.FNK"},
      {"kurv ", "KURV.FNK"},     {"d:x", "X.FNK"},                 {"c:\\", ".FNK"},
      {"", ".FNK"},              {".fnk", ".FNK"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(cp865::toUtf8(functionFileName(cp865::fromUtf8(c.typed)->c_str())), c.file) << c.typed;
}

// kurv.txt saves to KURV.FNK in the current directory, whatever directory was typed; a name that
// is empty after splitting is refused and writes nothing at all.
TEST(FunctionFile, SavedNameIsAlwaysHere) {
  TempDir dir;
  fs::create_directory("sub");
  fillSet(4);
  EXPECT_TRUE(writeFunctionFile(functionFileName("kurv.txt").c_str()));
  EXPECT_TRUE(writeFunctionFile(functionFileName("sub/other.fnk").c_str()));
  EXPECT_TRUE(writeFunctionFile(functionFileName("c:\\x\\third").c_str()));
  EXPECT_EQ(dirNames(), (std::set<std::string>{"KURV.FNK", "OTHER.FNK", "THIRD.FNK", "sub"}));
  EXPECT_TRUE(fs::is_empty("sub"));
  for (const char* empty : {"c:\\", "", "sub/", ".txt", "   "}) {
    EXPECT_FALSE(writeFunctionFile(functionFileName(empty).c_str())) << empty;
  }
  EXPECT_EQ(dirNames().size(), 4u);
}

// Saving over kurv.fnk by the name KURV.FNK replaces that file instead of making a second one.
TEST(FunctionFile, SaveOverAFileInOtherCase) {
  TempDir dir;
  writeBytes("kurv.fnk", Bytes(3508, 1));
  fillSet(5);
  ASSERT_TRUE(writeFunctionFile("KURV.FNK"));
  EXPECT_EQ(dirNames(), (std::set<std::string>{"kurv.fnk"}));
  EXPECT_EQ(readBytes("kurv.fnk"), imageOf());
  clearSet();
  EXPECT_TRUE(readFunctionFile("KURV.FNK"));
  EXPECT_EQ(standardSetup.mainFunction, 16);
}

namespace {
struct DamageCase {
  const char* id;
  void (*damage)(Bytes& file);              // on a file of the filled set
  void (*check)(const StandardSetup& std);  // on the loaded set
};

void setI16(Bytes& f, std::size_t at, int16_t v) {
  f[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
  f[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void setF64(Bytes& f, std::size_t at, double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) f[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
constexpr std::size_t rec(int i, std::size_t field) { return 22 + 133 * static_cast<std::size_t>(i) + field; }
const FunctionDef& fn(int i) { return functionTable.functions[i]; }
}  // namespace

// Values only a damaged file holds are replaced by what a fresh function gets (the standard
// set-up), the rest stays; what the user sees is then a usable function.
TEST(FunctionFile, DamagedValuesLoadSafely) {
  const DamageCase cases[] = {
      {"text_without_zero", [](Bytes& f) { std::memset(&f[rec(1, 0)], 'x', 51); },
       [](const StandardSetup&) { EXPECT_EQ(std::string(fn(1).text), std::string(50, 'x')); }},
      {"control_bytes_in_text", [](Bytes& f) { std::memcpy(&f[rec(2, 0)], "SIN\r\n(x)\0", 9); },
       [](const StandardSetup&) { EXPECT_STREQ(fn(2).text, "SIN?" "?(x)"); }},
      {"colour_16", [](Bytes& f) { setI16(f, rec(3, 109), 16); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(3).colour, s.colour); }},
      {"colour_negative", [](Bytes& f) { setI16(f, rec(3, 109), -1); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(3).colour, s.colour); }},
      {"computations_zero", [](Bytes& f) { setI16(f, rec(4, 107), 0); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(4).computations, s.computations); }},
      {"computations_negative", [](Bytes& f) { setI16(f, rec(4, 107), -320); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(4).computations, s.computations); }},
      {"decimals_100", [](Bytes& f) { setI16(f, rec(5, 105), 100); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(5).unitDecimals, s.unitDecimals); }},
      {"decimals_negative", [](Bytes& f) { setI16(f, rec(5, 105), -1); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(5).unitDecimals, s.unitDecimals); }},
      {"nan_x_from", [](Bytes& f) { setF64(f, rec(6, 51), std::numeric_limits<double>::quiet_NaN()); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(6).xFrom, s.xFrom); }},
      {"inf_y_step", [](Bytes& f) { setF64(f, rec(7, 91), -std::numeric_limits<double>::infinity()); },
       [](const StandardSetup& s) { EXPECT_EQ(fn(7).yStep, s.yStep); }},
      {"main_26", [](Bytes& f) { setI16(f, 3506, 26); },
       [](const StandardSetup& s) { EXPECT_EQ(s.mainFunction, 9); }},
      {"main_negative", [](Bytes& f) { setI16(f, 3506, -32768); },
       [](const StandardSetup& s) { EXPECT_EQ(s.mainFunction, 9); }},
      {"flags_kept", [](Bytes& f) { setI16(f, rec(8, 99), 7); f[3480 + 8] = 0xFF; },
       [](const StandardSetup&) { EXPECT_EQ(fn(8).showAxes, 7); EXPECT_EQ(functionTable.shown[8], 0xFF); }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    fillSet(6);
    Bytes file = imageOf();
    c.damage(file);
    writeBytes("D.FNK", file);
    clearSet();
    applyBuiltInSetup();
    standardSetup.colour = 3;  // the standard set-up the repairs take their values from
    standardSetup.computations = 99;
    standardSetup.unitDecimals = 2;
    standardSetup.xFrom = -1.5;
    standardSetup.yStep = 0.25;
    standardSetup.mainFunction = 9;
    ASSERT_TRUE(readFunctionFile("D.FNK"));
    c.check(standardSetup);
    // Reserved bytes survive whatever else was repaired.
    EXPECT_EQ(std::memcmp(fn(0).reserved, &file[rec(0, 113)], 20), 0);
  }
}

// A failed save leaves the old file byte for byte and no other file behind: a disk full at any
// point, a refused sync or rename, a read-only directory.
TEST(FunctionFile, FailedSaveKeepsTheOldFile) {
  struct Fault {
    const char* id;
    void (*arm)(FailingDisk& disk);
  };
  const Fault faults[] = {
      {"full_at_start", [](FailingDisk& d) { d.write_budget = 0; }},
      {"full_in_signature", [](FailingDisk& d) { d.write_budget = 10; }},
      {"full_after_signature", [](FailingDisk& d) { d.write_budget = 22; }},
      {"full_in_records", [](FailingDisk& d) { d.write_budget = 3000; }},
      {"full_at_last_byte", [](FailingDisk& d) { d.write_budget = 3507; }},
      {"write_error", [](FailingDisk& d) { d.write_budget = 100; d.write_errno = EIO; }},
      {"sync_fails", [](FailingDisk& d) { d.fail_sync = true; }},
      {"rename_fails", [](FailingDisk& d) { d.fail_rename = true; }},
      {"read_only_directory", [](FailingDisk& d) { d.fail_create = true; }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.id);
    TempDir dir;
    const Bytes old(3508, 0x5A);
    writeBytes("KURV.FNK", old);
    fillSet(7);
    FailingDisk disk;
    f.arm(disk);
    EXPECT_FALSE(writeFunctionFile("KURV.FNK"));
    EXPECT_EQ(readBytes("KURV.FNK"), old);
    EXPECT_EQ(dirNames(), (std::set<std::string>{"KURV.FNK"}));
  }
}

// The same in a directory the system really refuses to write to. Root may write anywhere, so as
// root the saves run in a child process that has become the unprivileged "nobody" (65534) in a
// directory that user owns read-only; the child reports the two results in its exit status.
TEST(FunctionFile, ReadOnlyDirectory) {
  TempDir dir;
  const Bytes old(3508, 0x33);
  writeBytes("KURV.FNK", old);
  fillSet(8);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(".", 65534, 65534), 0);
  }
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (!root) {
    ASSERT_NE(::access(".", W_OK), 0) << "this user may write into a read-only directory";
    EXPECT_FALSE(writeFunctionFile("KURV.FNK"));
    EXPECT_FALSE(writeFunctionFile("NEW.FNK"));
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::access(".", W_OK) == 0) ::_exit(99);
      const int refused = (writeFunctionFile("KURV.FNK") ? 0 : 1) | (writeFunctionFile("NEW.FNK") ? 0 : 2);
      ::_exit(refused);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "1: the old file refused, 2: the new one refused, 99: no unprivileged user";
  }
  EXPECT_EQ(readBytes("KURV.FNK"), old);
  EXPECT_EQ(dirNames(), (std::set<std::string>{"KURV.FNK"}));
}

// A file found by the search that is gone before it is read, and a read error, give the empty set.
TEST(FunctionFile, VanishedOrUnreadableFileGivesTheEmptySet) {
  TempDir dir;
  fillSet(9);
  ASSERT_TRUE(writeFunctionFile("GONE.FNK"));
  ASSERT_TRUE(writeFunctionFile("BAD.FNK"));
  DosFindData found;
  ASSERT_TRUE(dosFindFirst("*.FNK", 0, &found));
  EXPECT_STREQ(found.name, "BAD.FNK");
  ASSERT_TRUE(dosFindNext(&found));
  fs::remove("GONE.FNK");
  EXPECT_FALSE(readFunctionFile(functionFileName(found.name).c_str()));
  EXPECT_TRUE(setIsEmpty());
  EXPECT_EQ(standardSetup.mainFunction, 16);

  fillSet(9);
  FailingDisk disk;
  disk.read_budget = 2000;
  EXPECT_FALSE(readFunctionFile("BAD.FNK"));
  EXPECT_TRUE(setIsEmpty());
}
