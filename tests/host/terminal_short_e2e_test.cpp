// The real program in an 80x24 terminal under tmux's status line, which leaves the pane 80x23:
// a tmux client attached on a pseudo-terminal of that size, and the program driven through the
// about window, the menu and every kind of dialog to the graph screen and the offer at the end.
// Each screen is shown whole: the top line with the main function, and every window's frame
// from its top corner to its bottom one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_e2e.h"
#include "tmux_client.h"

using namespace terminal_e2e;

namespace {

// The screen's rows as characters (tmux gives UTF-8), so that columns line up.
std::vector<std::u32string> rows(const std::string& screen) {
  std::vector<std::u32string> out(1);
  for (std::size_t i = 0; i < screen.size();) {
    const auto b = static_cast<unsigned char>(screen[i]);
    if (b == '\n') {
      out.emplace_back();
      ++i;
      continue;
    }
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < screen.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(screen[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.back() += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Every window on the screen whole: below each frame's top right corner, in its column, its
// bottom right corner (a window over another may hide the other's left corners, never these).
void expectWindowsWhole(const std::string& screen, const std::string& what) {
  const std::vector<std::u32string> r = rows(screen);
  int windows = 0;
  for (std::size_t row = 0; row < r.size(); ++row) {
    for (std::size_t column = 0; column < r[row].size(); ++column) {
      if (r[row][column] != U'╗') continue;
      ++windows;
      bool bottom = false;
      for (std::size_t below = row + 1; below < r.size() && !bottom; ++below)
        bottom = column < r[below].size() && r[below][column] == U'╝';
      EXPECT_TRUE(bottom) << what << ": the window with its top right corner at row " << row + 1 << ", column "
                          << column + 1 << " has no bottom\n" << screen;
    }
  }
  EXPECT_GT(windows, 0) << what << "\n" << screen;
}

}  // namespace

TEST(TerminalShortE2E, EveryScreenWholeIn80x23) {
  REQUIRE_TMUX();
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  Session s(KURVANA_BIN, "");
  ASSERT_TRUE(s.started());
  e2e::TmuxClient client(s, 80, 24);
  ASSERT_TRUE(client.started());
  ASSERT_TRUE(waitUntil([&] { return s.format("#{pane_width}x#{pane_height}") == "80x23"; }))
      << s.format("#{pane_width}x#{pane_height}");

  struct Step {
    const char* keys;    // tmux key names; a leading '=' types the rest as text
    const char* shows;   // a text of the screen it leads to
    bool top_line;       // the screen's top line shows the main function; false: the graph screen
  };
  const Step steps[] = {
      {"", "KURVANA v2.11", true},
      {"Space", " MENY ", true},
      {"=r", " Velg funksjon (a-z): f(x)", true},
      {"Enter", " REDIGERE FUNKSJON ", true},
      {"=SIN(", "SIN(", true},
      {"NPage", "Trykk ESC", true},  // the compile error's window
      {"Escape", " REDIGERE FUNKSJON ", true},
      {"End", " REDIGERE FUNKSJON ", true},
      {"=x)", "SIN(x)", true},
      {"NPage", " MENY ", true},
      {"=o", "Farge på ramme", true},  // the set-up dialog: the tallest, rows 2 to 23
      {"Escape", " MENY ", true},
      {"F4", " FUNKSJONER SOM VISES PÅ GRAFEN ", true},
      {"Escape", " MENY ", true},
      {"F5", "Velg hovedfunksjon", true},
      {"Escape", " MENY ", true},
      {"=l", " Angi filnavn: ", true},
      {"Escape", " MENY ", true},
      {"=s", "Skal alle funksjoner slettes?", true},
      {"=n", " MENY ", true},
      {"=g", "X= -10", false},
      {"Right", "X= -9.9375", false},
      {"Escape", " MENY ", true},
      {"=a", "Lagre? (J/N)", true},
  };
  const char* before = "";
  for (const Step& step : steps) {
    const std::string keys = step.keys;
    if (!keys.empty() && keys[0] == '=') {
      s.text(keys.substr(1));
    } else if (!keys.empty()) {
      s.keys(keys);
    }
    // A window that closes: its text gone first, as the screen behind it may already show the next.
    if (std::string(before) != step.shows && (keys == "Escape" || keys == "=n")) {
      ASSERT_TRUE(s.waitGone(before)) << "after " << keys << "\n" << s.screen();
    }
    before = step.shows;
    ASSERT_TRUE(s.waitFor(step.shows)) << "after " << keys << "\n" << s.screen();
    const std::string screen = s.screen();
    if (!step.top_line) {  // the graph screen: each of its lines of text on a row of its own
      for (const char* text : {"f(x)=SIN(x)", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -7.75, 7.75 ]", "Y= "})
        EXPECT_NE(screen.find(text), std::string::npos) << text << " after " << keys << "\n" << screen;
      continue;
    }
    expectWindowsWhole(screen, "after " + keys);
    EXPECT_EQ(line(screen, 0).rfind(" f(x) =", 0), 0u) << "after " << keys << "\n" << screen;
  }
  s.text("n");
  EXPECT_EQ(s.exitCode(), 0);
#endif
}
