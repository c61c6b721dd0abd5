// What the coordinate cursor leaves on the graph screen and the printer: the dump without readout,
// the screen without a cursor, and leaving from either blink phase with the picture as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cursor_run.h"
#include "graph/graph_cursor.h"
#include "graph_test_support.h"
#include "platform/pc_keys.h"

namespace {

constexpr uint16_t kReturnKey = 0x1C0D;

// The readout box of the VGA layout: from text column 40 on the X and Y range rows.
int readoutInk() { return countInk(321, 463, 481, 479); }

}  // namespace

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
