// The coordinate cursor on a drawn graph screen: where it starts, how Left and Right move it past
// invalid samples, the dump without readout, the screen without a cursor, and leaving from either
// blink phase with the picture as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/graph_cursor.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"
#include "platform/pc_keys.h"

namespace {

constexpr uint16_t kEscKey = 0x011B;
constexpr uint16_t kReturnKey = 0x1C0D;

struct CursorRun {
  HeadlessHost host;
  std::vector<double> xs;  // cursorX at each key wait
  std::vector<int> rows;   // cursorRow at each key wait
  explicit CursorRun(const char* main_text) {
    powerOnForGraph(Adapter::Vga);
    if (main_text != nullptr) defineFunction('f', main_text);
    host.setKeyWaitCheck([this] {
      xs.push_back(graphCursor.cursorX);
      rows.push_back(graphCursor.cursorRow);
    });
  }
  void run() {
    drawPicture();
    runGraphCursor();
  }
};

// The readout box of the VGA layout: from text column 40 on the X and Y range rows.
int readoutInk() { return countInk(321, 463, 481, 479); }

}  // namespace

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

// D prints the screen with neither cross nor readout, and the readout comes back afterwards.
TEST(Cursor, DumpWithoutReadoutThenReadoutBack) {
  CursorRun r("SIN(x)");
  int readout_after = -1;
  r.host.addKeys({charKey('d'), charKey('x')});
  r.host.addKey(kEscKey);
  r.host.setKeyWaitCheck([&] {
    if (r.host.keyWaits() == 2) readout_after = readoutInk();
  });
  r.run();
  std::vector<uint8_t> mask;
  int width = 0;
  int rows = 0;
  ASSERT_TRUE(decodeDump(r.host.printerOutput(), &mask, &width, &rows));
  ASSERT_EQ(width, 640);
  int ink_in_box = 0;
  for (int y = 463; y <= 479; ++y)
    for (int x = 321; x <= 481; ++x) ink_in_box += mask[static_cast<size_t>(y * width + x)];
  EXPECT_EQ(ink_in_box, 0);
  EXPECT_GT(readout_after, 0);
  // No cross in the printout: the picture printed is the one drawn before the cursor started,
  // apart from the readout box.
  const GraphCursor& c = graphCursor;
  const int cx = 1 + c.cursorCol, cy = 18 + c.cursorRow;
  EXPECT_EQ(mask[static_cast<size_t>((cy - 7) * width + cx)], 0);
}

// With an undefined main function there is no cursor and no readout: "d" prints, arrows do
// nothing, Return leaves (and so does Esc).
TEST(Cursor, UndefinedMainFunctionOnlyPrintsAndLeaves) {
  for (const uint16_t leave : {kReturnKey, kEscKey}) {
    CursorRun r(nullptr);
    defineFunction('g', "x");
    r.host.addKeys({scanKey(kScanRight), charKey('d'), scanKey(kScanLeft), charKey('D'), leave});
    r.run();
    EXPECT_EQ(readoutInk(), 0);
    std::vector<uint8_t> mask;
    int width = 0, rows = 0;
    const std::string out = r.host.printerOutput();
    ASSERT_EQ(out.size() % 2, 0u);
    ASSERT_TRUE(decodeDump(out.substr(0, out.size() / 2), &mask, &width, &rows));
    EXPECT_EQ(out.substr(0, out.size() / 2), out.substr(out.size() / 2));
  }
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

namespace {

struct LeaveCase {
  const char* id;
  uint16_t key;
  uint32_t after_ms;  // 0: during the visible phase; 900: during the hidden one
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.id; }

class CursorLeave : public ::testing::TestWithParam<LeaveCase> {};

}  // namespace

// Esc and Return leave from either blink phase, and the cross is never left on the screen.
TEST_P(CursorLeave, FromEitherPhaseWithoutCross) {
  const LeaveCase& c = GetParam();
  CursorRun r("SIN(x)");
  r.host.addKeyAfter(c.key, c.after_ms);
  drawPicture();
  const std::vector<uint8_t> before = graphicsScreen().pixels;
  runGraphCursor();
  const std::vector<uint8_t>& after = graphicsScreen().pixels;
  int differing_outside_readout = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool in_box = x >= 321 && x <= 481 && y >= 463 && y <= 479;
      const size_t at = static_cast<size_t>(y * 640 + x);
      if (!in_box && before[at] != after[at]) ++differing_outside_readout;
    }
  EXPECT_EQ(differing_outside_readout, 0);
  if (c.after_ms == 0) {
    EXPECT_LT(r.host.delayTotalMs(), 750u);
  } else {
    EXPECT_GE(r.host.delayTotalMs(), 750u);
    EXPECT_LT(r.host.delayTotalMs(), 1050u);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, CursorLeave,
                         ::testing::Values(LeaveCase{"esc_visible", kEscKey, 0}, LeaveCase{"esc_hidden", kEscKey, 900},
                                           LeaveCase{"return_visible", kReturnKey, 0},
                                           LeaveCase{"return_hidden", kReturnKey, 900}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.id); });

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
