// N, E and S on the graph screen: the cursor on the point found, the readout, the label on the free
// row under the plot and when it goes, the arrows after a jump, the direction of the last arrow,
// and nothing found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/graph_cursor.h"
#include "graph_test_support.h"
#include "host/headless/headless_host.h"
#include "platform/pc_keys.h"

namespace {

constexpr uint16_t kEsc = 0x011B;
// The label's row: under "Ant. X-verdier" (y 447) and over "X= " (y 463), from column 40 (x 321).
constexpr int kLabelX = 321;
constexpr int kLabelY = 455;

// What the screen shows at each key wait: X, whether a cross stands, the label row's ink and
// whether `labels[i]` is what the row says.
struct PointRun {
  HeadlessHost host;
  std::vector<double> xs;
  std::vector<int> rows;
  std::vector<std::string> labels;  // expected at each wait, "" for an empty row
  std::vector<bool> labelRight;
  explicit PointRun(const char* main_text, const char* other = nullptr) {
    powerOnForGraph(Adapter::Vga);
    defineFunction('f', main_text);
    if (other != nullptr) defineFunction('g', other);
    host.setKeyWaitCheck([this] {
      xs.push_back(graphCursor.cursorX);
      rows.push_back(graphCursor.cursorRow);
      const size_t i = labelRight.size();
      const std::string want = i < labels.size() ? labels[i] : "";
      const int ink = countInk(kLabelX, kLabelY, 639 - 1, kLabelY + 7);
      labelRight.push_back(want.empty() ? ink == 0 : textStandsAt(kLabelX, kLabelY, want.c_str(), standardSetup.cursorColour, 0));
    });
  }
  void run() {
    drawPicture();
    runGraphCursor();
  }
};

bool within4Ulps(double found, double truth) {
  return std::fabs(found - truth) <= 4 * std::fabs(std::nextafter(truth, INFINITY) - truth) || found == truth;
}

}  // namespace

// x^3/20-x with g(x) = x/5: the zeros -sqrt(20) and 0 (a sample), the minimum at sqrt(20/3), the
// crossing at sqrt(24) (x^3/20 - x = x/5), then Right from the sample nearest it (4.875, as
// 4.89898 - 4.875 < 4.9375 - 4.89898) to 4.9375 with the label gone, no zero further right,
// Left back to 4.875 and E leftwards to the minimum again and on to the maximum at -sqrt(20/3).
// The roots are bc -l's.
TEST(CursorPoints, RoundOfKeysAndLabels) {
  PointRun r("x^3/20-x", "x/5");
  r.labels = {"",        "Nullpunkt",  "Nullpunkt", "Minimum", "Skj\x91ring med g(x)", "",
              "Ingen flere nullpunkter", "",          "Minimum", "Maksimum", ""};
  r.host.addKeys({charKey('n'), charKey('N'), charKey('e'), charKey('s'), scanKey(kScanRight), charKey('n'),
                  scanKey(kScanLeft), charKey('E'), charKey('e'), charKey('d'), kEsc});
  r.run();
  ASSERT_EQ(r.xs.size(), 11u);
  EXPECT_TRUE(within4Ulps(r.xs[1], -4.4721359549995793928));
  EXPECT_EQ(r.xs[2], 0);
  EXPECT_TRUE(within4Ulps(r.xs[3], 2.5819888974716112568)) << r.xs[3];
  EXPECT_TRUE(within4Ulps(r.xs[4], 4.8989794855663561964)) << r.xs[4];
  EXPECT_EQ(r.xs[5], 4.9375);
  EXPECT_EQ(r.xs[6], 4.9375);
  EXPECT_EQ(r.xs[7], 4.875);
  EXPECT_TRUE(within4Ulps(r.xs[8], 2.5819888974716112568)) << r.xs[8];
  EXPECT_TRUE(within4Ulps(r.xs[9], -2.5819888974716112568)) << r.xs[9];
  EXPECT_EQ(r.xs[10], r.xs[9]);  // the printout takes the label and leaves the cursor
  for (size_t i = 0; i < r.labelRight.size(); ++i) EXPECT_TRUE(r.labelRight[i]) << "wait " << i;
  for (const int row : r.rows) EXPECT_GE(row, 0);
}

// The cross stands on the point's own pixel, and the readout shows it: x^2-2's zero at sqrt(2).
TEST(CursorPoints, CrossAndReadoutOnThePoint) {
  PointRun r("x^2-2");
  r.labels = {"", "Nullpunkt", "Nullpunkt"};
  r.host.addKeys({charKey('n'), charKey('n'), kEsc});
  r.run();
  ASSERT_EQ(r.xs.size(), 3u);
  EXPECT_TRUE(within4Ulps(r.xs[2], 1.4142135623730950488));
  EXPECT_EQ(graphCursor.cursorCol, mapX(graphCursor.cursorX));
  EXPECT_EQ(graphCursor.cursorRow, mapY(graphCursor.cursorY));
  EXPECT_TRUE(textStandsAt(321, 463, "X= 1.414213562", standardSetup.cursorColour, 0));
  for (size_t i = 0; i < r.labelRight.size(); ++i) EXPECT_TRUE(r.labelRight[i]) << "wait " << i;
}

// S with no other function shown, and a click after a jump: the cursor goes to a sample and the
// label goes.
TEST(CursorPoints, NoOtherFunctionAndClickAfterAJump) {
  PointRun r("SIN(x)");
  r.labels = {"", "Ingen andre funksjoner vist", "Nullpunkt", ""};
  r.host.addKeys({charKey('s'), charKey('n')});
  r.host.addClick(40, 10);
  r.host.addKey(kEsc);
  r.run();
  ASSERT_EQ(r.xs.size(), 4u);
  EXPECT_EQ(r.xs[1], r.xs[0]);
  EXPECT_NE(r.xs[3], r.xs[2]);
  EXPECT_EQ(std::fmod(r.xs[3] + 10, 0.0625), 0);  // a sample again
  for (size_t i = 0; i < r.labelRight.size(); ++i) EXPECT_TRUE(r.labelRight[i]) << "wait " << i;
}
