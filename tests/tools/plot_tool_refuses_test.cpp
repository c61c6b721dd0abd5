// kurvana-plot's refusals: faulty function and option files and bad options end with a one-line
// message and their exit status, and leave no picture behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/kurvana-plot/plot_tool.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

namespace {

// Runs kurvana-plot once per table row in a fresh temporary directory and compares its exit status
// and complete error text. A row's callback builds the function file, usually a valid set with one
// fault put in, and the test body writes it before the tool starts. Rows with faulty files expect
// status 1, rows with faulty arguments status 2.
struct RefuseCase {
  const char* id;
  // A callback rather than ready bytes, because functionFile() overwrites the global function
  // table and set-up; this way that happens only while the case runs.
  std::function<Bytes()> set;  // the function file; empty: none written
  std::vector<std::string> args;
  int status;
  const char* message;
};

void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.id; }

class PlotRefuses : public ::testing::TestWithParam<RefuseCase> {};

// Valid as it stands, so a case that changes one thing, or only the arguments, has a single cause
// for its refusal.
Bytes soundSet() { return functionFile({{'f', "SIN(x)", {}}}); }

// Works on its own copy; `at` must be below the image size, as the index is unchecked. Offset 22 +
// 5 * 133 + 109 = 796 passes the 22-byte signature and five 133-byte records (a to e) to reach
// byte 109 of f's record.
Bytes withByte(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}

}  // namespace

// Each fault: the exit status and the one-line message; no PNG is left behind.
TEST_P(PlotRefuses, WithMessage) {
  const RefuseCase& c = GetParam();
  TempDir dir;
  if (c.set) writeBytes("SET.FNK", c.set());
  // One byte under the 116 an option file has; written for every case, but read only where the
  // arguments name it.
  writeBytes("SHORT.CNF", Bytes(115, 0));
  const ToolRun r = runTool(plotToolMain, c.args);
  EXPECT_EQ(r.status, c.status);
  // Compares the whole error text, so an additional line fails too.
  EXPECT_EQ(r.err, std::string(c.message) + "\n");
  EXPECT_FALSE(fs::exists("SET.png"));
}

// The ids become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, PlotRefuses,
    ::testing::Values(
        RefuseCase{"missing", {}, {"SET.FNK"}, 1, "kurvana-plot: SET.FNK: cannot open: No such file or directory"},
        RefuseCase{"short",
                   [] {
                     Bytes b = soundSet();
                     // 3508 bytes become 3507, the nearest size below the valid one.
                     b.pop_back();
                     return b;
                   },
                   {"SET.FNK"}, 1, "kurvana-plot: SET.FNK: 3507 bytes; a function file has 3508"},
        RefuseCase{"signature", [] { return withByte(soundSet(), 0, 'k'); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: not a function file (its first 22 bytes are not the signature)"},
        RefuseCase{"colour", [] { return withByte(soundSet(), 22 + 5 * 133 + 109, 99); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: damaged: 1 field(s) of f(x) hold values no dialog can produce"},
        RefuseCase{"main_index", [] { return withByte(soundSet(), 3506, 26); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: damaged: the main function's index 26 is not 0 to 25"},
        RefuseCase{"no_compile", [] { return functionFile({{'f', "SIN(x", {}}}); }, {"SET.FNK"}, 1,
                   "kurvana-plot: SET.FNK: damaged: f(x)=SIN(x does not compile: Ubalanserte parenteser"},
        RefuseCase{"short_setup", soundSet, {"SET.FNK", "--setup", "SHORT.CNF"}, 1,
                   "kurvana-plot: SHORT.CNF: 115 bytes; an option file has 116"},
        RefuseCase{"adapter", soundSet, {"SET.FNK", "--adapter", "8514"}, 2,
                   "kurvana-plot: adapter '8514' is not one the program draws on (vga, ega, ega64, egamono, mcga, "
                   "cga, herc) (see --help)"},
        RefuseCase{"scale", soundSet, {"SET.FNK", "--scale", "0"}, 2,
                   "kurvana-plot: --scale takes a whole number from 1 to 16 (see --help)"},
        RefuseCase{"stdin_png", soundSet, {"-"}, 2,
                   "kurvana-plot: a set read from standard input needs -o OUT.png (see --help)"},
        RefuseCase{"option", soundSet, {"SET.FNK", "--colour"}, 2, "kurvana-plot: unknown option '--colour' (see --help)"}),
    [](const ::testing::TestParamInfo<RefuseCase>& info) { return std::string(info.param.id); });
