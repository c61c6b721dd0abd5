// The program's own graph screen in tmux (braille cells), reached as a user reaches it: f(x) =
// SIN(x) typed into the edit dialog, then G. At 80x24 and 100x30 the legend, the lines below the
// plot and the readout are read back with capture-pane, the cursor moves, D prints into the working
// directory and Esc gives the menu back. Tests skip where a tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "graph_screen_cells_e2e.h"

namespace {
namespace fs = std::filesystem;
using e2e::have;
using e2e::quote;
using e2e::TempDir;
using e2e::waitUntil;

using e2e::defineSine;
using graph_cells_e2e::SizeCase;

class GraphScreenCells : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

// The graph screen as cells: every text the program writes on it is readable, the readout follows
// Right, D prints into the working directory, and Esc gives the menu back as it was.
TEST_P(GraphScreenCells, TextReadableCursorDumpAndBack) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!have("tmux")) E2E_SKIP() << "tmux is not installed";
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  const SizeCase c = GetParam();
  TempDir dir(std::string("graph-e2e-") + c.id);
  e2e::TmuxSession t("graph-e2e", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", c.columns,
                     c.rows, dir.path);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(defineSine(t)) << t.screen();
  const std::string menu = t.screen();
  t.text("g");
  ASSERT_TRUE(t.waitFor("X= -10")) << t.screen();
  const std::string graph = t.screen();
  for (const char* want : {"f(x)=SIN(x)", "Ant. X-verdier: 320", "X ε [ -10, 10 ]", "Y ε [ -7.75, 7.75 ]",
                           "Y= 0.5440211109"})
    EXPECT_NE(graph.find(want), std::string::npos) << want << "\n" << graph;
  // The picture has every row of the terminal (cells are twice as high as wide, so 80 columns
  // and 30 rows keep the monitor's 4:3): the legend on the first row, the last line below the plot
  // on the last, nothing cut off.
  const auto rowOf = [&](const char* text) {
    const std::size_t at = graph.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(std::count(graph.begin(), graph.begin() + static_cast<long>(at), '\n'));
  };
  EXPECT_EQ(rowOf("f(x)=SIN(x)"), 0) << graph;
  EXPECT_EQ(rowOf("Y ε [ -7.75, 7.75 ]"), c.rows - 1) << graph;
  t.keys("Right");
  ASSERT_TRUE(t.waitFor("X= -9.9375")) << t.screen();
  EXPECT_NE(t.screen().find("Y= 0.4905510802"), std::string::npos) << t.screen();
  t.text("d");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(dir.path / "KURVANA.PRN") && fs::file_size(dir.path / "KURVANA.PRN") > 10000; }))
      << "no printout in the working directory";
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor(" MENY ")) << t.screen();
  EXPECT_TRUE(waitUntil([&] { return t.screen() == menu; })) << "before:\n" << menu << "after:\n" << t.screen();
  t.text("a");
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphScreenCells,
                         ::testing::Values(SizeCase{"80x24", 80, 24}, SizeCase{"100x30", 100, 30}),
                         graph_cells_e2e::sizeName);
