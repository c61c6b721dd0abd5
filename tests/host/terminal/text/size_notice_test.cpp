// The terminal host's too-small notice: its Norwegian text, broken to fit the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/text/size_notice.h"

// The notice fits the terminal: broken at blanks into lines no wider than it, as many lines as it
// has rows, so the sizes it names are never cut off or piled into the last column; the Norwegian
// letters count as one column each.
TEST(TooSmallNotice, FitsTheTerminal) {
  struct NoticeCase {
    int columns, rows;
    std::vector<std::string> lines;
  };
  const NoticeCase cases[] = {
      {70, 20, {"KURVANA trenger en terminal på minst 80x25 tegn; denne har 70x20. Gjør", "den større for å fortsette."}},
      {40, 10, {"KURVANA trenger en terminal på minst", "80x25 tegn; denne har 40x10. Gjør den", "større for å fortsette."}},
      {12, 2, {"KURVANA", "trenger en"}},
      {5, 3, {"KURVA", "treng", "en"}},
  };
  for (const NoticeCase& c : cases) {
    std::string expected = "\x1b[0m\x1b[2J\x1b[?25l";
    for (std::size_t i = 0; i < c.lines.size(); ++i) expected += "\x1b[" + std::to_string(i + 1) + ";1H" + c.lines[i];
    EXPECT_EQ(tooSmallNotice(80, 25, c.columns, c.rows), expected) << c.columns << "x" << c.rows;
  }
}
