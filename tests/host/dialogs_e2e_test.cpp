// End to end in a real terminal: the built program in tmux, driven through its dialogs as a user
// would. Define f(x) = SIN(x), look at it, save it, delete everything, load it again, change the
// set-up, leave; then start again in the same directory and find the set-up and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::waitUntil;

// The program in tmux, started in `dir`; the exit status goes to a file there (the last run's is
// removed first), and the pane stays open after the end.
class ProgramSession : public e2e::TmuxSession {
 public:
  ProgramSession(const std::string& binary, const fs::path& dir)
      : TmuxSession("dialogs-e2e",
                    "rm -f code; env COLORTERM=truecolor " + e2e::quote(binary) +
                        "; echo $? > code.tmp; mv code.tmp code; exec sleep 120",
                    80, 25, dir),
        dir_(dir) {}

  int exitCode() const {
    if (!waitUntil([&] { return fs::exists(dir_ / "code"); })) return -1;
    std::ifstream in(dir_ / "code");
    int code = -1;
    in >> code;
    return code;
  }

 private:
  fs::path dir_;
};

}  // namespace

TEST(DialogsE2E, DefineSaveDeleteLoadAndRestart) {
  if (e2e::run("tmux -V").status != 0) E2E_SKIP() << "tmux is not installed";
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  if (!fs::exists(KURVANA_BIN)) E2E_SKIP() << "kurvana is not built (build the kurvana target first)";
  const e2e::TempDir temp("dialogs-e2e");
  const fs::path& dir = temp.path;
  {
    ProgramSession s(KURVANA_BIN, dir);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
    s.keys("Space");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // f(x) = SIN(x) through the edit dialog: R, Return takes the main function f, PgDn accepts.
    s.text("r");
    ASSERT_TRUE(s.waitFor(" Velg funksjon (a-z): f(x)")) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.waitFor(" REDIGERE FUNKSJON ")) << s.screen();
    s.text("SIN(x)");
    s.keys("NPage");
    ASSERT_TRUE(s.waitFor(" f(x) = SIN(x)")) << s.screen();
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // The graph screen and back.
    s.text("g");
    ASSERT_TRUE(s.waitGone(" MENY ")) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // Save as TEST.
    s.text("l");
    ASSERT_TRUE(s.waitFor(" Angi filnavn: ")) << s.screen();
    s.text("TEST");
    s.keys("Enter");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(dir / "TEST.FNK"); })) << s.screen();
    EXPECT_EQ(fs::file_size(dir / "TEST.FNK"), 3508u);
    ASSERT_TRUE(s.waitGone(" LAGRING ")) << s.screen();
    // Delete all: nothing is unsaved, so no offer comes.
    s.text("s");
    ASSERT_TRUE(s.waitFor("Skal alle funksjoner slettes? (J/N)")) << s.screen();
    s.text("j");
    ASSERT_TRUE(s.waitGone("SIN(x)")) << s.screen();
    // Load TEST: the one file in the chooser.
    s.text("h");
    ASSERT_TRUE(s.waitFor(" VELG FIL ")) << s.screen();
    EXPECT_NE(s.screen().find(" TEST "), std::string::npos) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.waitFor(" f(x) = SIN(x)")) << s.screen();
    s.text("g");
    ASSERT_TRUE(s.waitGone(" MENY ")) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    // The set-up: the standard function becomes c, and the option file is written.
    s.text("o");
    ASSERT_TRUE(s.waitFor(" REDIGERE STANDARDOPPSETT ")) << s.screen();
    s.keys("C-y");
    s.text("c");
    s.keys("NPage");
    ASSERT_TRUE(s.waitFor(" c(x) =")) << s.screen();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(dir / "KURVANA.CNF"); }));
    s.text("a");
    EXPECT_EQ(s.exitCode(), 0) << s.screen();
  }
  {
    ProgramSession s(KURVANA_BIN, dir);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.waitFor("KURVANA v2.11")) << s.screen();
    EXPECT_NE(s.screen().find(" c(x) ="), std::string::npos) << s.screen();  // the set-up is kept
    s.keys("Space");
    ASSERT_TRUE(s.waitFor(" MENY ")) << s.screen();
    s.text("h");
    ASSERT_TRUE(s.waitFor(" VELG FIL ")) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.waitFor(" f(x) = SIN(x)")) << s.screen();  // the file's main function
    s.text("a");
    EXPECT_EQ(s.exitCode(), 0) << s.screen();
  }
#endif
}
