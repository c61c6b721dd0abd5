// The program itself in tmux: the about window, the menu and help, leaving with the terminal
// given back, the screens at 80x24 and centred at 100x30, an end from outside with nothing
// unsaved, and terminal replies that must not count as keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_support.h"
#include "terminal_e2e.h"

using namespace terminal_e2e;

// The program ended from outside with nothing unsaved writes no file and ends by the signal with
// the terminal given back.
TEST(ProgramE2E, EndedFromOutsideWithoutChanges) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
  const pid_t pid = s.programPid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGHUP);
  EXPECT_EQ(s.exitCode(), 128 + SIGHUP);
  EXPECT_TRUE(s.modesRestored());
  for (const auto& e : fs::directory_iterator(s.dir()))
    EXPECT_NE(e.path().extension(), ".FNK") << e.path();
#endif
}

// The program itself: about window at start, the menu after a key, help over the menu, Esc
// closes it, and AVSLUTTE ends with exit code 0 and the terminal given back.
TEST(ProgramE2E, AboutMenuHelpAndLeave) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
  s.keys("Space");
  ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
  EXPECT_NE(s.screen().find("REDIGER FUNKSJON"), std::string::npos) << s.screen();
  s.keys("F1");
  ASSERT_TRUE(s.waitFor(" HJELP ")) << s.screen();
  s.keys("Escape");
  EXPECT_TRUE(waitUntil([&] { return s.screen().find(" HJELP ") == std::string::npos; })) << s.screen();
  EXPECT_NE(s.screen().find(" MENY "), std::string::npos) << s.screen();
  s.text("A");
  EXPECT_EQ(s.exitCode(), 0) << s.screen();
  EXPECT_TRUE(s.modesRestored());
  EXPECT_TRUE(waitUntil([&] { return s.format("#{alternate_on}") == "0"; }));
#endif
}

// The program in the commonest terminal size and in a larger one: at 80x24 the screens show from
// the status line down to their last row, at 100x30 the whole PC screen is centred.
TEST(ProgramE2E, RunsIn80x24AndCentredIn100x30) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  struct SizeCase {
    int columns, rows;
    int left, top;  // where the PC screen's first cell lands
  };
  const SizeCase sizes[] = {{80, 24, 0, 0}, {100, 30, 10, 2}};
  for (const SizeCase& c : sizes) {
    const std::string id = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    Session s(KURVANA_BIN, "", c.columns, c.rows);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << id << "\n" << s.screen();
    const std::string margin(static_cast<std::size_t>(c.left), ' ');
    EXPECT_EQ(line(s.screen(), c.top).rfind(margin + " f(x) =", 0), 0u) << id << "\n" << s.screen();
    if (c.top > 0) {
      EXPECT_EQ(line(s.screen(), c.top - 1), "") << id;  // the border above
    }
    s.keys("Space");
    ASSERT_TRUE(s.waitFor(" MENY ")) << id << "\n" << s.screen();
    s.keys("F1");
    ASSERT_TRUE(s.waitFor(" HJELP ")) << id << "\n" << s.screen();
    // The help window's bottom frame, on PC row 21, and the status line both in sight.
    EXPECT_TRUE(waitUntil([&] { return line(s.screen(), c.top + 20).find("╚═") != std::string::npos; }))
        << id << "\n" << s.screen();
    EXPECT_EQ(line(s.screen(), c.top).rfind(margin + " f(x) =", 0), 0u) << id << "\n" << s.screen();
    EXPECT_EQ(s.format("#{cursor_flag}"), "0") << id;
    s.keys("Escape");
    EXPECT_TRUE(waitUntil([&] { return s.screen().find(" HJELP ") == std::string::npos; })) << id;
    s.text("A");
    EXPECT_EQ(s.exitCode(), 0) << id << "\n" << s.screen();
    EXPECT_TRUE(s.modesRestored()) << id;
  }
#endif
}

// What a terminal sends in reply reaches the program as no key: a VT420's device attributes at
// the about window leave it open, a cursor report with a 40-digit row at the menu opens nothing,
// and an OSC colour reply that trickles in over longer than the string timeout does not end the
// program with the a's of its tail.
TEST(ProgramE2E, TerminalRepliesAreNoKeys) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the program (src/shell) is not built yet, so there is no kurvana binary to run";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
  s.text("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
  pause();
  EXPECT_NE(s.screen().find("KURVANA v2.11"), std::string::npos) << s.screen();
  s.keys("Space");
  ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
  ASSERT_TRUE(s.waitGone("KURVANA v2.11")) << s.screen();
  pause();  // the menu's opening has played
  const std::string menu = s.screen();
  s.text("\x1b[" + std::string(40, '7') + ";R");
  pause();
  EXPECT_TRUE(s.screen() == menu) << s.screen();
  for (const char* piece : {"\x1b]11;rgb:aa", "aa/aa", "aa/aa", "aa\x1b\\"}) {
    s.text(piece);
    pause();  // 0.9 s from its first byte to its last, 0.3 s between pieces
  }
  EXPECT_FALSE(s.ended());
  EXPECT_TRUE(s.screen() == menu) << s.screen();
  s.text("A");
  EXPECT_EQ(s.exitCode(), 0) << s.screen();
#endif
}
