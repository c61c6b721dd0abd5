// The coordinate cursor's searches on a drawn graph screen: where it starts, how Left and Right
// move it past invalid samples, a main function without a valid point or that fans out past its
// budget, and crossed windows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cursor_run.h"
#include "graph/graph_cursor.h"
#include "graph_test_support.h"
#include "platform/pc_keys.h"

// f(x) = x leaves the Y window below -7.75 and above 7.75: the cursor starts on the first valid
// sample, and held Right stops on the last one with the readout still shown.
TEST(Cursor, HoldingRightStopsAtLastValidSample) {
  CursorRun r("x");
  for (int i = 0; i < 300; ++i) r.host.addKey(scanKey(kScanRight));
  r.host.addKey(kEscKey);
  r.run();
  ASSERT_EQ(r.xs.size(), 301u);
  EXPECT_EQ(r.xs.front(), -7.75);
  EXPECT_EQ(r.xs[1], -7.6875);
  EXPECT_EQ(r.xs.back(), 7.75);
  EXPECT_EQ(r.xs[r.xs.size() - 50], 7.75);
  EXPECT_TRUE(textStandsAt(321, 463, "X= 7.75", standardSetup.cursorColour, 0));
  EXPECT_TRUE(textStandsAt(321, 471, "Y= 7.75", standardSetup.cursorColour, 0));
}

// On 1/x, Right across 0 jumps from -0.1875 over the samples outside the window (and the math
// error at 0) to 0.1875; Left jumps back.
TEST(Cursor, MovesJumpOverInvalidSamples) {
  CursorRun r("1/x");
  for (int i = 0; i < 157; ++i) r.host.addKey(scanKey(kScanRight));
  r.host.addKeys({scanKey(kScanRight), scanKey(kScanLeft), kEscKey});
  r.run();
  ASSERT_EQ(r.xs.size(), 160u);
  EXPECT_EQ(r.xs.front(), -10);  // 1/x is inside the window at the window's left end
  EXPECT_EQ(r.xs[157], -0.1875);
  EXPECT_EQ(r.xs[158], 0.1875);
  EXPECT_EQ(r.xs[159], -0.1875);
}

// A main function whose samples all lie outside the window: no cross, the readout shows the last
// X tried (one step past the window) and its value, and no arrow finds a point.
TEST(Cursor, NoValidPointDrawsNoCross) {
  CursorRun r("100");
  r.host.addKeys({scanKey(kScanLeft), scanKey(kScanRight), kEscKey});
  r.run();
  EXPECT_EQ(graphCursor.cursorRow, -1);
  EXPECT_EQ(graphCursor.cursorX, 10.0625);
  EXPECT_EQ(graphCursor.cursorY, 100);
  EXPECT_TRUE(textStandsAt(321, 463, "X= 10.0625", standardSetup.cursorColour, 0));
  EXPECT_TRUE(textStandsAt(321, 471, "Y= 100", standardSetup.cursorColour, 0));
}

// A main function that fans out through the others past each evaluation's call budget has no
// valid point: the start search and the moves end quickly within their call allowance, and the
// cursor is left without a cross.
TEST(Cursor, FanningOutMainFunctionEndsTheSearchesQuickly) {
  CursorRun r(nullptr);
  defineFunction('i', "x");
  for (char c = 'h'; c >= 'a'; --c) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += std::string(k ? "+" : "") + static_cast<char>(c + 1) + "(x)";
    defineFunction(c, text.c_str());
  }
  standardSetup.mainFunction = 0;
  mainFunction().computations = 32767;
  r.host.addKeys({scanKey(kScanRight), scanKey(kScanLeft), kEscKey});
  r.run();
  ASSERT_FALSE(r.rows.empty());
  EXPECT_LT(r.rows.back(), 0);
  EXPECT_EQ(callAllowanceLeft(), -1);
}

namespace {

struct CrossedCursorCase {
  const char* id;
  double x_from, x_to, y_from, y_to;
  const char* readout_x;  // the readout at the start
  const char* readout_y;
  double x_after_left;    // cursorX after Left, then after Right
  double x_after_right;
};

void PrintTo(const CrossedCursorCase& c, std::ostream* os) { *os << c.id; }

class CrossedCursor : public ::testing::TestWithParam<CrossedCursorCase> {};

}  // namespace

// In a crossed window the searches compare as they always do. From 10 to -10 the start search
// takes no step (10 is greater than -10): no cross, and the readout shows X= 10 and Y= 0; Right
// finds nothing, Left tries 10.0625, which is not below 10, and finds f there (drawn at the clamped
// edge). From 7.75 down to -7.75 in Y every sample is clamped: the start search ends one step
// past 10 with the value at 10, and neither arrow finds a point.
TEST_P(CrossedCursor, SearchesAndReadoutFollowTheComparisons) {
  const CrossedCursorCase& c = GetParam();
  CursorRun r("x/2");
  FunctionDef& f = mainFunction();
  f.xFrom = c.x_from;
  f.xTo = c.x_to;
  f.yFrom = c.y_from;
  f.yTo = c.y_to;
  bool readout_checked = false;
  r.host.setKeyWaitCheck([&] {
    r.xs.push_back(graphCursor.cursorX);
    r.rows.push_back(graphCursor.cursorRow);
    if (r.xs.size() != 1) return;
    EXPECT_TRUE(textStandsAt(321, 463, c.readout_x, standardSetup.cursorColour, 0));
    EXPECT_TRUE(textStandsAt(321, 471, c.readout_y, standardSetup.cursorColour, 0));
    readout_checked = true;
  });
  r.host.addKeys({scanKey(kScanRight), scanKey(kScanLeft), scanKey(kScanRight), kEscKey});
  r.run();
  EXPECT_TRUE(readout_checked);
  ASSERT_EQ(r.xs.size(), 4u);
  EXPECT_LT(r.rows[0], 0);
  EXPECT_LT(r.rows[1], 0);
  EXPECT_EQ(r.xs[1], r.xs[0]);
  EXPECT_EQ(r.xs[2], c.x_after_left);
  EXPECT_EQ(r.xs[3], c.x_after_right);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CrossedCursor,
                         ::testing::Values(CrossedCursorCase{"x_from_10_to_minus_10", 10, -10, -7.75, 7.75, "X= 10", "Y= 0",
                                                             10.0625, 10.0625},
                                           CrossedCursorCase{"y_from_7_75_to_minus_7_75", -10, 10, 7.75, -7.75, "X= 10.0625",
                                                             "Y= 5", 10.0625, 10.0625}),
                         [](const ::testing::TestParamInfo<CrossedCursorCase>& info) { return std::string(info.param.id); });
