// The offer to save and saves the disk refuses, with scripted keys, each in a fresh temporary
// directory: a read-only directory or a full disk keeps the old file and the unsaved mark, and the
// offer's answers decide whether changes are given up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "file_dialogs_fixture.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

struct FaultCase {
  const char* id;
  FaultyDisk::Fault fault;
  long budget;
};

class SaveFaults : public ::testing::TestWithParam<FaultCase> {};

}  // namespace

// A read-only directory or a disk that fills up during the write: the old file is byte for byte as
// it was, no other file is left behind, the message shows over the " LAGRER " window with the
// file's name, and the changes stay marked unsaved.
TEST_P(SaveFaults, OldFileSurvivesAndMessageShows) {
  const FaultCase& c = GetParam();
  FileDesktop f;
  const std::string old(kFunctionFileSize, 'o');
  writeBytes("KURV.FNK", old);
  FaultyDisk disk(c.fault, c.budget);
  f.d.host.setKeyWaitCheck([&] {
    f.screens.push_back(screenDump());
    if (f.d.host.keyWaits() != 7) return;
    EXPECT_EQ(screenTextAt(3, 3, 46), " Feil under skriving av funksjoner. Trykk ESC ");
    EXPECT_TRUE(shows(screenTextAt(2, 5, 16), " LAGRER "));
    EXPECT_EQ(screenTextAt(3, 6, 14), " KURV.FNK     ");
  });
  f.d.host.addText("kurv");
  f.d.host.addKeys({kReturn, charKey('J'), charKey(27)});
  saveFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  ASSERT_GE(f.screens.size(), 7u);
  EXPECT_TRUE(shows(f.screens[6], "Feil under skriving av funksjoner"));
  EXPECT_EQ(readBytes("KURV.FNK"), old);
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"KURV.FNK"}));
  EXPECT_EQ(functionTable.modified, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaults,
                         ::testing::Values(FaultCase{"read_only_directory", FaultyDisk::Fault::ReadOnlyDirectory, 0},
                                           FaultCase{"disk_full_at_start", FaultyDisk::Fault::DiskFull, 0},
                                           FaultCase{"disk_full_in_records", FaultyDisk::Fault::DiskFull, 1000},
                                           FaultCase{"disk_full_at_last_byte", FaultyDisk::Fault::DiskFull, 3507}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.id); });

// The offer: nothing at all without changes; Esc is not an answer; N clears modified and saves
// nothing; J then Esc in the name loses the changes without a further question.
TEST(OfferToSave, AnswersAndEsc) {
  {
    FileDesktop f;
    functionTable.modified = 0;
    offerToSave();
    EXPECT_EQ(f.d.host.keyWaits(), 0);
  }
  {
    FileDesktop f;
    f.d.host.setKeyWaitCheck([&] {
      f.screens.push_back(screenDump());
      EXPECT_EQ(screenChar(10, 7), 0xC9);
      EXPECT_EQ(screenChar(57, 9), 0xBC);
      EXPECT_TRUE(shows(screenTextAt(10, 7, 48), " VERIFISERING "));
      EXPECT_EQ(screenTextAt(11, 8, 46), " Funksjonene er ikke lagret. Lagre? (J/N)     ");
    });
    f.d.host.addKeys({kEsc, kReturn, charKey('x'), charKey('n')});
    offerToSave();
    EXPECT_EQ(f.d.host.keyWaits(), 4);
    EXPECT_EQ(functionTable.modified, 0);
    EXPECT_TRUE(directoryNames().empty());
    EXPECT_EQ(openWindowCount(), 0);
  }
  {
    FileDesktop f;
    f.d.host.addKeys({charKey('j'), kEsc});
    offerToSave();
    EXPECT_EQ(f.d.host.keysLeft(), 0);
    ASSERT_EQ(f.screens.size(), 2u);
    EXPECT_TRUE(shows(f.screens[1], " LAGRING "));
    EXPECT_EQ(functionTable.modified, 0);
    EXPECT_TRUE(directoryNames().empty());
  }
}

// J then a name saves; a save whose writing failed asks again, so the changes are not given up
// without the user saying N.
TEST(OfferToSave, FailedSaveAsksAgain) {
  {
    FileDesktop f;
    f.d.host.addKey(charKey('J'));
    f.d.host.addText("set");
    f.d.host.addKey(kReturn);
    offerToSave();
    EXPECT_EQ(f.d.host.keysLeft(), 0);
    EXPECT_EQ(readBytes("SET.FNK").size(), kFunctionFileSize);
    EXPECT_EQ(functionTable.modified, 0);
  }
  FileDesktop f;
  FaultyDisk disk(FaultyDisk::Fault::ReadOnlyDirectory);
  f.d.host.addKey(charKey('J'));
  f.d.host.addText("set");
  f.d.host.addKeys({kReturn, kEsc, charKey('N')});
  offerToSave();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  ASSERT_EQ(f.screens.size(), 7u);
  EXPECT_TRUE(shows(f.screens[5], "Feil under skriving av funksjoner"));
  EXPECT_TRUE(shows(f.screens[6], "Funksjonene er ikke lagret"));
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_TRUE(directoryNames().empty());
}
