// The last save when the program is ended from outside: only with unsaved changes, under the
// first free name, never over a file, and nothing left behind when it fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/temp_dir.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/rescue_file.h"

using namespace test_files;

// The names, in the order they are tried; each fits DOS's eight characters.
TEST(RescueFile, Names) {
  const struct {
    int attempt;
    const char* name;
  } cases[] = {{0, "REDNING.FNK"},  {1, "REDNING1.FNK"}, {9, "REDNING9.FNK"}, {10, "REDNIN10.FNK"},
               {99, "REDNIN99.FNK"}, {100, "REDNI100.FNK"}, {999, "REDNI999.FNK"}, {1000, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(rescueFileName(c.attempt), c.name) << c.attempt;
}

// Without unsaved changes nothing is written and there is nothing to say.
TEST(RescueFile, NothingUnsavedNothingWritten) {
  TempDir dir;
  functionTable.modified = 0;
  EXPECT_EQ(saveRescueFile().result, RescueSave::NothingToSave);
  EXPECT_EQ(rescueOnEndRequest(), "");
  EXPECT_TRUE(dirNames().empty());
}

// With unsaved changes the set goes into the first name no file has, in any case; the existing
// files are untouched, the new one loads back the set, and standard error is told its name.
TEST(RescueFile, SavesUnderTheFirstFreeName) {
  TempDir dir;
  writeBytes("REDNING.FNK", Bytes(10, 1));
  writeBytes("redning1.fnk", Bytes(10, 2));
  applyBuiltInSetup();
  resetAllFunctions();
  std::strcpy(functionTable.functions[1].text, "SIN(x)");
  functionTable.shown[1] = 1;
  functionTable.modified = 1;
  EXPECT_EQ(rescueOnEndRequest(), "kurvana: ended from outside; the unsaved functions are saved in REDNING2.FNK");
  EXPECT_EQ(functionTable.modified, 0);
  EXPECT_EQ(dirNames(), (std::set<std::string>{"REDNING.FNK", "redning1.fnk", "REDNING2.FNK"}));
  EXPECT_EQ(readBytes("REDNING.FNK"), Bytes(10, 1));
  EXPECT_EQ(readBytes("redning1.fnk"), Bytes(10, 2));
  resetAllFunctions();
  ASSERT_TRUE(readFunctionFile("REDNING2.FNK"));
  EXPECT_STREQ(functionTable.functions[1].text, "SIN(x)");
  EXPECT_EQ(functionTable.shown[1], 1);
}

// A full disk: no file is left, `modified` stays set, and standard error says so.
TEST(RescueFile, FailureLeavesNothingAndSaysSo) {
  TempDir dir;
  functionTable.modified = 1;
  FailingDisk disk;
  disk.write_budget = 1000;
  EXPECT_EQ(rescueOnEndRequest(),
            "kurvana: ended from outside; the unsaved functions could not be saved in the current directory");
  EXPECT_EQ(functionTable.modified, 1);
  EXPECT_TRUE(dirNames().empty());
}
