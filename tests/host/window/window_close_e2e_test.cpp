// Ways out of the window on a real X display: a close request held until the menu (with the save
// offer for an unsaved function), ending signals that save first (the program and the probe), and
// a display that fails the program, which saves first too.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "functions/function_file.h"
#include "host/window/window_host.h"
#include "platform/machine.h"
#include "window_e2e.h"

using namespace window_e2e;

#ifdef KURVANA_BIN

// A close while help is open is held: help stays, the title says so, and the program ends as soon
// as help is closed and the menu is back, without another key.
TEST(WindowE2E, CloseHeldUntilTheMenu) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const auto screens = headlessScreens({charKey(' '), functionKey(1), kEsc, charKey('A')}, {3});
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  program.keys("space F1");
  EXPECT_EQ(waitForPicture(x, program, screens[0], "held-help"), 0);
  program.requestClose();
  EXPECT_TRUE(waitUntil([&] { return program.title() == kWindowTitleClosing; })) << program.title();
  EXPECT_EQ(program.exitCode(500), -1) << "ended while help was open";
  EXPECT_EQ(waitForPicture(x, program, screens[0], "held-help-after-close"), 0);
  program.keys("Escape");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

// A close request on the graph screen is held (the title says so, the graph stays); back at the
// menu it leaves as the leave entry does, so the unsaved function brings the save offer; N ends
// the program without a file.
TEST(WindowE2E, CloseOnTheGraphScreenHeldThenOffersToSave) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(kDefineGraphAndLeaveUnsaved, MachineConfig{}, headless_dir.path);
  // Key waits: 11 menu, 12 the graph screen, 13 menu, 14 the save offer.
  ASSERT_GE(expected.waits.size(), 14u);

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  defineSine(program);
  EXPECT_EQ(waitForPicture(x, program, expected.waits[10], "close-menu-defined"), 0);
  program.keys("g");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "close-graph"), 0);
  program.requestClose();
  EXPECT_TRUE(waitUntil([&] { return program.title() == kWindowTitleClosing; })) << program.title();
  EXPECT_EQ(program.exitCode(1500), -1) << "ended on the graph screen";
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "close-graph-held"), 0);
  program.keys("Escape");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[13], "close-save-offer"), 0);
  EXPECT_EQ(program.exitCode(500), -1) << "ended without the save offer";
  program.keys("n");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
  for (const auto& entry : fs::directory_iterator(program.dir()))
    EXPECT_NE(entry.path().extension(), ".FNK") << entry.path();
}

// Ended from outside: SIGTERM on the graph screen with an unsaved function first saves it in
// REDNING.FNK (the same set a save would write) and says so; SIGHUP with nothing unsaved ends at
// once. Both end of their signal.
TEST(WindowE2E, EndSignalsSaveUnsavedFunctionsFirst) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const std::string saved = savedByTheProgram(
      kDefineSin + textKeys("lSINUS") + std::vector<ScriptKey>{{kReturn}, {charKey('a')}}, "SINUS.FNK");
  ASSERT_EQ(saved.size(), kFunctionFileSize);
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(kDefineGraphAndLeaveUnsaved, MachineConfig{}, headless_dir.path);
  ASSERT_GE(expected.waits.size(), 12u);
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  {
    Program program(x, KURVANA_BIN);
    ASSERT_FALSE(program.window().empty()) << program.output();
    defineSine(program);
    program.keys("g");
    ASSERT_EQ(waitForPicture(x, program, expected.waits[11], "signal-graph"), 0);
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(fileBytes(program.dir() / "REDNING.FNK") == saved) << "REDNING.FNK is not the set a save writes";
    EXPECT_EQ(program.output(), "kurvana: ended from outside; the unsaved functions are saved in REDNING.FNK\n");
  }
  {
    Program program(x, KURVANA_BIN);
    ASSERT_FALSE(program.window().empty()) << program.output();
    program.keys("space");
    program.signal(SIGHUP);
    EXPECT_EQ(program.exitCode(2000), 128 + SIGHUP);
    EXPECT_FALSE(fs::exists(program.dir() / "REDNING.FNK"));
    EXPECT_EQ(program.output(), "");
  }
}

// Every signal that ends a program, sent to the window probe with a last save registered (twice),
// runs the save once and ends by the signal with the file named: while it waits for a key, and
// while it is busy and never waits.
TEST(WindowE2E, EveryEndingSignalSavesFirst) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const e2e::EndingSignalCase& c : e2e::endingSignalCases()) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.busy ? ", busy" : ", waiting"));
    Program probe(x, KURVANA_WINDOW_PROBE_BIN);
    ASSERT_FALSE(probe.window().empty()) << probe.output();
    probe.type("r");
    ASSERT_TRUE(waitUntil([&] { return probe.output() == "1372 0\n"; })) << probe.output();
    if (c.busy) {
      probe.type("b");
      ASSERT_TRUE(waitUntil([&] { return probe.output() == "1372 0\n3062 0\n"; })) << probe.output();
    }
    probe.signal(c.signal);
    probe.signal(c.signal);
    EXPECT_EQ(probe.exitCode(), 128 + c.signal);
    EXPECT_EQ(fileBytes(probe.dir() / "LAST.FNK"), "saved");
    EXPECT_NE(probe.output().find("probe: last save in LAST.FNK\n"), std::string::npos) << probe.output();
  }
}

// The display fails the program with an unsaved function: it goes away (the X server ends with
// the session), or another client destroys the program's window so that the display refuses what
// the program asks of the window next. Either way the function is saved in REDNING.FNK first and
// the program ends with 1 and a report, instead of hanging in the dead connection or ending from
// inside the display library with the function lost.
TEST(WindowE2E, DisplayFailureSavesUnsavedFunctionsFirst) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(textKeys(" ") + kDefineSin + textKeys("an"), MachineConfig{}, headless_dir.path);
  ASSERT_GE(expected.waits.size(), 11u);
  const struct {
    const char* name;
    bool destroy_window;  // else the server ends
    const char* report;
  } failures[] = {{"lost-display", false, "kurvana: the connection to the display is lost\n"},
                  {"refused-request", true, "kurvana: the display refused a request ("}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Program program(x, KURVANA_BIN);
    ASSERT_FALSE(program.window().empty()) << program.output();
    defineSine(program);
    ASSERT_EQ(waitForPicture(x, program, expected.waits[10], std::string(failure.name) + "-menu"), 0);
    if (failure.destroy_window) program.destroyWindow();
    else x.stop();
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(fs::file_size(program.dir() / "REDNING.FNK"), kFunctionFileSize);
    const std::string output = program.output();
    EXPECT_NE(output.find("the unsaved functions are saved in REDNING.FNK\n"), std::string::npos) << output;
    EXPECT_NE(output.find(failure.report), std::string::npos) << output;
  }
}

#endif
