// The graph screen's points of interest in tmux, as a user sees them: N, E and S take the
// coordinate cursor to the next zero, extreme and intersection in the direction of the last arrow,
// the readout shows the point itself (not a sample), and a label on the free row below the plot,
// from text column 40 and in the cursor's colour, says what was found or that nothing is left.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "graph_screen_cells_e2e.h"

namespace {
namespace fs = std::filesystem;
using e2e::quote;
using e2e::TempDir;
using e2e::waitUntil;
using graph_cells_e2e::CapturedCell;
using graph_cells_e2e::cellsOf;

std::vector<std::string> linesOf(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The value after `tag` ("X= ") to the end of its line.
std::string readout(const std::string& screen, const std::string& tag) {
  const std::size_t at = screen.find(tag);
  if (at == std::string::npos) return "(no " + tag + ")";
  const std::size_t from = at + tag.size();
  std::string v = screen.substr(from, screen.find('\n', from) - from);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

// The text rows between "Ant. X-verdier" and the "X ε [" line, without trailing blanks, and the
// first one's row (-1: none). Braille mode gives that row a terminal row only while it holds text.
struct LabelRow {
  std::string text;
  int row = -1;
};
LabelRow labelRow(const std::string& screen) {
  const std::vector<std::string> lines = linesOf(screen);
  LabelRow out;
  int count = -1;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (lines[r].rfind("Ant. X-verdier:", 0) == 0) {
      count = 0;
    } else if (count >= 0 && lines[r].rfind("X \u03B5 [", 0) == 0) {
      break;
    } else if (count >= 0) {
      std::string l = lines[r];
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (out.row < 0) out.row = static_cast<int>(r);
      out.text += (count++ > 0 ? "|" : "") + l;
    }
  }
  return out;
}

}  // namespace

// f(x) = x^3/20 - x and g(x) = x/5 in the default window (X from -10 to 10 in 320 samples of
// 0.0625, Y from -7.75 to 7.75), walked with N, E and S from the cursor's first place. Expected
// values worked out by hand (and checked with bc -l), shown as the readout's %0.10g gives them:
// - zeros: x (x^2/20 - 1) = 0, so x = 0 and x = ±sqrt(20) = ±4.47213595499958;
// - extremes: f'(x) = 3x^2/20 - 1 = 0, so x = ±sqrt(20/3) = ±2.58198889747161, where
//   f = sqrt(20/3) (20/3/20 - 1) = -(2/3) sqrt(20/3) = -1.72132593164774 (a minimum at +, since
//   f'' = 6x/20 > 0 there) and +1.72132593164774 (a maximum at -);
// - intersections with g: x^3/20 - x = x/5 gives x = 0 or x^2 = 24, x = ±4.89897948556636, where
//   g = 0.979795897113271.
// After S at 4.89897948556636 the sample nearest is -10 + 238 * 0.0625 = 4.875 ((4.899 + 10) /
// 0.0625 = 238.38), so Right stands on sample 239, 4.9375, beyond which f has no zero; Left goes
// back to 4.875 and turns the searches leftwards.
TEST(GraphScreenPoints, ZerosExtremesAndIntersectionsByKeys) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  REQUIRE_TOOLS("tmux");
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  TempDir dir("graph-points");
  e2e::TmuxSession t("graph-points", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", 80, 25,
                     dir.path);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("KURVANA v2.11")) << t.screen();
  t.keys("Space");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  struct Definition {
    const char* letter;
    const char* form;
  };
  for (const Definition& d : {Definition{"f", "x^3/20-x"}, Definition{"g", "x/5"}}) {
    t.text(std::string("r") + d.letter);
    ASSERT_TRUE(t.waitFor(" REDIGERE FUNKSJON ")) << t.screen();
    t.text(d.form);
    t.keys("NPage");
    ASSERT_TRUE(t.waitGone(" REDIGERE FUNKSJON ")) << t.screen();
    ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  }
  // A function defined in its form is shown: F4 ticks both, f stays the main one.
  t.keys("F4");
  ASSERT_TRUE(t.waitFor(" FUNKSJONER SOM VISES ")) << t.screen();
  EXPECT_NE(t.screen().find("f(x)\u221A    g(x)\u221A"), std::string::npos) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.waitGone(" FUNKSJONER SOM VISES ")) << t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= ")) << t.screen();
  EXPECT_EQ(labelRow(t.screen()).text, "") << t.screen();

  struct Step {
    const char* key;    // tmux's key name, or a letter as typed
    const char* x;      // the readout after it
    const char* y;      // nullptr: not looked at (a zero's value is rounding noise)
    const char* label;  // "": no label
  };
  const Step steps[] = {
      {"N", "-4.472135955", nullptr, "Nullpunkt"},
      {"n", "0", "0", "Nullpunkt"},
      {"E", "2.581988897", "-1.721325932", "Minimum"},
      {"S", "4.898979486", "0.9797958971", "Skj\u00E6ring med g(x)"},
      {"Right", "4.9375", nullptr, ""},
      {"N", "4.9375", nullptr, "Ingen flere nullpunkter"},
      {"Left", "4.875", nullptr, ""},
      {"N", "4.472135955", nullptr, "Nullpunkt"},
      {"e", "2.581988897", "-1.721325932", "Minimum"},
      {"E", "-2.581988897", "1.721325932", "Maksimum"},
      {"E", "-2.581988897", "1.721325932", "Ingen flere ekstremer"},
      {"S", "-4.898979486", "-0.9797958971", "Skj\u00E6ring med g(x)"},
      {"s", "-4.898979486", "-0.9797958971", "Ingen flere skj\u00E6ringer"},
      {"d", "-4.898979486", "-0.9797958971", ""},  // the printout goes without the label
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("after ") + s.key + ": X= " + s.x + " " + s.label);
    if (s.key[1] == '\0') t.text(s.key);
    else t.keys(s.key);
    const std::string want = s.label[0] == '\0' ? std::string() : std::string(40, ' ') + s.label;
    std::string screen;
    const bool shown = waitUntil([&] {
      screen = t.screen();
      return readout(screen, "X= ") == s.x && (s.y == nullptr || readout(screen, "Y= ") == s.y) &&
             labelRow(screen).text == want;
    });
    ASSERT_TRUE(shown) << "X= " << readout(screen, "X= ") << ", Y= " << readout(screen, "Y= ") << ", label row '"
                       << labelRow(screen).text << "'\n"
                       << screen;
    if (want.empty()) continue;
    // The label in the cursor's colour: that of the cursor mark's middle cell (a ┼ in reverse,
    // which blinks, so a few captures are looked at).
    const int row = labelRow(screen).row;
    long label_fg = -2, cursor_colour = -3;
    for (int i = 0; i < 40 && cursor_colour < 0; ++i) {
      const auto rows = cellsOf(t.screenWithColours());
      ASSERT_LT(row, static_cast<int>(rows.size()));
      const std::vector<CapturedCell>& cells = rows[static_cast<std::size_t>(row)];
      ASSERT_GT(cells.size(), 40u);
      label_fg = cells[40].fg;
      for (const auto& r : rows)
        for (const CapturedCell& c : r)
          if (c.glyph == U'\u253C' && c.bg >= 0) cursor_colour = c.bg;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GE(cursor_colour, 0) << "the cursor's mark never showed\n" << screen;
    EXPECT_EQ(label_fg, cursor_colour) << screen;
  }
  EXPECT_TRUE(waitUntil([&] { return fs::exists(dir.path / "KURVANA.PRN") && fs::file_size(dir.path / "KURVANA.PRN") > 0; }))
      << "D printed nothing";
  // With g no longer shown, S has nothing to meet.
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  t.keys("F4");
  ASSERT_TRUE(t.waitFor(" FUNKSJONER SOM VISES ")) << t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("f(x)\u221A    g(x) ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.waitGone(" FUNKSJONER SOM VISES ")) << t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= ")) << t.screen();
  const std::string start = readout(t.screen(), "X= ");
  t.text("S");
  EXPECT_TRUE(waitUntil([&] { return labelRow(t.screen()).text == std::string(40, ' ') + "Ingen andre funksjoner vist"; }))
      << t.screen();
  EXPECT_EQ(readout(t.screen(), "X= "), start) << t.screen();
  t.keys("Escape");
  EXPECT_TRUE(t.waitFor(" MENY ")) << t.screen();
  t.text("an");
#endif
}
