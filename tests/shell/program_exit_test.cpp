// The whole program on the headless host, every way out: the exit code and the text mode it
// leaves behind on each adapter, and the adapters and missing display that stop it at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/function_table.h"
#include "host/headless/headless_host.h"
#include "platform/cp865.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/video_bios.h"
#include "program_run.h"
#include "shell/kurvana_main.h"

namespace {

struct ExitCase {
  const char* id;
  Adapter adapter;
  uint16_t start_mode;
  uint16_t running_columns;  // while the menu is shown
  uint8_t running_mode;
  uint16_t final_columns;    // after the program has ended
  uint8_t final_rows_byte;
  int16_t menu_frame_attr;   // colour column or monochrome column
};

class ExitPaths : public ::testing::TestWithParam<ExitCase> {};

}  // namespace

// "AVSLUTTE" ends with 0 and gives back the start-up text mode, cleared in light grey, cursor shown;
// 40-column and 43/50-line starts run in 80x25; mode 7 uses the monochrome colours; the set-up
// holds the detected driver and mode. One case per adapter the program accepts.
TEST_P(ExitPaths, NormalEndRestoresStartMode) {
  const ExitCase& c = GetParam();
  ProgramRun p(c.adapter, c.start_mode);
  int checked = 0;
  p.host.setKeyWaitCheck([&] {
    if (p.host.keyWaits() != 2) return;
    EXPECT_EQ(biosWord(kBiosColumns), c.running_columns);
    EXPECT_EQ(biosByte(kBiosVideoMode), c.running_mode);
    EXPECT_EQ(biosWord(kBiosPageSize), 4096);
    EXPECT_EQ(screenAttr(5, 5), c.menu_frame_attr);
    EXPECT_EQ(standardSetup.graphDriver, adapterProfile(c.adapter).driver);  // as detected
    EXPECT_EQ(standardSetup.graphMode, adapterProfile(c.adapter).best_mode);
    ++checked;
  });
  p.host.addKeys({charKey(' '), charKey('a')});
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(biosByte(kBiosVideoMode), c.start_mode & 0xFF);
  EXPECT_EQ(biosWord(kBiosColumns), c.final_columns);
  EXPECT_EQ(biosByte(kBiosRows), c.final_rows_byte);
  EXPECT_EQ(screenChar(1, 1), ' ');
  EXPECT_EQ(screenAttr(1, 1), 0x07);
  EXPECT_EQ(biosGetCursor(0).start_line & 0x20, 0);  // cursor shown
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, ExitPaths,
    ::testing::Values(ExitCase{"vga_mode3", Adapter::Vga, 3, 80, 3, 80, 24, 0x1F},
                      ExitCase{"vga_40_columns", Adapter::Vga, 1, 80, 3, 40, 24, 0x1F},
                      ExitCase{"vga_50_lines", Adapter::Vga, 0x103, 80, 3, 80, 49, 0x1F},
                      ExitCase{"ega_43_lines", Adapter::Ega, 0x103, 80, 3, 80, 42, 0x1F},
                      ExitCase{"cga_grey_40", Adapter::Cga, 0, 80, 2, 40, 24, 0x07},
                      ExitCase{"hercules_mono", Adapter::Hercules, 7, 80, 7, 80, 24, 0x07},
                      ExitCase{"ega_mono", Adapter::EgaMono, 7, 80, 7, 80, 24, 0x07},
                      ExitCase{"ega_mono_43_lines", Adapter::EgaMono, 0x107, 80, 7, 80, 42, 0x07},
                      ExitCase{"ega64_mode3", Adapter::Ega64, 3, 80, 3, 80, 24, 0x1F},
                      ExitCase{"mcga_40_columns", Adapter::Mcga, 1, 80, 3, 40, 24, 0x1F},
                      ExitCase{"vga_40_columns_50_lines", Adapter::Vga, 0x101, 80, 3, 40, 49, 0x1F}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.id); });

namespace {

// Runs the program in a child process that prints the final text screen when it exits.
void runAndDumpAtExit(Adapter adapter) {
  HeadlessHost host;
  machineReset(MachineConfig{adapter, 3});
  host.setExitHook([](int) { fprintf(stderr, "%s", screenDump().c_str()); });
  kurvanaMain();
}

}  // namespace

// Adapters the graph screen cannot drive end with 255 and the two-line message on a cleared screen.
TEST(ProgramDeathTest, UnsupportedAdaptersStopWith255) {
  for (Adapter a : {Adapter::Ibm8514, Adapter::Att, Adapter::Pc3270}) {
    EXPECT_EXIT(runAndDumpAtExit(a), ::testing::ExitedWithCode(255),
                "Feil: Programmet virker bare med et av f.*lgende skjermkort:[ ]*\n"
                "      Hercules, CGA, MCGA, EGA, VGA")
        << adapterProfile(a).name;
  }
}

// With no adapter at all, detection fails and the graphics failure message ends the program.
TEST(ProgramDeathTest, NoAdapterStopsThroughGraphicsFailure) {
  EXPECT_EXIT(runAndDumpAtExit(Adapter::None), ::testing::ExitedWithCode(255), "KURVANA avbrutt\\. --> ");
}
