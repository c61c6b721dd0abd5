// The dialogs inside the whole program on the headless host, each run in a fresh temporary
// directory: the round of defining, saving, deleting and loading a function, the offer to save at
// the end, and the set-up that a second run finds again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dialogs/file_fixture.h"
#include "../tui/key_script.h"
#include "functions/function_table.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "shell/kurvana_main.h"

namespace {

bool shows(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

struct DialogRun {
  HeadlessHost host;
  std::vector<std::string> screens;  // UTF-8 dump at each key wait
  DialogRun() {
    machineReset(MachineConfig{Adapter::Vga, 3});
    host.setKeyWaitCheck([this] { screens.push_back(screenDump()); });
  }
  // Runs the program on `script` (after the key that closes the about window).
  int run(const char* script) {
    addScript(host, " ");
    addScript(host, script);
    const int code = kurvanaMain();
    EXPECT_EQ(host.keysLeft(), 0);
    return code;
  }
};

std::string statusLineOf(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

}  // namespace

// Define f(x) = SIN(x) through the dialog, save it as TEST, delete all, load TEST and leave: the
// status line follows each step, the file holds the set, and nothing is offered at the end.
TEST(DialogsInProgram, DefineSaveDeleteLoad) {
  TempDirectory dir;
  DialogRun p;
  std::vector<std::string> status;
  p.host.setKeyWaitCheck([&] {
    p.screens.push_back(screenDump());
    status.push_back(statusLineOf(p.screens.back()));
  });
  // R, Return at the prompt (f), the text, PgDn accepts; G and Esc: the graph screen and back.
  // L: save as TEST; S, J: delete all; H, Return: load the one file; A: leave.
  EXPECT_EQ(p.run("r<Ret>SIN(x)<PgDn>g<Esc>ltest<Ret>sjh<Ret>a"), 0);
  ASSERT_EQ(status.size(), 23u);
  EXPECT_EQ(status[1].substr(0, 9), " f(x) =  ");              // the menu at start
  EXPECT_EQ(status[10].substr(0, 15), " f(x) = SIN(x) ");      // the menu after the edit
  EXPECT_TRUE(shows(p.screens[13], " LAGRING "));
  EXPECT_TRUE(shows(p.screens[19], "Skal alle funksjoner slettes? (J/N)"));
  EXPECT_EQ(status[20].substr(0, 9), " f(x) =  ");             // after the deletion
  EXPECT_TRUE(shows(p.screens[21], " VELG FIL "));
  EXPECT_EQ(status[22].substr(0, 15), " f(x) = SIN(x) ");      // after the load
  EXPECT_TRUE(shows(p.screens[22], " MENY "));
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"TEST.FNK"}));
  EXPECT_EQ(readBytes("TEST.FNK").size(), 3508u);
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  EXPECT_EQ(functionTable.shown[5], 1);
  EXPECT_EQ(functionTable.modified, 0);
}

// Leaving with unsaved functions offers to save them before the screen is restored; N ends the
// program with 0 and writes nothing.
TEST(DialogsInProgram, OfferAtTheEnd) {
  TempDirectory dir;
  DialogRun p;
  EXPECT_EQ(p.run("r<Ret>x<PgDn>an"), 0);
  ASSERT_GE(p.screens.size(), 2u);
  const std::string& offer = p.screens.back();
  EXPECT_TRUE(shows(offer, " Funksjonene er ikke lagret. Lagre? (J/N) "));
  EXPECT_TRUE(shows(offer, "░"));  // the desktop is still there behind it
  EXPECT_TRUE(directoryNames().empty());
}

// The set-up accepted in one run is the set-up of the next: the standard function c and its colour.
TEST(DialogsInProgram, SetupKeptForTheNextRun) {
  TempDirectory dir;
  {
    DialogRun p;
    EXPECT_EQ(p.run("o<CtrlY>c<PgDn>a"), 0);
    EXPECT_EQ(directoryNames(), (std::set<std::string>{"KURVANA.CNF"}));
  }
  standardSetup = StandardSetup{};
  DialogRun p;
  EXPECT_EQ(p.run("a"), 0);
  ASSERT_EQ(p.screens.size(), 2u);
  EXPECT_EQ(statusLineOf(p.screens[1]).substr(0, 9), " c(x) =  ");
  EXPECT_EQ(standardSetup.mainFunction, 2);
}
