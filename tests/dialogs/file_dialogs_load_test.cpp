// The load dialog with scripted keys, each in a fresh temporary directory: the file chooser, the
// round trip of a saved set, the offer to save first, and files that vanish or come up short.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "expr/expr.h"
#include "file_dialogs_fixture.h"
#include "tui/keyboard.h"
#include "tui/window.h"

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
