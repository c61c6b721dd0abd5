// The save and load dialogs and the offer to save, with scripted keys, each in a fresh temporary
// directory: names, the overwrite question, the file chooser, the modified flag, and what the user
// sees when the disk refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/file_dialogs.h"
#include "expr/expr.h"
#include "file_fixture.h"
#include "functions/function_file.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

constexpr uint16_t kReturn = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;

bool shows(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

// A desktop in a temporary directory, with a function set that has unsaved changes.
struct FileDesktop {
  TempDirectory dir;
  DialogDesktop d;
  std::vector<std::string> screens;  // at every key wait
  explicit FileDesktop(const ScreenKind& screen = kColourScreen) : d(screen) {
    setFunctionText(5, "SIN(x)");
    setFunctionText(2, "x^2");
    functionTable.shown[2] = 1;
    functionTable.functions[2].reserved[7] = 0xA5;
    functionTable.modified = 1;
    d.host.setKeyWaitCheck([this] { screens.push_back(screenDump()); });
  }
};

// What the set in memory looks like as a function file.
std::string setImage() {
  uint8_t image[kFunctionFileSize] = {};
  functionFileImage(image);
  return std::string(reinterpret_cast<const char*>(image), sizeof image);
}

class SaveScreens : public ::testing::TestWithParam<ScreenKind> {};

}  // namespace

// The name window and the file written: 3508 bytes with the signature, the name kept for the next
// save, modified cleared; the desktop is back afterwards.
TEST_P(SaveScreens, NewFileIsWritten) {
  const ScreenKind& s = GetParam();
  FileDesktop f(s);
  const std::string before = screenDump();
  f.d.host.setKeyWaitCheck([&] {
    if (f.d.host.keyWaits() != 1) return;
    EXPECT_EQ(screenChar(10, 4), 0xC9);
    EXPECT_EQ(screenChar(35, 6), 0xBC);
    EXPECT_TRUE(shows(screenTextAt(10, 4, 26), " LAGRING "));
    EXPECT_EQ(screenAttr(10, 4), s.dialogFrame);
    EXPECT_EQ(screenTextAt(11, 5, 24), " Angi filnavn:          ");
    EXPECT_EQ(screenAttr(11, 5), s.dialogText);
    EXPECT_EQ(screenAttr(26, 5), s.inputField);  // the 8 cells of the name
    EXPECT_EQ(screenAttr(33, 5), s.inputField);
    EXPECT_EQ(screenAttr(34, 5), s.dialogText);
    EXPECT_EQ(cursorColumn(), 26);
    EXPECT_EQ(cursorRow(), 5);
  });
  const std::string image = setImage();
  f.d.host.addText("test");
  f.d.host.addKey(kReturn);
  saveFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"TEST.FNK"}));
  const std::string bytes = readBytes("TEST.FNK");
  ASSERT_EQ(bytes.size(), kFunctionFileSize);
  EXPECT_EQ(bytes.substr(0, 22), std::string("KURVANA, funksjonsfil\x1A"));
  EXPECT_EQ(bytes, image);
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_STREQ(currentFileName(), "test");
  EXPECT_EQ(screenDump(), before);
  EXPECT_EQ(openWindowCount(), 0);
}

// The second save offers the name used before; Return takes it and asks about overwriting.
TEST_P(SaveScreens, OverwriteQuestionLayout) {
  const ScreenKind& s = GetParam();
  FileDesktop f(s);
  writeBytes("kurv.fnk", "old");  // found in any case
  f.d.host.setKeyWaitCheck([&] {
    f.screens.push_back(screenDump());
    if (f.d.host.keyWaits() != 6) return;
    EXPECT_EQ(screenChar(10, 7), 0xC9);
    EXPECT_EQ(screenChar(51, 9), 0xBC);
    EXPECT_TRUE(shows(screenTextAt(10, 7, 42), " VERIFISERING "));
    EXPECT_EQ(screenTextAt(11, 8, 40), " Filen eksisterer. Overskriv? (J/N)     ");
    EXPECT_EQ(screenAttr(11, 8), s.dialogText);
    EXPECT_EQ(cursorColumn(), 47);
  });
  f.d.host.addText("kurv");
  f.d.host.addKeys({kReturn, charKey('j')});
  saveFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_EQ(readBytes("kurv.fnk").size(), kFunctionFileSize);  // replaced, keeping its spelling
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"kurv.fnk"}));
  EXPECT_EQ(functionTable.modified, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SaveScreens, ::testing::Values(kColourScreen, kMonoScreen),
                         [](const ::testing::TestParamInfo<ScreenKind>& info) { return std::string(info.param.id); });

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

// N at the overwrite question goes back to the name, still there; Esc there cancels the save and
// leaves the old file and the modified flag alone. Esc at the name cancels as well, and the name
// comes back as it was.
TEST(SaveDialog, OverwriteNoReturnsToNameEscCancels) {
  FileDesktop f;
  writeBytes("KURV.FNK", "old");
  std::string name_after_no;
  f.d.host.setKeyWaitCheck([&] {
    f.screens.push_back(screenDump());
    if (f.d.host.keyWaits() == 7) name_after_no = screenTextAt(26, 5, 8);
  });
  f.d.host.addText("kurv");
  f.d.host.addKeys({kReturn, charKey('n'), kReturn, kEsc});
  saveFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  ASSERT_EQ(f.screens.size(), 8u);
  EXPECT_TRUE(shows(f.screens[5], "Filen eksisterer"));
  EXPECT_FALSE(shows(f.screens[6], "Filen eksisterer"));  // back at the name, with "kurv" in it
  EXPECT_EQ(name_after_no, "kurv    ");
  EXPECT_TRUE(shows(f.screens[7], "Filen eksisterer"));
  EXPECT_EQ(readBytes("KURV.FNK"), "old");
  EXPECT_EQ(functionTable.modified, 1);

  f.d.host.addText("xy");
  f.d.host.addKey(kEsc);
  saveFunctionsDialog();
  EXPECT_STREQ(currentFileName(), "kurv");
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"KURV.FNK"}));
  EXPECT_EQ(functionTable.modified, 1);
}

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

// F2 inside the save dialog opens a second one on top; the first then goes on, ignoring the F2 key,
// and writes the name typed in it.
TEST(SaveDialog, F2NestsASecondDialog) {
  FileDesktop f;
  setHotKey(2, saveFunctionsDialog);
  std::vector<int> windows;
  f.d.host.setKeyWaitCheck([&] { windows.push_back(openWindowCount()); });
  f.d.host.addText("ab");
  f.d.host.addKeys({functionKey(2), kEsc});
  f.d.host.addText("c");
  f.d.host.addKey(kReturn);
  saveFunctionsDialog();
  EXPECT_EQ(windows, (std::vector<int>{1, 1, 1, 2, 1, 1}));
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"ABC.FNK"}));
}

namespace {

// Writes a function file of the set in memory under `name`, then empties the set.
void saveSetAs(const char* name) {
  ASSERT_TRUE(writeFunctionFile(name));
  resetAllFunctions();
  for (int i = 0; i < kFunctionCount; ++i) freeCompiledExpr(i);
}

}  // namespace

// The chooser lists the ordinary *.FNK files in any case, upper-cased and without extension;
// Return loads the highlighted one: every record byte, the flags and the main function come back,
// the texts are compiled, modified is cleared, and the desktop shows the new main function.
TEST(LoadDialog, ChooserAndRoundTrip) {
  FileDesktop f;
  standardSetup.mainFunction = 2;
  functionTable.modified = 0;
  const std::string image = setImage();
  saveSetAs("b.fnk");
  writeBytes("A.FNK", std::string(kFunctionFileSize, '\0'));
  std::filesystem::create_directory("C.FNK");
  writeBytes(".d.fnk", "hidden");
  writeBytes("E.TXT", "other");
  standardSetup.mainFunction = 5;
  f.d.host.setKeyWaitCheck([&] {
    EXPECT_EQ(screenChar(9, 3), 0xDA);  // single frame
    EXPECT_EQ(screenChar(71, 16), 0xD9);
    EXPECT_TRUE(shows(screenTextAt(9, 3, 63), " VELG FIL "));
    EXPECT_EQ(screenTextAt(10, 4, 61), " A        B       " + std::string(43, ' '));
    f.screens.push_back(screenDump());
  });
  f.d.host.addKeys({scanKey(kScanRight), kReturn});
  loadFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_EQ(setImage(), image);
  EXPECT_EQ(standardSetup.mainFunction, 2);
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_STREQ(currentFileName(), "B");
  EXPECT_EQ(screenTextAt(1, 1, 12), " c(x) = x^2 ");
  EXPECT_EQ(screenChar(1, 2), 176);
  setVariable(kVariableX, 3);
  EXPECT_EQ(evaluateFunction(2), 9);
  EXPECT_NE(compiledForm(5).first, nullptr);
  EXPECT_EQ(compiledForm(0).first, nullptr);
  EXPECT_EQ(openWindowCount(), 0);
}

// Loading first offers to save; with no function file then, "Ingen filer funnet" shows and nothing
// changes. Esc in the chooser loads nothing either.
TEST(LoadDialog, OfferThenNoFilesOrEsc) {
  {
    FileDesktop f;
    writeBytes("KURV.TXT", "x");
    f.d.host.addKeys({charKey('n'), kEsc});
    loadFunctionsDialog();
    EXPECT_EQ(f.d.host.keysLeft(), 0);
    ASSERT_EQ(f.screens.size(), 2u);
    EXPECT_TRUE(shows(f.screens[0], "Funksjonene er ikke lagret"));
    EXPECT_TRUE(shows(f.screens[1], " Ingen filer funnet. Trykk ESC"));
    EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  }
  FileDesktop f;
  functionTable.modified = 0;
  writeBytes("ONE.FNK", std::string(kFunctionFileSize, '\0'));
  f.d.host.addKey(kEsc);
  loadFunctionsDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  EXPECT_STREQ(currentFileName(), "");
}

// A file that is gone between the search and the read, or one byte short, leaves the empty set
// and says so; the main function stays.
TEST(LoadDialog, VanishedOrShortFileSaysSo) {
  for (const bool vanish : {true, false}) {
    FileDesktop f;
    functionTable.modified = 0;
    writeBytes("GONE.FNK", std::string(kFunctionFileSize - (vanish ? 0 : 1), '\0'));
    f.d.host.setKeyWaitCheck([&] {
      f.screens.push_back(screenDump());
      if (vanish && f.d.host.keyWaits() == 1) std::filesystem::remove("GONE.FNK");
    });
    f.d.host.addKeys({kReturn, kEsc});
    loadFunctionsDialog();
    EXPECT_EQ(f.d.host.keysLeft(), 0);
    ASSERT_EQ(f.screens.size(), 2u);
    EXPECT_TRUE(shows(f.screens[1], " Feil under lesing av funksjoner. Trykk ESC"));
    EXPECT_TRUE(shows(f.screens[1], " HENTER "));
    for (int i = 0; i < kFunctionCount; ++i) EXPECT_EQ(functionTable.functions[i].text[0], '\0');
    EXPECT_EQ(standardSetup.mainFunction, 5);
    EXPECT_EQ(functionTable.modified, 0);
    EXPECT_EQ(screenTextAt(1, 1, 10), " f(x) =   ");
  }
}

// More than 50 function files: the first 50 of the search are offered.
TEST(LoadDialog, AtMostFiftyFiles) {
  FileDesktop f;
  functionTable.modified = 0;
  for (int i = 0; i < 55; ++i) writeBytes("F" + std::to_string(100 + i) + ".FNK", std::string(kFunctionFileSize, '\0'));
  f.d.host.setKeyWaitCheck([&] {
    EXPECT_EQ(screenTextAt(10, 12, 18), " F148     F149    ");  // the 50th is the last
    EXPECT_EQ(screenTextAt(28, 12, 9), "         ");
  });
  f.d.host.addKey(kEsc);
  loadFunctionsDialog();
}
