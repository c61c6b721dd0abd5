// The save dialog with scripted keys, each in a fresh temporary directory: the name window and the
// file written, the overwrite question, Esc, and a second dialog opened on top of the first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "file_dialogs_fixture.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace {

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
