// The names a text typed into the save dialog becomes, each in a fresh temporary directory: what
// is dropped from it on the way to NAME.FNK, and the names that are nothing afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/file_dialogs.h"
#include "file_dialogs_fixture.h"

namespace {

struct NameCase {
  const char* id;
  const char* typed;  // ends with Return unless it fills the 8 cells
  const char* file;   // on the disk afterwards
};

class SavedNames : public ::testing::TestWithParam<NameCase> {};

}  // namespace

// Extension, drive and directory of a typed name are dropped; the file is NAME.FNK in the current
// directory.
TEST_P(SavedNames, NameOnDisk) {
  const NameCase& c = GetParam();
  FileDesktop f;
  f.d.host.addText(c.typed);
  if (std::strlen(c.typed) < 8) f.d.host.addKey(kReturn);
  saveFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_EQ(directoryNames(), (std::set<std::string>{c.file}));
  EXPECT_EQ(functionTable.modified, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, SavedNames,
                         ::testing::Values(NameCase{"extension", "kurv.txt", "KURV.FNK"},
                                           NameCase{"drive_and_dir", "c:\\d\\kv", "KV.FNK"},
                                           NameCase{"slash_dir", "a/b.c", "B.FNK"},
                                           NameCase{"leading_blanks", "  lo", "LO.FNK"},
                                           NameCase{"norwegian_letter", "bølge"_cp, "BØLGE.FNK"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.id); });

// A name that is nothing after the splitting (a drive alone, blanks, an extension alone) writes no
// ".FNK": the write error shows, and the changes stay marked unsaved.
TEST(SaveDialog, EmptyNameRefusedWithWriteError) {
  for (const char* typed : {"a:", "   ", ".fnk", "d\\"}) {
    FileDesktop f;
    f.d.host.addText(typed);
    f.d.host.addKeys({kReturn, kEsc});
    saveFunctionsDialog();
    EXPECT_EQ(f.d.host.keysLeft(), 0) << typed;
    ASSERT_EQ(f.screens.size(), 2u + std::strlen(typed));
    EXPECT_TRUE(shows(f.screens.back(), " Feil under skriving av funksjoner. Trykk ESC")) << typed;
    EXPECT_TRUE(directoryNames().empty()) << typed;
    EXPECT_EQ(functionTable.modified, 1) << typed;
  }
}
