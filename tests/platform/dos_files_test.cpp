// The DOS file services on a real disk in a fresh directory: what the search finds, names in any
// case, names DOS cannot hold, splitting typed names, renames, and faults of the disk beneath.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/cp865.h"
#include "platform/dos_files.h"

using namespace test_files;

namespace {

std::vector<std::string> search(const char* pattern, uint8_t attributes = 0) {
  std::vector<std::string> names;
  DosFindData d;
  for (bool more = dosFindFirst(pattern, attributes, &d); more; more = dosFindNext(&d)) names.emplace_back(d.name);
  return names;
}

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

Bytes readAll(const char* name) {
  const int16_t h = dosOpen(name, DosReadOnly);
  if (h < 0) return {};
  Bytes out(100);
  const int n = dosRead(h, out.data(), 100);
  dosClose(h);
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return out;
}

}  // namespace

// Only ordinary files with names DOS can hold are found, in any case, sorted; directories only on
// request; never dot-files, broken links, fifos, long or blank-holding names.
TEST(DosFiles, SearchFindsOrdinaryFilesOnly) {
  TempDir dir;
  for (const char* name : {"kurv.fnk", "B.FNK", "ÆRE.fnk", ".hidden.fnk", "toolongname.fnk", "two.dots.fnk",
                           "x y.fnk", "c.txt", "d.fnkk", "NOEXT"})
    writeBytes(name, text("x"));
  fs::create_directory("dir.fnk");
  fs::create_symlink("nowhere", "broken.fnk");
  fs::create_symlink("B.FNK", "link.fnk");
  ASSERT_EQ(::mkfifo("fifo.fnk", 0600), 0);
  const std::string aere = *cp865::fromUtf8("ÆRE.fnk");
  EXPECT_EQ(search("*.FNK"), (std::vector<std::string>{"B.FNK", "kurv.fnk", "link.fnk", aere}));
  EXPECT_EQ(search("*.fnk", kDosAttrDirectory),
            (std::vector<std::string>{"B.FNK", "dir.fnk", "kurv.fnk", "link.fnk", aere}));
  EXPECT_EQ(search("*.*").size(), 6u);  // the four, c.txt and NOEXT
  EXPECT_TRUE(search("*.XYZ").empty());
  EXPECT_EQ(dosLastError(), DosFileNotFound);
  DosFindData d;
  EXPECT_FALSE(dosFindNext(&d));
  EXPECT_EQ(dosLastError(), DosNoMoreFiles);
}

// The search reports attributes and sizes; a file without write permission is read-only.
TEST(DosFiles, SearchReportsAttributesAndSize) {
  TempDir dir;
  writeBytes("A.FNK", Bytes(3508, 7));
  writeBytes("R.FNK", text("r"));
  fs::permissions("R.FNK", fs::perms::owner_read);
  DosFindData d;
  ASSERT_TRUE(dosFindFirst("*.FNK", 0, &d));
  EXPECT_STREQ(d.name, "A.FNK");
  EXPECT_EQ(d.size, 3508u);
  EXPECT_EQ(d.attributes, kDosAttrArchive);
  ASSERT_TRUE(dosFindNext(&d));
  EXPECT_EQ(d.attributes, kDosAttrArchive | kDosAttrReadOnly);
}

namespace {
struct PatternCase {
  const char* pattern;
  const char* file;  // UTF-8 on the disk
  bool found;
};
}  // namespace

// Wildcards as DOS reads them, over the 8-character name and the 3-character extension.
TEST(DosFiles, PatternsMatchAsOnDos) {
  const PatternCase cases[] = {
      {"*.FNK", "kurv.fnk", true},     {"*.fnk", "KURV.FNK", true},  {"K?RV.*", "kurv.fnk", true},
      {"KURV?.FNK", "KURV.FNK", true}, {"*.FNK", "KURV", false},     {"*.*", "KURV", true},
      {"*", "KURV.FNK", false},        {"A*.FNK", "KURV.FNK", false}, {"*.F?K", "a.fxk", true},
      {"*.FN", "a.fnk", false},        {"ÆR*.FNK", "ære.fnk", true}, {"*.FNK", "KURV.FNK.", true},
  };
  for (const PatternCase& c : cases) {
    TempDir dir;
    writeBytes(c.file, text("x"));
    const std::string pattern = *cp865::fromUtf8(c.pattern);
    EXPECT_EQ(search(pattern.c_str()).size(), c.found ? 1u : 0u) << c.pattern << " " << c.file;
  }
}

// Existence, opening and creating ignore case: KURV.FNK is the kurv.fnk on the disk, and creating
// it truncates that file instead of making a second one.
TEST(DosFiles, NamesInAnyCase) {
  TempDir dir;
  writeBytes("kurv.fnk", text("old"));
  EXPECT_TRUE(dosFileExists("KURV.FNK"));
  EXPECT_TRUE(dosFileExists("Kurv.Fnk"));
  EXPECT_FALSE(dosFileExists("KURV.TXT"));
  EXPECT_EQ(readAll("KURV.FNK"), text("old"));
  const int16_t h = dosCreate("KURV.FNK");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dosWrite(h, "new!", 4), 4);
  EXPECT_TRUE(dosClose(h));
  EXPECT_EQ(dirNames(), (std::set<std::string>{"kurv.fnk"}));
  EXPECT_EQ(readBytes("kurv.fnk"), text("new!"));
  fs::create_directory("sub.fnk");
  EXPECT_FALSE(dosFileExists("SUB.FNK"));
  EXPECT_LT(dosCreate("SUB.FNK"), 0);
  EXPECT_EQ(dosLastError(), DosAccessDenied);
}

// Code page 865 names are UTF-8 on the disk, and æ/Æ fold like a/A.
TEST(DosFiles, NamesAreUtf8OnDisk) {
  TempDir dir;
  const std::string name = *cp865::fromUtf8("ÆRE.FNK");
  const int16_t h = dosCreate(name.c_str());
  ASSERT_GE(h, 0);
  dosClose(h);
  EXPECT_EQ(dirNames(), (std::set<std::string>{"ÆRE.FNK"}));
  EXPECT_TRUE(dosFileExists(cp865::fromUtf8("ære.fnk")->c_str()));
}

// Names DOS cannot hold never reach the disk: every service refuses them.
TEST(DosFiles, NamesDosCannotHoldAreRefused) {
  TempDir dir;
  for (const char* bad : {"", ".FNK", "A.B.C", "TOOLONGNM.FNK", "A.FNKX", "A B.FNK", "A*.FNK", "A?.FNK", "../X.FNK",
                          "SUB/X.FNK", "C:X.FNK", "A\\B.FNK", "A;B", "\x01.FNK", ".", ".."}) {
    EXPECT_FALSE(dosValidName(bad)) << bad;
    EXPECT_LT(dosCreate(bad), 0) << bad;
    EXPECT_EQ(dosLastError(), DosPathNotFound) << bad;
  }
  EXPECT_TRUE(dirNames().empty());
  for (const char* good : {"KURV.FNK", "K", "KURV.", "KURVANA.CNF", "A_B-C~1.$$$", "12345678.123"})
    EXPECT_TRUE(dosValidName(good)) << good;
}

namespace {
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
};
}  // namespace

// A typed name taken apart at "d:", the last '\' or '/' and the last dot, each part cut to size.
TEST(DosFiles, SplitName) {
  const SplitCase cases[] = {
      {"kurv.txt", "", "", "kurv", ".txt"},
      {"  c:\\kurver\\kurv.txt", "c:", "\\kurver\\", "kurv", ".txt"},
      {"a/b\\c.d", "", "a/b\\", "c", ".d"},
      {"d:kurv", "d:", "", "kurv", ""},
      {"verylongname.x", "", "", "verylong", ".x"},
      {"a.b.c", "", "", "a.b", ".c"},
      {"x.fnkxx", "", "", "x", ".fnk"},
      {"..", "", "..", "", ""},
      {"c:\\", "c:", "\\", "", ""},
      {".fnk", "", "", "", ".fnk"},
      {"", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    const DosNameParts p = dosSplitName(c.path);
    EXPECT_STREQ(p.drive, c.drive) << c.path;
    EXPECT_STREQ(p.dir, c.dir) << c.path;
    EXPECT_STREQ(p.name, c.name) << c.path;
    EXPECT_STREQ(p.ext, c.ext) << c.path;
  }
  const std::string long_dir = std::string(200, 'd') + "/x";
  EXPECT_EQ(std::strlen(dosSplitName(long_dir.c_str()).dir), 65u);
}

// Rename refuses an existing target; replace moves over it in any case, keeping the old spelling,
// but not over a read-only file or a directory.
TEST(DosFiles, RenameAndReplace) {
  TempDir dir;
  writeBytes("kurv.fnk", text("old"));
  writeBytes("NEW.TMP", text("new"));
  EXPECT_FALSE(dosRename("NEW.TMP", "KURV.FNK"));
  EXPECT_EQ(dosLastError(), DosFileExists);
  EXPECT_EQ(readBytes("kurv.fnk"), text("old"));
  EXPECT_TRUE(dosReplace("new.tmp", "KURV.FNK"));
  EXPECT_EQ(dirNames(), (std::set<std::string>{"kurv.fnk"}));
  EXPECT_EQ(readBytes("kurv.fnk"), text("new"));
  EXPECT_TRUE(dosRename("kurv.fnk", "KURV.FNK"));  // only the case changes
  EXPECT_EQ(dirNames(), (std::set<std::string>{"KURV.FNK"}));

  writeBytes("A.TMP", text("a"));
  writeBytes("RO.FNK", text("ro"));
  fs::permissions("RO.FNK", fs::perms::owner_read);
  EXPECT_FALSE(dosReplace("A.TMP", "RO.FNK"));
  EXPECT_EQ(dosLastError(), DosAccessDenied);
  EXPECT_LT(dosCreate("RO.FNK"), 0);
  EXPECT_EQ(readBytes("RO.FNK"), text("ro"));
  fs::create_directory("D.FNK");
  EXPECT_FALSE(dosReplace("A.TMP", "D.FNK"));
  EXPECT_FALSE(dosRename("MISSING.TMP", "X.FNK"));
  EXPECT_EQ(dosLastError(), DosFileNotFound);
}

// A temporary file gets a fresh name DOS can hold, and the search for *.FNK does not see it.
TEST(DosFiles, TempFilesAreNewAndUnlisted) {
  TempDir dir;
  char a[kDosNameBytes] = {};
  char b[kDosNameBytes] = {};
  const int16_t ha = dosCreateTemp(a);
  const int16_t hb = dosCreateTemp(b);
  ASSERT_GE(ha, 0);
  ASSERT_GE(hb, 0);
  EXPECT_STRNE(a, b);
  EXPECT_TRUE(dosValidName(a));
  EXPECT_TRUE(dosFileExists(b));
  EXPECT_TRUE(search("*.FNK").empty());
  EXPECT_TRUE(dosClose(ha));
  EXPECT_TRUE(dosClose(hb));
  EXPECT_TRUE(dosDelete(a));
  EXPECT_FALSE(dosFileExists(a));
}

// Reads and writes move whole counts; a full disk shows as a short write, other disk errors and a
// closed handle as -1; twenty handles at most.
TEST(DosFiles, ReadWriteCountsAndFaults) {
  TempDir dir;
  FailingDisk disk;
  int16_t h = dosCreate("F.DAT");
  ASSERT_GE(h, 0);
  disk.write_budget = 3;
  EXPECT_EQ(dosWrite(h, "abcdef", 6), 3);
  disk.write_budget = 0;
  disk.write_errno = EIO;
  EXPECT_EQ(dosWrite(h, "x", 1), -1);
  EXPECT_EQ(dosLastError(), DosWriteFault);
  disk.write_budget = -1;
  disk.fail_sync = true;
  EXPECT_FALSE(dosCommit(h));
  EXPECT_TRUE(dosClose(h));
  EXPECT_FALSE(dosClose(h));
  EXPECT_EQ(dosLastError(), DosBadHandle);
  EXPECT_EQ(dosRead(h, nullptr, 1), -1);

  h = dosOpen("f.dat", DosReadOnly);
  char buf[8] = {};
  EXPECT_EQ(dosRead(h, buf, 8), 3);  // fewer only at the end
  dosClose(h);
  h = dosOpen("F.DAT", DosReadOnly);
  disk.read_budget = 1;
  EXPECT_EQ(dosRead(h, buf, 8), -1);
  EXPECT_EQ(dosLastError(), DosReadFault);
  dosClose(h);
  disk.read_budget = -1;

  std::vector<int16_t> handles;
  for (int16_t k = dosOpen("F.DAT", DosReadOnly); k >= 0; k = dosOpen("F.DAT", DosReadOnly)) handles.push_back(k);
  EXPECT_EQ(handles.size(), 20u);
  EXPECT_EQ(dosLastError(), DosTooManyFiles);
  dosFilesReset();
  EXPECT_GE(dosOpen("F.DAT", DosReadOnly), 0);
}
