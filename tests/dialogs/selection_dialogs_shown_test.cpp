// The shown-functions choice (F4), with scripted keys: the window's letters, marks, divider and
// help lines on colour and monochrome screens (made in the main-function tests' file), and the key
// rules of the working copy.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/selection_dialogs.h"
#include "selection_dialogs_fixture.h"
#include "tui/keyboard.h"
#include "tui/window.h"

// F4: the letters in rows of eight with a check mark for every set flag, defined or not, the divider
// and the two help lines; a toggle redraws the mark at once.
TEST_P(OnScreen, ShownFunctionsLayout) {
  const ScreenKind& s = GetParam();
  DialogDesktop d(s);
  functionTable.shown[0] = 1;   // a, undefined but flagged
  functionTable.shown[8] = 7;   // i: any nonzero flag counts
  functionTable.shown[25] = 1;  // z
  std::vector<std::string> rows6;
  d.host.setKeyWaitCheck([&] {
    EXPECT_EQ(screenChar(3, 4), 0xC9);
    EXPECT_EQ(screenChar(76, 16), 0xBC);
    EXPECT_NE(screenTextAt(3, 4, 74).find(" FUNKSJONER SOM VISES PÅ GRAFEN "), std::string::npos);
    EXPECT_EQ(screenRow(11).substr(3, 72), std::string(72, '\xC4'));
    EXPECT_EQ(screenAttr(4, 11), s.dialogFrame);
    EXPECT_EQ(screenTextAt(4, 13, 72), std::string(20, ' ') + "Trykk bokstav for å bytte status" + std::string(20, ' '));
    EXPECT_EQ(screenTextAt(4, 14, 72), std::string(28, ' ') + "Return når ferdig" + std::string(27, ' '));
    EXPECT_EQ(screenAttr(24, 13), s.dialogText);
    rows6.push_back(screenTextAt(4, 6, 72));
    EXPECT_EQ(screenTextAt(4, 7, 18), "  i(x)√    j(x)   ");
    EXPECT_EQ(screenTextAt(4, 9, 20), "  y(x)     z(x)√    ");
    EXPECT_EQ(screenAttr(6, 6), s.dialogFrame);   // the letter
    EXPECT_EQ(screenAttr(10, 6), s.dialogText);   // the mark
    EXPECT_EQ(screenAttr(4, 10), s.dialogText);   // nothing below z
    EXPECT_EQ(screenTextAt(4, 10, 72), std::string(72, ' '));
  });
  d.host.addKeys({charKey('b'), charKey(27)});
  chooseShownFunctions();
  ASSERT_EQ(rows6.size(), 2u);
  EXPECT_EQ(rows6[0], "  a(x)√    b(x)     c(x)     d(x)     e(x)     f(x)     g(x)     h(x)   ");
  EXPECT_EQ(rows6[1], "  a(x)√    b(x)√    c(x)     d(x)     e(x)     f(x)     g(x)     h(x)   ");
  EXPECT_EQ(openWindowCount(), 0);
}

namespace {

struct ShownCase {
  const char* id;
  std::vector<uint16_t> keys;
  std::vector<int> shown_after;  // indexes shown afterwards; before: a and c
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.id; }

class ShownFunctionKeys : public ::testing::TestWithParam<ShownCase> {};

}  // namespace

// F4 key rules: a letter toggles (capitals too), twice is no change, Return stores, Esc drops every
// toggle; neither sets the modified flag.
TEST_P(ShownFunctionKeys, TogglesWorkingCopy) {
  const ShownCase& c = GetParam();
  DialogDesktop d;
  functionTable.shown[0] = 1;
  functionTable.shown[2] = 1;
  for (const uint16_t k : c.keys) d.host.addKey(k);
  chooseShownFunctions();
  EXPECT_EQ(d.host.keysLeft(), 0);
  std::vector<int> shown;
  for (int i = 0; i < kFunctionCount; ++i)
    if (functionTable.shown[i] != 0) shown.push_back(i);
  EXPECT_EQ(shown, c.shown_after);
  EXPECT_EQ(functionTable.modified, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShownFunctionKeys,
    ::testing::Values(ShownCase{"return_unchanged", {charKey(13)}, {0, 2}},
                      ShownCase{"same_letter_twice", {charKey('b'), charKey('B'), charKey(13)}, {0, 2}},
                      ShownCase{"toggles_stored", {charKey('a'), charKey('Z'), charKey('q'), charKey(13)}, {2, 16, 25}},
                      ShownCase{"esc_drops_toggles", {charKey('a'), charKey('z'), charKey(27)}, {0, 2}},
                      ShownCase{"other_keys_ignored", {charKey('1'), scanKey(kScanDown), charKey(' '), charKey(13)}, {0, 2}}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.id); });
