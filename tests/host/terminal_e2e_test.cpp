// End to end in a real terminal: the probe program runs in tmux (a private server per test) and
// the screen comes back through capture-pane. What the host shows: code page 865 glyphs and the
// cursor in the alternate screen, blink, the graphics screen as coloured cells, and the notice
// while the terminal is too small.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "terminal_e2e.h"

using namespace terminal_e2e;

// The probe's screen shows in the alternate screen: code page 865 glyphs, the last cell of the
// last row, and the hardware cursor where the BIOS has it.
TEST(TerminalE2E, ShowsTheTextScreen) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE mode=3 cols=80 rows=25")) << s.screen();
  const std::string screen = s.screen();
  EXPECT_EQ(line(screen, 1).substr(0, std::string("╔═╗░▒▓ æøåÆØÅ √ ε →").size()), "╔═╗░▒▓ æøåÆØÅ √ ε →");
  EXPECT_EQ(line(screen, 24).back(), '#');
  EXPECT_EQ(s.format("#{alternate_on}"), "1");
  EXPECT_EQ(s.format("#{cursor_x} #{cursor_y} #{cursor_flag}"), "10 7 1");
  s.text("c");  // the probe sets bit 5 of the cursor's start line
  EXPECT_TRUE(waitUntil([&] { return s.format("#{cursor_flag}") == "0"; })) << s.format("#{cursor_flag}");
  s.text("c");
  EXPECT_TRUE(waitUntil([&] { return s.format("#{cursor_flag}") == "1"; }));
}

// Blinking text disappears and comes back on the host's timer; steady text stays.
TEST(TerminalE2E, BlinkToggles) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("STEADY"));
  EXPECT_TRUE(waitUntil([&] { return line(s.screen(), 3).rfind("BLINK", 0) == 0; }, 3000));
  EXPECT_TRUE(waitUntil([&] { return line(s.screen(), 3).rfind("      STEADY", 0) == 0; }, 3000));
  EXPECT_TRUE(waitUntil([&] { return line(s.screen(), 3).rfind("BLINK", 0) == 0; }, 3000));
}

// The graphics screen replaces the text while it is active, and the text comes back after it.
TEST(TerminalE2E, GraphicsScreenAsColouredCells) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE"));
  s.text("g");
  ASSERT_TRUE(waitUntil([&] { return s.screen().find("PROBE") == std::string::npos; }));
  const std::string row = line(s.screenWithColours(), 12);
  // The blue left half is the background the braille dots of the red right half stand on.
  EXPECT_NE(row.find(";0;0;170m"), std::string::npos) << row;
  EXPECT_NE(row.find("38;2;170;0;0m\u28ff"), std::string::npos) << row;
  s.text("t");
  EXPECT_TRUE(s.waitFor("PROBE mode=3"));
}

// A terminal smaller than 80x23 gets a notice and the keys typed meanwhile are dropped; growing
// it again brings the screen back.
TEST(TerminalE2E, TooSmallTerminalShowsNoticeUntilResized) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("PROBE"));
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 70 -y 20");
  EXPECT_TRUE(s.waitFor("KURVANA trenger en terminal på minst 80x23")) << s.screen();
  s.text("dd");  // typed at the notice: the program must not act on keys it cannot show
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 40 -y 10");
  EXPECT_TRUE(s.waitFor("80x23 tegn; denne har 40x10.")) << s.screen();
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 80 -y 22");
  EXPECT_TRUE(s.waitFor("80x23 tegn; denne har 80x22.")) << s.screen();
  s.tmux("resize-window -t " + s.format("#{session_name}") + " -x 80 -y 25");
  EXPECT_TRUE(s.waitFor("PROBE mode=3")) << s.screen();
  EXPECT_EQ(line(s.screen(), 24).back(), '#');
  EXPECT_NE(s.screen().find("COUNT=0"), std::string::npos) << s.screen();
}
