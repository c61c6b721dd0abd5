// The save dialog with scripted keys on colour and mono screens, each in a fresh temporary
// directory: the name window and the file written, and the overwrite question.
#include <gtest/gtest.h>

#include <string>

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
