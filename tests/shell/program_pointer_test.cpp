// The whole program driven by the pointer on the headless host: the about window closed by a
// click, the menu's bar moved by the wheel and its entries chosen by clicks, a function defined
// with clicks in the form, the graph cursor moved by a click and left with the right button, and
// the offer to save answered by its N. Places come from the windows' corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dialogs/file_fixture.h"
#include "../tui/key_script.h"
#include "functions/function_table.h"
#include "graph/graph_cursor.h"
#include "program_run.h"

// The menu window (5,5)-(24,15) has its entries on rows 7..13 inside columns 6..23; the edit
// form's window (10,4)-(70,21) has its text field from (17,6) and "Antall beregninger" at (34,8); the
// offer to save (10,7)-(57,9) writes " Funksjonene er ikke lagret. Lagre? (J/N) " from column
// 11 of row 8, so its N is at column 50. On the graph screen x_px 419 shows X = 3.2367, whose
// nearest sample is 3.25 (as worked out in the cursor's pointer tests).
TEST(ProgramPointer, TheRoundWithThePointer) {
  TempDirectory dir;
  ProgramRun p;
  std::vector<double> cursor_x;
  p.host.setKeyWaitCheck([&] {
    p.screens.push_back(screenDump());
    p.highlighted.push_back(ProgramRun::highlightedEntry());
    cursor_x.push_back(graphCursor.cursorX);
  });
  addScript(p.host, "<Click 40,12>");                                      // 0: the about window
  addScript(p.host, "<WheelDown 15,10><WheelDown 60,3>");                  // 1, 2
  addScript(p.host, "<WheelUp 15,10><WheelUp 15,10><WheelUp 15,10>");      // 3, 4, 5
  addScript(p.host, "<Click 10,7><Ret>");                                  // 6: REDIGER, 7: f
  addScript(p.host, "<Click 20,6><Click 17,6>SIN(x)<Click 36,8><PgDn>");   // 8 .. 17: the form
  addScript(p.host, "<Click 8,8>");                                        // 18: GRAF
  p.host.addPixelClick(419, 200);                                          // 19
  addScript(p.host, "<RClick 300,300>");                                   // 20: back
  addScript(p.host, "<Click 23,13><Click 50,8>");                          // 21: AVSLUTTE, 22: N
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(p.host.keysLeft(), 0);
  ASSERT_EQ(p.screens.size(), 23u);
  EXPECT_TRUE(contains(p.screens[0], "Trykk en tast"));
  EXPECT_EQ(p.highlighted[1], 0);
  EXPECT_EQ(p.highlighted[2], 1);
  EXPECT_EQ(p.highlighted[3], 2);
  EXPECT_EQ(p.highlighted[6], 0);  // three notches up stop on the first entry
  EXPECT_TRUE(contains(p.screens[7], "Velg funksjon"));
  EXPECT_TRUE(contains(p.screens[8], " REDIGERE FUNKSJON "));
  EXPECT_TRUE(contains(p.screens[18], " f(x) = SIN(x) "));
  EXPECT_EQ(p.highlighted[18], 0);
  EXPECT_EQ(cursor_x[19], -10);
  EXPECT_EQ(cursor_x[20], 3.25);
  EXPECT_EQ(p.highlighted[21], 1);  // back in the menu on GRAF
  EXPECT_TRUE(contains(p.screens[22], "Funksjonene er ikke lagret"));
  EXPECT_STREQ(functionTable.functions[5].text, "SIN(x)");
  EXPECT_EQ(directoryNames(), (std::set<std::string>{}));
}

// A click beside the menu's entries (on its frame, its empty rows, the desktop) changes nothing,
// nor does the right button: the bar stays, and a key still works after them.
TEST(ProgramPointer, ClicksBesideTheEntriesDoNothing) {
  TempDirectory dir;
  ProgramRun p;
  addScript(p.host, "<Click 40,12><Down><Click 5,9><Click 24,9><Click 15,14><Click 60,20><RClick 10,9>a");
  EXPECT_EQ(p.run(), 0);
  ASSERT_EQ(p.highlighted.size(), 8u);
  for (std::size_t i = 2; i < p.highlighted.size(); ++i) EXPECT_EQ(p.highlighted[i], 1) << i;
}
