// Whole sessions in the window on a real X display: a function defined, graphed on VGA, CGA and
// Hercules, the cross moved, the screen printed (also to printers that take nothing) and the set
// saved, each screen the headless host's picture pixel for pixel once scaled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "functions/function_file.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "window_e2e.h"

using namespace window_e2e;

#ifdef KURVANA_BIN

// A user's session in the window: f(x) = SIN(x) through the edit dialog, the graph screen (the
// headless host's picture, pixel for pixel once scaled), the cross moved right and left, the
// screen dump to the printer file, back to the menu, and leaving with the save offer taken.
TEST(WindowE2E, DefineGraphPrintAndLeaveWithSave) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const std::vector<ScriptKey> graph = {{kRight, kGraphKeyMs}, {kRight, kGraphKeyMs}, {kLeft, kGraphKeyMs},
                                        {charKey('d'), kGraphKeyMs}, {kEsc, kGraphKeyMs}};
  const HeadlessRun expected =
      headlessRun(textKeys(" ") + kDefineSin + textKeys("g") + graph + textKeys("ajSINUS") +
                      std::vector<ScriptKey>{{kReturn}},
                  MachineConfig{}, headless_dir.path);
  // Key waits: 1 about, 2 menu, 3 function letter, 4 to 10 the form, 11 menu, 12 to 16 the graph
  // screen, 17 menu, 18 the save offer, 19 on the file name.
  ASSERT_GE(expected.waits.size(), 19u);
  ASSERT_FALSE(expected.printer.empty());
  const std::string saved = fileBytes(headless_dir.path / "SINUS.FNK");
  ASSERT_EQ(saved.size(), kFunctionFileSize);

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  program.keys("space");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[1], "vga-menu"), 0);
  program.keys("r");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[2], "vga-function-letter"), 0);
  program.keys("Return");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[3], "vga-edit"), 0);
  program.type("SIN(x)");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[9], "vga-edit-typed"), 0);
  program.keys("Next");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[10], "vga-menu-defined"), 0);
  program.keys("g");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[11], "vga-graph"), 0);
  program.keys("Right");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[12], "vga-graph-right"), 0);
  program.keys("Right");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[13], "vga-graph-right2"), 0);
  program.keys("Left");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[14], "vga-graph-left"), 0);
  program.keys("d");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[15], "vga-graph-printed"), 0);
  EXPECT_TRUE(waitUntil([&] { return fileBytes(program.dir() / "KURVANA.PRN") == expected.printer; }))
      << fileBytes(program.dir() / "KURVANA.PRN").size() << " bytes printed, " << expected.printer.size()
      << " expected";
  program.keys("Escape");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[16], "vga-menu-back"), 0);
  program.keys("a");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[17], "vga-save-offer"), 0);
  program.keys("j");
  EXPECT_EQ(waitForPicture(x, program, expected.waits[18], "vga-save-name"), 0);
  program.type("SINUS");
  program.keys("Return");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
  EXPECT_EQ(fileBytes(program.dir() / "SINUS.FNK"), saved);
}

// On the two-colour adapters the graph screen keeps the monitor's 4:3 shape: a function file in the
// working folder, loaded, graphed on CGA (640x200) and Hercules (720x348) as the headless host
// draws it, pixel for pixel once scaled.
TEST(WindowE2E, LoadedFileGraphedOnCgaAndHercules) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const std::string file = savedByTheProgram(
      textKeys("r") + std::vector<ScriptKey>{{kReturn}} + textKeys("x*SIN(3*x)") +
          std::vector<ScriptKey>{{kPgDn}} + textKeys("lKURVE") + std::vector<ScriptKey>{{kReturn}} + textKeys("a"),
      "KURVE.FNK");
  ASSERT_EQ(file.size(), kFunctionFileSize);
  const struct {
    const char* name;
    Adapter adapter;
    uint16_t text_mode;
  } adapters[] = {{"cga", Adapter::Cga, 3}, {"herc", Adapter::Hercules, 7}};
  for (const auto& a : adapters) {
    SCOPED_TRACE(a.name);
    TempDir headless_dir;
    std::ofstream(headless_dir.path / "KURVE.FNK", std::ios::binary) << file;
    const HeadlessRun expected =
        headlessRun(textKeys(" h") + std::vector<ScriptKey>{{kReturn}} + textKeys("g") +
                        std::vector<ScriptKey>{{kEsc, kGraphKeyMs}} + textKeys("a"),
                    MachineConfig{a.adapter, a.text_mode}, headless_dir.path);
    // Key waits: 2 menu, 3 the file chooser, 4 menu, 5 the graph screen, 6 menu.
    ASSERT_GE(expected.waits.size(), 6u);
    ASSERT_EQ(expected.waits[4].size(), 2u);
    EXPECT_EQ(expected.waits[4][0].width_px, a.adapter == Adapter::Cga ? 640 : 720);

    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Program program(x, KURVANA_BIN, {"--window", std::string("--adapter=") + a.name}, {{"KURVE.FNK", file}});
    ASSERT_FALSE(program.window().empty()) << program.output();
    program.keys("space h");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[2], std::string(a.name) + "-choose-file"), 0);
    program.keys("Return");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[3], std::string(a.name) + "-menu-loaded"), 0);
    program.keys("g");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[4], std::string(a.name) + "-graph"), 0);
    program.keys("Escape");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[5], std::string(a.name) + "-menu-back"), 0);
    program.keys("a");
    EXPECT_EQ(program.exitCode(), 0) << program.output();
  }
}

// Printer targets that never take the printout, in the window: a FIFO without reader and a
// command that never reads. D on the graph screen is answered (the cross moves on as in the
// headless run), Esc gives the menu back, and SIGTERM saves the unsaved function first.
TEST(WindowE2E, PrinterThatTakesNothingHoldsNothingUp) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  TempDir headless_dir;
  const std::vector<ScriptKey> graph = {{charKey('d'), kGraphKeyMs}, {kRight, kGraphKeyMs}, {kEsc, kGraphKeyMs}};
  const HeadlessRun expected =
      headlessRun(textKeys(" ") + kDefineSin + textKeys("g") + graph + textKeys("an"), MachineConfig{}, headless_dir.path);
  // Key waits: 11 menu, 12 the graph screen, 13 after D, 14 after Right, 15 menu.
  ASSERT_GE(expected.waits.size(), 15u);
  TempDir fifo_dir;
  const fs::path fifo = fifo_dir.path / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const std::string& target : {fifo.string(), std::string("|sleep 300")}) {
    SCOPED_TRACE(target);
    Program program(x, KURVANA_BIN, {"--window", "--printer", target});
    ASSERT_FALSE(program.window().empty()) << program.output();
    defineSine(program);
    program.keys("g");
    ASSERT_EQ(waitForPicture(x, program, expected.waits[11], "printer-graph"), 0);
    program.keys("d");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[12], "printer-printed"), 0);
    program.keys("Right");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[13], "printer-right"), 0);
    program.keys("Escape");
    EXPECT_EQ(waitForPicture(x, program, expected.waits[14], "printer-menu"), 0);
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(fs::exists(program.dir() / "REDNING.FNK") ? fs::file_size(program.dir() / "REDNING.FNK") : 0u,
              kFunctionFileSize);
    EXPECT_NE(program.output().find("the unsaved functions are saved in REDNING.FNK\n"), std::string::npos)
        << program.output();
  }
}

#endif
