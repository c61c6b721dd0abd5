// The whole program on the headless host in a fresh directory: the option file read at start-up,
// and the last save when it is ended from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/temp_dir.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "host/headless/headless_host.h"
#include "platform/end_request.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shell/kurvana_main.h"

using namespace test_files;

namespace {

// An option file with the main function d, X from -3 and a driver and mode that are not the PC's.
Bytes optionFile() {
  applyBuiltInSetup();
  standardSetup.graphDriver = 1;
  standardSetup.graphMode = 0;
  standardSetup.mainFunction = 3;
  standardSetup.xFrom = -3;
  Bytes image(kOptionFileSize);
  optionFileImage(std::span<uint8_t, kOptionFileSize>(image.data(), image.size()));
  standardSetup = StandardSetup{};
  return image;
}

struct FilesRun {
  TempDir dir;
  HeadlessHost host;
  FilesRun() {
    machineReset(MachineConfig{Adapter::Vga, 3});
    endRequestReset();
  }
};

}  // namespace

// The option file's set-up applies at start-up, but the detected driver and mode replace the
// stored ones; every function gets the set-up, and the status line shows its main function.
TEST(ProgramFiles, StartUpReadsTheOptionFile) {
  FilesRun p;
  writeBytes("kurvana.cnf", optionFile());
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    EXPECT_EQ(screenRow(1).substr(0, 9), " d(x) =  ");
    EXPECT_EQ(standardSetup.graphDriver, 9);
    EXPECT_EQ(standardSetup.graphMode, 2);
    EXPECT_EQ(standardSetup.xFrom, -3.0);
    EXPECT_EQ(functionTable.functions[25].xFrom, -3.0);
  });
  p.host.addKeys({charKey(' '), charKey('A')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(p.host.keyWaits(), 2);
}

// An option file one byte short gives the built-in set-up: the main function f, X from -10.
TEST(ProgramFiles, ShortOptionFileGivesTheBuiltInSetup) {
  FilesRun p;
  Bytes file = optionFile();
  file.pop_back();
  writeBytes("KURVANA.CNF", file);
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    EXPECT_EQ(screenRow(1).substr(0, 9), " f(x) =  ");
    EXPECT_EQ(standardSetup.graphDriver, 9);
    EXPECT_EQ(standardSetup.xFrom, -10.0);
  });
  p.host.addKeys({charKey(' '), charKey('A')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(readBytes("KURVANA.CNF"), file);  // reading never writes
}

// Ended from outside at the menu without changes, the program's handler writes nothing.
TEST(ProgramFiles, EndRequestWithoutChangesWritesNothing) {
  FilesRun p;
  std::string note = "?";
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    ASSERT_TRUE(endRequestHandlerSet());
    note = runEndRequestHandler();
  });
  p.host.addKeys({charKey(' '), charKey('A')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(note, "");
  EXPECT_TRUE(dirNames().empty());
}

// Ended from outside at the menu with an unsaved function, the program's handler saves the set in
// REDNING.FNK and names it, once.
TEST(ProgramFiles, EndRequestSavesUnsavedFunctions) {
  FilesRun p;
  std::string note;
  std::string second = "?";
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    std::strcpy(functionTable.functions[5].text, "SIN(x)");
    functionTable.shown[5] = 1;
    functionTable.modified = 1;
    note = runEndRequestHandler();
    second = runEndRequestHandler();
  });
  p.host.addKeys({charKey(' '), charKey('A')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(note, "kurvana: ended from outside; the unsaved functions are saved in REDNING.FNK");
  EXPECT_EQ(second, "");
  ASSERT_EQ(readBytes("REDNING.FNK").size(), kFunctionFileSize);
  resetAllFunctions();
  ASSERT_TRUE(readFunctionFile("REDNING.FNK"));
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  EXPECT_EQ(functionTable.shown[5], 1);
}

// An end called off after the handler ran (a page that stays open) lets it run again: with
// nothing changed since it writes nothing, and a later change goes into the next rescue file.
TEST(ProgramFiles, EndRequestCalledOffSavesLaterChangesInTheNextFile) {
  FilesRun p;
  std::string notes[3];
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    std::strcpy(functionTable.functions[5].text, "SIN(x)");
    functionTable.modified = 1;
    notes[0] = runEndRequestHandler();
    endRequestRearm();
    notes[1] = runEndRequestHandler();
    endRequestRearm();
    std::strcpy(functionTable.functions[5].text, "COS(x)");
    functionTable.modified = 1;
    notes[2] = runEndRequestHandler();
  });
  p.host.addKeys({charKey(' '), charKey('A')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(notes[0], "kurvana: ended from outside; the unsaved functions are saved in REDNING.FNK");
  EXPECT_EQ(notes[1], "");
  EXPECT_EQ(notes[2], "kurvana: ended from outside; the unsaved functions are saved in REDNING1.FNK");
  resetAllFunctions();
  ASSERT_TRUE(readFunctionFile("REDNING.FNK"));
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  ASSERT_TRUE(readFunctionFile("REDNING1.FNK"));
  EXPECT_STREQ(functionTable.functions[5].text, "COS(x)");
}
