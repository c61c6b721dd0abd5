// End to end in a real terminal, the probe program in tmux: keys sent with send-keys arrive as
// the PC's key words (a long paste too, whole); COLORTERM and the host options choose the colour
// depth, the PC's adapter and its text mode; the printer port appends to its file.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "terminal_e2e.h"

using namespace terminal_e2e;

// Keys typed in the terminal reach the program as the PC's key words.
TEST(TerminalE2E, KeysArriveAsPcKeyWords) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0"));
  struct Batch {
    const char* keys;  // send-keys arguments
    const char* words;
  };
  const Batch batches[] = {
      {"F1 S-F1 C-F1 M-F1 F5 F10", "3B00 5400 5E00 6800 3F00 4400"},
      {"Up Down Left Right Home End", "4800 5000 4B00 4D00 4700 4F00"},
      {"PPage NPage IC DC BSpace Tab", "4900 5100 5200 5300 0E08 0F09"},
      {"BTab Enter Escape C-y M-x C-c", "0F00 1C0D 011B 1519 2D00 0000"},
  };
  int count = 0;
  for (const Batch& b : batches) {
    s.keys(b.keys);
    count += 6;
    EXPECT_TRUE(s.waitFor("COUNT=" + std::to_string(count))) << b.keys << "\n" << s.screen();
    EXPECT_NE(s.screen().find(std::string("KEYS: ") + b.words), std::string::npos) << b.keys << "\n" << s.screen();
  }
  s.text("æøå");
  EXPECT_TRUE(s.waitFor("0091 009B 0086")) << s.screen();
}

// A paste far longer than the BIOS queue arrives whole, while the program is busy and after.
TEST(TerminalE2E, LongPasteIsNotLost) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0"));
  s.text("d" + std::string(3000, 'z'));  // the probe is busy on d while the rest comes in
  EXPECT_TRUE(s.waitFor("COUNT=3001", 20000)) << s.screen();
}

// 24-bit colour when the terminal says it has it, the nearest 256-colour entries otherwise.
TEST(TerminalE2E, ColourDepthFollowsColorterm) {
  REQUIRE_TMUX();
  struct DepthCase {
    const char* env;
    const char* yellow;  // how attribute 0Eh's foreground is sent
  };
  const DepthCase cases[] = {{"COLORTERM=truecolor", "38;2;255;255;85"},
                             {"COLORTERM=24bit", "38;2;255;255;85"},
                             {"COLORTERM=", "38;5;227"}};
  for (const DepthCase& c : cases) {
    Session s(kProbe, "", 80, 25, c.env);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("STEADY"));
    const std::string row = line(s.screenWithColours(), 3);
    EXPECT_NE(row.find(c.yellow), std::string::npos) << c.env << ": " << row;
  }
}

// The host options choose the PC's adapter and start-up text mode.
TEST(TerminalE2E, HostOptionsSetTheMachine) {
  REQUIRE_TMUX();
  struct OptionCase {
    const char* args;
    int rows;
    const char* shows;
  };
  const OptionCase cases[] = {
      {"--adapter herc", 25, "PROBE mode=7 cols=80 rows=25"},
      {"--text-mode 1", 25, "PROBE mode=1 cols=40 rows=25"},
      {"--text-mode=3x50", 50, "PROBE mode=3 cols=80 rows=50"},
      {"--adapter ega --text-mode 3x43", 43, "PROBE mode=3 cols=80 rows=43"},
      {"--adapter egamono --text-mode 7", 25, "PROBE mode=7 cols=80 rows=25"},
  };
  for (const OptionCase& c : cases) {
    Session s(kProbe, c.args, 80, c.rows);
    ASSERT_TRUE(s.started());
    EXPECT_TRUE(s.waitFor(c.shows)) << c.args << "\n" << s.screen();
  }
}

// The printer port appends to KURVANA.PRN in the current directory.
TEST(TerminalE2E, PrinterPortWritesTheFile) {
  REQUIRE_TMUX();
  Session s(kProbe, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("COUNT=0"));
  s.text("p");
  ASSERT_TRUE(s.waitFor("COUNT=1"));
  s.text("p");
  EXPECT_TRUE(waitUntil([&] { return fileBytes(s.dir() / "KURVANA.PRN") == "HELLO\r\nHELLO\r\n"; }))
      << fileBytes(s.dir() / "KURVANA.PRN");
}
