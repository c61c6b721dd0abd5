// Every text screen the program shows fits the 24 rows of an 80x24 terminal and the 23 rows left
// under a multiplexer's status line: the view drops only rows of desktop pattern, and the status
// line stays in sight. The graph screen in 80x24 and 80x23 cells keeps every line of its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../../dialogs/file_fixture.h"
#include "../../tui/key_script.h"
#include "host/headless/headless_host.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/text/screen_render.h"
#include "host/terminal/text/screen_view.h"
#include "platform/cp865.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shell/kurvana_main.h"

// The about window at start, the menu, help, the function list over help and the about window
// from the menu: at each key wait the 24-row view starts at row 1 and row 25 is desktop alone.
TEST(ProgramView, EveryScreenFits24Rows) {
  machineReset(MachineConfig{Adapter::Vga, 3});
  HeadlessHost host;
  int checked = 0;
  host.setKeyWaitCheck([&] {
    const TextScreen screen = captureTextScreen();
    ASSERT_EQ(screen.rows, 25);
    EXPECT_EQ(viewRows(screen, 24).front(), 0) << "key wait " << host.keyWaits() << "\n" << screenDump();
    const std::string last = screenRow(25);
    EXPECT_EQ(last, std::string(80, static_cast<char>(0xB0))) << "key wait " << host.keyWaits();
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(screenAttr(column, 25), 0x1F) << column;
    ++checked;
  });
  host.addKeys({charKey(' '), functionKey(1), functionKey(3), charKey('x'), functionKey(10), charKey(0x1B), charKey('a')});
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(checked, 7);  // start, menu, help, list, menu, about, menu
}

namespace {

// The text screen at this key wait loses nothing in 24 rows (row 25 is desktop pattern alone) nor
// in 23: every row the view leaves out is the desktop pattern's character all along (a window's
// shadow may darken part of it).
void expectFits24Rows(int wait) {
  const TextScreen screen = captureTextScreen();
  ASSERT_EQ(screen.rows, 25);
  EXPECT_EQ(screenRow(25), std::string(80, static_cast<char>(0xB0))) << "key wait " << wait << "\n" << screenDump();
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(screenAttr(column, 25), 0x1F) << column;
  for (const int rows : {24, kMinTerminalRows}) {
    const std::vector<int> shown = viewRows(screen, rows);
    ASSERT_EQ(static_cast<int>(shown.size()), rows);
    for (int row = 0; row < 25; ++row) {
      if (std::find(shown.begin(), shown.end(), row) != shown.end()) continue;
      EXPECT_EQ(screenRow(row + 1), std::string(80, static_cast<char>(0xB0))) << rows << " rows leave out row " << row + 1 << " at key wait " << wait << "\n"
                           << screenDump();
    }
  }
}

// The graph screen as the cells of an 80x24 terminal: every line of text still on the screen
// (legend, "Ant. X-verdier", the two range lines, X= and Y=) is on some row, whole.
void expectGraphTextIn80x24(int wait, std::set<std::string>* texts, int terminal_rows = 24) {
  const std::vector<TextRun> runs = intactTextRuns();
  const Frame f = graphicsCells(graphicsScreen(), runs, 0, 80, terminal_rows);
  ASSERT_EQ(f.rows, terminal_rows);
  std::vector<std::u32string> rows;
  for (int r = 0; r < f.rows; ++r) {
    std::u32string row;
    for (int c = 0; c < f.columns; ++c) row += f.cells[static_cast<std::size_t>(r * f.columns + c)].glyph;
    rows.push_back(row);
  }
  for (const TextRun& run : runs) {
    std::u32string want;
    for (const char ch : run.text) want += cp865::kGlyphs[static_cast<uint8_t>(ch)];
    bool found = false;
    for (const std::u32string& row : rows) found = found || row.find(want) != std::u32string::npos;
    EXPECT_TRUE(found) << terminal_rows << " rows, key wait " << wait << ": the text \"" << run.text << "\" has no row";
    texts->insert(run.text);
  }
}

}  // namespace

// Every dialog through the whole program, with a check at each key wait: the edit form with a
// compile error's window, the colour picker, the set-up dialog (down to row 23, its shadow on
// row 24), F4, F5, the save name and the overwrite question, the offer to save before a load,
// the load chooser, the delete question, the graph screen and the offer at the end. Each text screen fits 24 rows; the graph screen's text fits 80x24 cells.
TEST(ProgramView, EveryDialogFits24Rows) {
  TempDirectory dir;
  machineReset(MachineConfig{Adapter::Vga, 3});
  HeadlessHost host;
  std::set<std::string> seen;  // the screens met, by a text of theirs
  std::set<std::string> graph_texts;
  const char* const kMarks[] = {" REDIGERE FUNKSJON ", "Trykk ESC", " FARGER ", " REDIGERE STANDARDOPPSETT ",
                                " FUNKSJONER SOM VISES PÅ GRAFEN ", "Velg hovedfunksjon", " Angi filnavn: ",
                                "Filen eksisterer", "Lagre? (J/N)", " VELG FIL ", "Skal alle funksjoner slettes?"};
  host.setKeyWaitCheck([&] {
    if (graphicsScreen().active) {
      expectGraphTextIn80x24(host.keyWaits(), &graph_texts);
      expectGraphTextIn80x24(host.keyWaits(), &graph_texts, kMinTerminalRows);
      seen.insert("graph");
      return;
    }
    expectFits24Rows(host.keyWaits());
    const std::string dump = screenDump();
    for (const char* mark : kMarks)
      if (dump.find(mark) != std::string::npos) seen.insert(mark);
  });
  addScript(host, " ");
  addScript(host, "r<Ret>SIN(<PgDn><Esc><Esc>");                             // the error window, Esc twice
  addScript(host, "r<Ret>SIN(x)<Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret>");  // to the colour picker, which accepts
  addScript(host, "o<Esc>");                                               // the set-up dialog
  addScript(host, "<F4><Esc><F5><Esc>");                                   // shown functions, main function
  addScript(host, "ltest<Ret>l<CtrlY>test<Ret>j");                         // save, save again over it
  addScript(host, "r<Ret><PgDn>");                                         // an accepted edit: unsaved
  addScript(host, "hn<Esc>");                                              // the offer (N gives the changes up), the chooser
  addScript(host, "sn");                                                   // the delete question
  addScript(host, "g<Right><Esc>");                                        // the graph screen
  addScript(host, "r<Ret><PgDn>an");                                       // unsaved again: the offer at the end
  EXPECT_EQ(kurvanaMain(), 0);
  EXPECT_EQ(host.keysLeft(), 0);
  for (const char* mark : kMarks) EXPECT_EQ(seen.count(mark), 1u) << "never shown: " << mark;
  EXPECT_EQ(seen.count("graph"), 1u);
  for (const char* text : {"f(x)=SIN(x)", "Ant. X-verdier: 320", "X= -9.9375"})
    EXPECT_EQ(graph_texts.count(text), 1u) << text;
}
