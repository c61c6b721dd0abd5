// The graph screen inside the whole program on the headless host: "GRAF" from the menu, the
// text screen, border and hot keys given back exactly, F-keys dead on the graph screen, and the
// second entry switching modes without a new initgraph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_test_support.h"
#include "host/headless/headless_host.h"
#include "platform/pc_keys.h"
#include "platform/video_bios.h"
#include "shell/kurvana_main.h"
#include "tui/window.h"

namespace {

constexpr uint16_t kEscKey = 0x011B;

struct Wait {
  std::string text;     // text screen
  bool graphics = false;
  uint8_t border = 0;
  int windows = 0;
  std::vector<uint8_t> pixels;
};

struct GraphProgram {
  HeadlessHost host;
  std::vector<Wait> waits;
  std::function<void()> setUp;  // at the first key wait, after start-up has reset everything
  explicit GraphProgram(Adapter adapter) {
    machineReset(MachineConfig{adapter, static_cast<uint16_t>(adapterProfile(adapter).mono_text ? 7 : 3)});
    host.setKeyWaitCheck([this] {
      if (host.keyWaits() == 1 && setUp) setUp();
      Wait w;
      w.text = screenDump();
      w.graphics = graphicsScreen().active;
      w.border = borderColour();
      w.windows = openWindowCount();
      if (w.graphics) w.pixels = graphicsScreen().pixels;
      waits.push_back(std::move(w));
    });
  }
};

struct BorderCase {
  const char* id;
  Adapter adapter;
};

void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.id; }

class GraphEntry : public ::testing::TestWithParam<BorderCase> {};

}  // namespace

// G twice with F1 and F10 pressed on the graph screen: they open nothing; the border is the
// background colour (blue) while the graph is shown and black again after; the menu comes back
// exactly as it was, with F1 working again; the second picture equals the first.
TEST_P(GraphEntry, TextScreenBorderAndHotKeysComeBack) {
  GraphProgram p(GetParam().adapter);
  p.setUp = [] {
    standardSetup.backgroundColour = 1;
    defineFunction('f', "SIN(x)");
  };
  // waits: 0 about, 1 menu, 2 graph, 3 after F1, 4 after F10, 5 menu, 6 graph again, 7 menu,
  // 8 help, 9 menu
  p.host.addKeys({charKey(' '), charKey('g'), functionKey(1), functionKey(10), kEscKey, charKey('g'), kEscKey,
                  functionKey(1), charKey(' '), charKey('a')});
  EXPECT_EQ(kurvanaMain(), 0);
  ASSERT_EQ(p.waits.size(), 10u);
  EXPECT_FALSE(p.waits[1].graphics);
  for (const int i : {2, 3, 4, 6}) {
    EXPECT_TRUE(p.waits[static_cast<size_t>(i)].graphics) << i;
    EXPECT_EQ(p.waits[static_cast<size_t>(i)].border, 1) << i;
    EXPECT_EQ(p.waits[static_cast<size_t>(i)].windows, 1) << i;  // only the text-screen save
  }
  EXPECT_TRUE(p.waits[3].pixels == p.waits[2].pixels);
  EXPECT_TRUE(p.waits[6].pixels == p.waits[2].pixels);
  for (const int i : {5, 7, 9}) {
    EXPECT_FALSE(p.waits[static_cast<size_t>(i)].graphics) << i;
    EXPECT_EQ(p.waits[static_cast<size_t>(i)].border, 0) << i;
    EXPECT_EQ(p.waits[static_cast<size_t>(i)].text, p.waits[1].text) << i;
  }
  EXPECT_NE(p.waits[8].text.find("HJELP"), std::string::npos);
  EXPECT_EQ(graphicsInitialised, 1);
}

INSTANTIATE_TEST_SUITE_P(Adapters, GraphEntry,
                         ::testing::Values(BorderCase{"vga", Adapter::Vga}, BorderCase{"ega", Adapter::Ega}),
                         [](const ::testing::TestParamInfo<BorderCase>& info) { return std::string(info.param.id); });

// On a monochrome adapter the program comes back to mode 7 with its screen as before.
TEST(GraphProgram, HerculesBackToMonoText) {
  GraphProgram p(Adapter::Hercules);
  p.setUp = [] { defineFunction('f', "x"); };
  p.host.addKeys({charKey(' '), charKey('g'), scanKey(kScanRight), kEscKey, charKey('a')});
  EXPECT_EQ(kurvanaMain(), 0);
  ASSERT_EQ(p.waits.size(), 5u);
  EXPECT_TRUE(p.waits[2].graphics);
  EXPECT_EQ(p.waits[4].text, p.waits[1].text);
  EXPECT_EQ(biosByte(kBiosVideoMode), 7);
}
