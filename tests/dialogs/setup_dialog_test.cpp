// The standard set-up dialog with scripted keys, in a fresh temporary directory: its layout on
// colour and mono screens, the option file written on every accept, and the message when it cannot
// be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tui/key_script.h"
#include "dialogs/setup_dialog.h"
#include "setup_dialog_fixture.h"
#include "tui/window.h"

namespace {

bool shows(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

class SetupScreens : public ::testing::TestWithParam<ScreenKind> {};

}  // namespace

// Every label at its place, row 16 empty, the letter on the blank before "(x)" in the input-field
// colour, the colours by name; PgDn accepts unchanged and still writes the 116-byte option file.
TEST_P(SetupScreens, LayoutAndUnchangedAcceptWritesFile) {
  const ScreenKind& s = GetParam();
  SetupDesktop f(s);
  f.d.host.setKeyWaitCheck([&] {
    EXPECT_EQ(screenChar(30, 2), 0xC9);
    EXPECT_EQ(screenChar(67, 23), 0xBC);
    EXPECT_TRUE(shows(screenTextAt(30, 2, 38), "═ REDIGERE STANDARDOPPSETT ═"));
    EXPECT_EQ(screenAttr(30, 2), s.dialogFrame);
    const std::vector<std::string> rows = {
        "",
        " Standardfunksjon    : f(x)",
        " Vis invers?         : Nei",
        " Antall beregninger  :   320",
        " X-koordinater - Fra :        -10",
        "                 Til :         10",
        "                 Step:          1",
        " Y-koordinater - Fra :      -7.75",
        "                 Til :       7.75",
        "                 Step:          1",
        " Ant. des. på enhet  :  1",
        " Koordinatsystem?    : Ja",
        " Enhetsmerker?       : Ja",
        " Enhetstall?         : Ja",
        " Farge på grafen     : gul",
        "",
        " Bakgrunnsfarge      : svart",
        " Farge på koord.syst.: rød",
        " Farge på grafmarkør : hvit",
        " Farge på ramme      : blå",
    };
    for (int r = 1; r <= 20; ++r) {
      std::string have = screenTextAt(31, 2 + r, 36);
      while (!have.empty() && have.back() == ' ') have.pop_back();
      EXPECT_EQ(have, rows[static_cast<std::size_t>(r - 1)]) << "inner row " << r;
    }
    EXPECT_EQ(screenAttr(54, 4), s.inputField);
    EXPECT_EQ(screenAttr(55, 4), s.dialogText);
    EXPECT_EQ(cursorColumn(), 54);
    EXPECT_EQ(cursorRow(), 4);
  });
  addScript(f.d.host, "<PgDn>");
  editSetupDialog();
  EXPECT_EQ(f.d.host.keyWaits(), 1);
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"KURVANA.CNF"}));
  const std::string bytes = readBytes("KURVANA.CNF");
  ASSERT_EQ(bytes.size(), kOptionFileSize);
  EXPECT_EQ(bytes.substr(0, 20), std::string("KURVANA, opsjonsfil\x1A"));
  EXPECT_EQ(bytes, optionImage());
  EXPECT_EQ(openWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SetupScreens, ::testing::Values(kColourScreen, kMonoScreen),
                         [](const ::testing::TestParamInfo<ScreenKind>& info) { return std::string(info.param.id); });

// An option file that cannot be written shows its message; the accepted values apply all the same,
// and an old option file stays as it was.
TEST(SetupDialog, WriteFailureShowsMessage) {
  SetupDesktop f;
  writeBytes("KURVANA.CNF", "old");
  FaultyDisk disk(FaultyDisk::Fault::DiskFull, 50);
  std::vector<std::string> screens;
  f.d.host.setKeyWaitCheck([&] {
    screens.push_back(screenDump());
    if (f.d.host.keyWaits() == 4) {
      EXPECT_EQ(screenChar(55, 2), 0xBB);  // 16 columns wider than the text
    }
  });
  addScript(f.d.host, "<CtrlY>c<PgDn><Ret><Esc>");
  editSetupDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_TRUE(shows(screens[3], " Feil under skriving av standardoppsett. Trykk ESC"));
  EXPECT_EQ(standardSetup.mainFunction, 2);
  EXPECT_EQ(readBytes("KURVANA.CNF"), "old");
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"KURVANA.CNF"}));
}
