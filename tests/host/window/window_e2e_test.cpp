// End to end on a real X display: the probe's key words and graphics frame in the window, and
// the program's first screens (about window, menu, help, the edit form's keys), each as the
// headless host shows it; without options a display means the window. Each step's screenshot
// is kept as a PNG under the build folder for review by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/compose/frame_compose.h"
#include "host/window/window_host.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "probe/probe_frame.h"
#include "window_e2e.h"

using namespace window_e2e;

// The probe on the window host: key presses and typed text arrive as the PC's key words, Ctrl-Break
// as the break; a frame drawn through the graphics library shows pixel for pixel, and again after
// the window is resized.
TEST(WindowE2E, ProbeKeysAndGraphics) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program probe(x, KURVANA_WINDOW_PROBE_BIN);
  ASSERT_FALSE(probe.window().empty()) << probe.output();

  probe.keys("F1 alt+x ctrl+a Left shift+Tab KP_Home F11 Return ctrl+Pause");
  probe.type("aæøå");
  const std::string expected =
      "3B00 0\n2D00 0\n1E01 0\n4B00 0\n0F00 0\n4700 0\n8500 0\n1C0D 0\n0000 1\n1E61 0\n0091 0\n009B 0\n0086 0\n";
  EXPECT_TRUE(waitUntil([&] { return probe.output() == expected; })) << probe.output();

  machineReset(MachineConfig{});
  ASSERT_TRUE(drawProbeFrame());
  Picture frame;
  composeGraphics(graphicsScreen(), &frame);
  probe.keys("g");
  EXPECT_EQ(waitForPicture(x, probe, {frame}, "probe-graphics"), 0);
  // Wider than 4:3 and wholly on the screen (xwd sees only what is on it).
  x.x("xdotool windowmove --sync " + probe.window() + " 0 0");
  x.x("xdotool windowsize --sync " + probe.window() + " 1500 1000");
  EXPECT_EQ(waitForPicture(x, probe, {frame}, "probe-graphics-resized"), 0);
  probe.keys("Escape q");
  EXPECT_EQ(probe.exitCode(), 0) << probe.output();
}

#ifdef KURVANA_BIN

// The program in the window: the about window at start, the menu, help over it and back, each
// the headless host's screen pixel for pixel; the window's close at the menu ends the program as
// its leave entry does.
TEST(WindowE2E, ProgramMenuHelpAndClose) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  const auto screens = headlessScreens({charKey(' '), functionKey(1), kEsc, charKey('A')}, {1, 2, 3});
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  EXPECT_EQ(program.title(), kWindowTitle);
  EXPECT_EQ(waitForPicture(x, program, screens[0], "program-about"), 0);
  program.keys("space");
  EXPECT_EQ(waitForPicture(x, program, screens[1], "program-menu"), 0);
  program.keys("F1");
  EXPECT_EQ(waitForPicture(x, program, screens[2], "program-help"), 0);
  program.keys("Escape");
  EXPECT_EQ(waitForPicture(x, program, screens[1], "program-menu-again"), 0);
  program.requestClose();
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

// Without a host option and without a terminal on standard input, a display means the window;
// with neither, the program says what it needs and ends with 2.
TEST(WindowE2E, HostChoiceWithoutOptions) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  {
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Program program(x, KURVANA_BIN, {});
    ASSERT_FALSE(program.window().empty()) << program.output();
    program.keys("space");
    program.requestClose();
    EXPECT_EQ(program.exitCode(), 0) << program.output();
  }
  const RunResult r =
      run(std::string("{ env -u DISPLAY -u WAYLAND_DISPLAY ") + quote(KURVANA_BIN) + " < /dev/null 2>&1; }");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "kurvana: needs a terminal: standard input and output must both be a terminal\n");
}

// The edit form's keys as a user presses them in the window, each screen the headless host's for
// the same key words: typing, Home, Del, End, Backspace, Ins (overwrite and back), æ ø å typed as
// text, F1 (help over the form), F3 (the function list), F5 (the main function) and Esc out.
TEST(WindowE2E, EditFormKeysAndFunctionKeysInADialog) {
  SKIP_WITHOUT_DISPLAY_TOOLS();
  struct Step {
    const char* keys;   // xdotool key names, or text to type when `typed`
    bool typed;
    std::vector<ScriptKey> script;  // the same as key words
  };
  const std::vector<Step> steps = {
      {"space r Return", false, textKeys(" r") + std::vector<ScriptKey>{{kReturn}}},
      {"SIN(x)", true, textKeys("SIN(x)")},
      {"Home Delete End BackSpace", false,
       {{scanKey(kScanHome)}, {scanKey(kScanDel)}, {scanKey(kScanEnd)}, {charKey(8)}}},
      {"Home Insert", false, {{scanKey(kScanHome)}, {scanKey(kScanIns)}}},
      {"æøå", true, {{charKey(0x91)}, {charKey(0x9B)}, {charKey(0x86)}}},
      {"Insert Left X", false, {{scanKey(kScanIns)}, {kLeft}, {charKey('X')}}},
      {"F1", false, {{functionKey(1)}}},
      {"Escape", false, {{kEsc}}},
      {"F3", false, {{functionKey(3)}}},
      {"Escape", false, {{kEsc}}},
      {"F5", false, {{functionKey(5)}}},
      {"Escape", false, {{kEsc}}},
      {"Escape", false, {{kEsc}}},
  };
  std::vector<ScriptKey> script;
  for (const Step& step : steps) script = script + step.script;
  TempDir headless_dir;
  const HeadlessRun expected = headlessRun(script + textKeys("a"), MachineConfig{}, headless_dir.path);
  ASSERT_GT(expected.waits.size(), script.size());

  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Program program(x, KURVANA_BIN);
  ASSERT_FALSE(program.window().empty()) << program.output();
  std::size_t done = 0;  // script keys pressed so far: the screen is the one at key wait done + 1
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].keys);
    steps[i].typed ? program.type(steps[i].keys) : program.keys(steps[i].keys);
    done += steps[i].script.size();
    EXPECT_EQ(waitForPicture(x, program, expected.waits[done], "form-keys-" + std::to_string(i + 1)), 0);
  }
  program.keys("a");
  EXPECT_EQ(program.exitCode(), 0) << program.output();
}

#else

TEST(WindowE2E, ProgramMenuHelpAndClose) { E2E_SKIP() << "the kurvana program is not built yet"; }

#endif
