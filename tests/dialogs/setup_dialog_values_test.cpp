// The values the standard set-up dialog stores, with scripted keys in a fresh temporary directory:
// the standard-function letter and the status line it redraws, the screen colours in dialog order,
// and Esc, which stores none of them.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "../tui/key_script.h"
#include "dialogs/setup_dialog.h"
#include "setup_dialog_fixture.h"
#include "tui/window.h"

namespace {

// Return from the letter field through the twelve shared settings, to the graph colour's picker.
constexpr const char* kToGraphColour = "<Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret>";

struct LetterCase {
  const char* id;
  const char* script;  // in the letter field, before PgDn
  int16_t main;
};

void PrintTo(const LetterCase& c, std::ostream* out) { *out << c.id; }

class StandardFunctionLetter : public ::testing::TestWithParam<LetterCase> {};

}  // namespace

// The letter: a capital or small letter gives its index, a digit or an empty field gives f; the
// status line shows the new main function at once.
TEST_P(StandardFunctionLetter, StoredAsIndex) {
  const LetterCase& c = GetParam();
  SetupDesktop f;
  setFunctionText(16, "x^3");
  setFunctionText(5, "1");
  standardSetup.mainFunction = 1;
  drawStatusLine();
  addScript(f.d.host, c.script);
  addScript(f.d.host, "<PgDn>");
  editSetupDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_EQ(standardSetup.mainFunction, c.main);
  EXPECT_EQ(readBytes("KURVANA.CNF"), optionImage());
  const std::string text = functionTable.functions[c.main].text;
  EXPECT_EQ(screenTextAt(1, 1, 12), std::string(" ") + static_cast<char>('a' + c.main) + "(x) = " + text +
                                        std::string(12 - 8 - text.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(Letters, StandardFunctionLetter,
                         ::testing::Values(LetterCase{"capital", "<CtrlY>Q", 16}, LetterCase{"small", "<CtrlY>q", 16},
                                           LetterCase{"digit", "<CtrlY>1", 5}, LetterCase{"empty", "<CtrlY><Ret>", 5},
                                           LetterCase{"kept", "<Ret>", 1}, LetterCase{"other_byte", "<CtrlY>ø"_cp, 5}),
                         [](const ::testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.id); });

// The four screen colours are edited in the order background, axes, cursor, frame and each goes
// to its own field; Return in the frame colour's picker accepts the form.
TEST(SetupDialog, ScreenColoursInDialogOrder) {
  SetupDesktop f;
  addScript(f.d.host, kToGraphColour);
  addScript(f.d.host, "<Ret>");             // graph colour kept
  addScript(f.d.host, "<Right><Ret>");      // background: svart -> blå
  addScript(f.d.host, "<Down><Ret>");       // axes: rød -> brun
  addScript(f.d.host, "<Left><Ret>");       // cursor: hvit -> gul
  addScript(f.d.host, "<Right><Ret>");      // frame: blå -> grønn
  editSetupDialog();
  EXPECT_EQ(f.d.host.keysLeft(), 0);
  EXPECT_EQ(standardSetup.backgroundColour, 1);
  EXPECT_EQ(standardSetup.axesColour, 6);
  EXPECT_EQ(standardSetup.cursorColour, 14);
  EXPECT_EQ(standardSetup.frameColour, 2);
  EXPECT_EQ(standardSetup.colour, 14);
  EXPECT_EQ(readBytes("KURVANA.CNF"), optionImage());
}

// Esc in the first field or in a colour picker stores nothing and writes no option file, even
// after fields already left with new values.
TEST(SetupDialog, EscStoresNothing) {
  for (const char* script : {"<Esc>", "<CtrlY>q<Ret>j<CtrlY>9<Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Ret><Esc>"}) {
    SetupDesktop f;
    const StandardSetup before = standardSetup;
    addScript(f.d.host, script);
    editSetupDialog();
    EXPECT_EQ(f.d.host.keysLeft(), 0) << script;
    EXPECT_EQ(std::memcmp(&standardSetup, &before, sizeof before), 0) << script;
    EXPECT_TRUE(directoryNames().empty()) << script;
    EXPECT_EQ(openWindowCount(), 0);
  }
}
