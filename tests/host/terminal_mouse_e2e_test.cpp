// The mouse in a real tmux with `mouse on`, through a client attached on a pseudo-terminal of
// 80x24 (so the pane is 80x23 under tmux's status line): reports written as the terminal writes
// them go through tmux to the probe program, which shows the last pointer event it took. The
// terminal's mouse modes are on while the program runs and off after every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "terminal_e2e.h"
#include "tmux_client.h"

using namespace terminal_e2e;

namespace {

// tmux's view of the pane's mouse modes: whether any reporting is on (tmux keeps the last of 1000
// and 1002 the program set), and whether in the SGR form.
std::string mouseModes(const Session& s) { return s.format("#{mouse_any_flag}#{mouse_sgr_flag}"); }

// `bytes` written to the pane as they are, past tmux's own key and mouse handling.
void sendRaw(const Session& s, const std::string& bytes) {
  std::string hex;
  char buf[4];
  for (const char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(b));
    hex += buf;
  }
  s.keys("-H " + hex);
}

}  // namespace

// Presses, releases and the wheel reach the PC at the screen cell under the pointer, through the
// 23-row view (it leaves out the probe's plain rows 23 and 24, so the pane's last row shows PC row
// 25); none of them becomes a key.
TEST(TerminalMouseE2E, ClicksReachThePcThroughTmux) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  s.tmux("set-option -g mouse on");
  e2e::TmuxClient client(s, 80, 24);
  ASSERT_TRUE(client.started());
  ASSERT_TRUE(waitUntil([&] { return s.format("#{pane_height}") == "23"; })) << s.format("#{pane_height}");
  ASSERT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  ASSERT_TRUE(waitUntil([&] { return mouseModes(s) == "11"; })) << mouseModes(s);

  client.send("\x1b[<0;11;4M");
  EXPECT_TRUE(s.waitFor("POINTER=PRESS LEFT 11,4 PX=0,0 N=1")) << s.screen();
  client.send("\x1b[<0;11;4m");
  EXPECT_TRUE(s.waitFor("POINTER=RELEASE LEFT 11,4 PX=0,0 N=2")) << s.screen();
  // Past tmux's double-click time, which otherwise holds a click that follows soon after another.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  client.send("\x1b[<2;80;23M\x1b[<2;80;23m");
  EXPECT_TRUE(s.waitFor("POINTER=RELEASE RIGHT 80,25 PX=0,0 N=4")) << s.screen();
  client.send("\x1b[<65;5;6M");
  EXPECT_TRUE(s.waitFor("POINTER=WHEELDOWN NONE 5,6 PX=0,0 N=5")) << s.screen();
  EXPECT_NE(s.screen().find("COUNT=0"), std::string::npos) << s.screen();

  s.text("q");
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(mouseModes(s), "00");
}

// On the graph screen (cells in tmux) a click lands on the picture's pixel under it: the probe's
// 640-pixel picture fills the 80 columns, so column 70's middle is pixel 69.5 * 8 = 556.
TEST(TerminalMouseE2E, ClickOnTheGraphScreenLandsOnItsPixel) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  s.tmux("set-option -g mouse on");
  e2e::TmuxClient client(s, 80, 24);
  ASSERT_TRUE(waitUntil([&] { return s.format("#{pane_height}") == "23"; }));
  ASSERT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  ASSERT_TRUE(waitUntil([&] { return mouseModes(s) == "11"; })) << mouseModes(s);
  s.text("g");
  ASSERT_TRUE(s.waitGone("PROBE mode=3")) << s.screen();
  client.send("\x1b[<0;70;12M");
  s.text("t");
  EXPECT_TRUE(s.waitFor("POINTER=PRESS LEFT 70,")) << s.screen();
  EXPECT_NE(s.screen().find(" PX=556,"), std::string::npos) << s.screen();
}

// Every way out switches the mouse reports off: the end by a key, by an error stop, by a signal
// from outside, by a crash.
TEST(TerminalMouseE2E, ReportsOffAtEveryExit) {
  REQUIRE_TMUX();
  struct Case {
    const char* id;
    const char* key;  // typed to end it; nullptr: SIGTERM from outside
  };
  const Case cases[] = {{"quit", "q"}, {"error stop", "x"}, {"SIGTERM", nullptr}, {"SIGSEGV", "s"}};
  for (const Case& c : cases) {
    Session s(kProbe, "");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
    ASSERT_TRUE(waitUntil([&] { return mouseModes(s) == "11"; })) << c.id << ": " << mouseModes(s);
    if (c.key != nullptr) {
      s.text(c.key);
    } else {
      kill(s.programPid(), SIGTERM);
    }
    EXPECT_NE(s.exitCode(), -1) << c.id;
    EXPECT_EQ(mouseModes(s), "00") << c.id;
  }
}

// Mouse reports the host cannot use give nothing and leak nothing: numbers far beyond the screen
// (and beyond any sequence's length), then the legacy X10 form and a report split across reads
// 200 ms apart, each of which the probe shows as the pointer event at the cell named (the pane is
// 80x25, as the PC screen, so cells are the PC's own).
TEST(TerminalMouseE2E, ReportsInEveryFormAreNoKeys) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  sendRaw(s, "\x1b[<0;99999999999999;5M\x1b[<0;" + std::string(400, '9') + ";5M");
  sendRaw(s, "\x1b[<0;3;4M");
  EXPECT_TRUE(s.waitFor("POINTER=PRESS LEFT 3,4 PX=0,0 N=1")) << s.screen();
  sendRaw(s, "\x1b[M#!!");  // X10: a release at the top left corner
  EXPECT_TRUE(s.waitFor("POINTER=RELEASE NONE 1,1 PX=0,0 N=2")) << s.screen();
  sendRaw(s, "\x1b[<2;1");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  sendRaw(s, "0;5M");
  EXPECT_TRUE(s.waitFor("POINTER=PRESS RIGHT 10,5 PX=0,0 N=3")) << s.screen();
  s.text("z");
  EXPECT_TRUE(s.waitFor("COUNT=1")) << s.screen();
  EXPECT_NE(s.screen().find("KEYS: 0000 0000 0000 0000 0000 2C7A"), std::string::npos) << s.screen();
}

// The real program answers the mouse through tmux: at the menu (its entries from row 7, GRAF on
// row 8, columns 6 to 21, which the 23-row view shows where they are, leaving out rows 24 and 25)
// a click on GRAF opens the graph screen, a click on the plot moves the cursor there, and the
// right button leaves it as Esc does.
TEST(TerminalMouseE2E, ClickOnAMenuEntryOfTheProgram) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  s.tmux("set-option -g mouse on");
  e2e::TmuxClient client(s, 80, 24);
  ASSERT_TRUE(waitUntil([&] { return s.format("#{pane_height}") == "23"; }));
  ASSERT_TRUE(e2e::defineSine(s)) << s.screen();
  ASSERT_TRUE(waitUntil([&] { return mouseModes(s) == "11"; })) << mouseModes(s);
  ASSERT_NE(line(s.screen(), 7).find("GRAF"), std::string::npos) << s.screen();
  client.send("\x1b[<0;10;8M\x1b[<0;10;8m");
  EXPECT_TRUE(s.waitFor("Ant. X-verdier: 320")) << s.screen();
  EXPECT_TRUE(s.waitFor("X= -10")) << s.screen();
  // Column 41's middle is pixel 40.5 * 8 = 324 of the 640 the 80 columns show; the Y axis (X = 0)
  // lies at pixel 320, so the cursor goes to a sample near X = 0 (its readout begins with 0).
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past tmux's double-click time
  client.send("\x1b[<0;41;10M\x1b[<0;41;10m");
  EXPECT_TRUE(waitUntil([&] {
    const std::string screen = s.screen();
    return screen.find("X= 0.") != std::string::npos || screen.find("X= -0.") != std::string::npos ||
           screen.find("X= 0\n") != std::string::npos;
  })) << s.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  client.send("\x1b[<2;40;12M\x1b[<2;40;12m");
  EXPECT_TRUE(s.waitGone("Ant. X-verdier")) << s.screen();
  EXPECT_TRUE(s.waitFor(" MENY ")) << s.screen();
  s.text("a");
  EXPECT_TRUE(s.waitFor("Lagre? (J/N)")) << s.screen();
  s.text("n");
  EXPECT_EQ(s.exitCode(), 0);
#endif
}
