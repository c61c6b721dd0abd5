// The save dialog's ways back and aside, with scripted keys in a fresh temporary directory: N and
// Esc at the overwrite question, Esc at the name, and a second dialog opened on top of the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "file_dialogs_fixture.h"
#include "tui/keyboard.h"
#include "tui/window.h"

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
