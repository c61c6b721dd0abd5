// The batch tools as tools: an output they do not write, or an option that does not apply to the
// output chosen, is refused with status 2; a write that fails names the system's reason with
// status 1, also for standard output and for errors that only show at the end; and nothing is
// created beside a device or a FIFO given as the output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/kurvana-plot/plot_tool.h"
#include "tools/kurvana-prn/prn_tool.h"
#include "marked_screen_dump.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

namespace {

using ToolFn = int (*)(const std::vector<std::string>&, std::FILE*, std::string*, std::string*);

struct Case {
  const char* id;
  ToolFn tool;
  std::vector<std::string> args;
  int status;
  const char* err;  // the whole of standard error
};

// A shell command's exit status, its standard error into `err` (its standard output is its own).
int shell(const std::string& command, std::string* err) {
  FILE* p = popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) err->append(buf, n);
  const int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

// Each refusal and each failed write, with its exact message and status.
TEST(ToolOutputs, RefusedAndFailedWithTheirReasons) {
  TempDir dir;
  writeBytes("SET.FNK", functionFile({{'f', "SIN(x)", {}}}));
  const std::string dump = dumpOfMarkedScreen();
  writeBytes("ONE.PRN", Bytes(dump.begin(), dump.end()));
  const std::string two = dump + dump;
  writeBytes("TWO.PRN", Bytes(two.begin(), two.end()));
  ASSERT_EQ(symlink("/dev/full", "full.svg"), 0);
  ASSERT_EQ(symlink("/dev/full", "full.pdf"), 0);
  ASSERT_EQ(symlink("/dev/full", "full.png"), 0);
  ASSERT_EQ(mkdir("folder.png", 0755), 0);
  const Case cases[] = {
      {"plot jpg", plotToolMain, {"SET.FNK", "-o", "x.jpg"}, 2,
       "kurvana-plot: 'x.jpg': the picture is written as .png, .svg or .pdf (see --help)\n"},
      {"plot device", plotToolMain, {"SET.FNK", "-o", "/dev/full"}, 2,
       "kurvana-plot: '/dev/full': the picture is written as .png, .svg or .pdf (see --help)\n"},
      {"plot theme png", plotToolMain, {"SET.FNK", "-o", "x.png", "--theme", "paper"}, 2,
       "kurvana-plot: --theme applies to SVG and PDF; the PNG is the screen's own picture (see --help)\n"},
      {"plot paper png", plotToolMain, {"SET.FNK", "--paper", "a4"}, 2,
       "kurvana-plot: --paper applies to SVG and PDF; the PNG is the screen's own picture (see --help)\n"},
      {"plot format no table", plotToolMain, {"SET.FNK", "--format", "tsv"}, 2,
       "kurvana-plot: --format applies to --table and --points (see --help)\n"},
      {"plot scale table", plotToolMain, {"SET.FNK", "--table", "--scale", "2"}, 2,
       "kurvana-plot: --scale applies to a picture (-o) (see --help)\n"},
      {"plot scale paper", plotToolMain, {"SET.FNK", "-o", "x.pdf", "--paper", "a4", "--scale", "2"}, 2,
       "kurvana-plot: --scale and --paper both give the page's size; choose one (see --help)\n"},
      {"plot svg full", plotToolMain, {"SET.FNK", "-o", "full.svg"}, 1,
       "kurvana-plot: full.svg: cannot write: No space left on device\n"},
      {"plot pdf full", plotToolMain, {"SET.FNK", "-o", "full.pdf"}, 1,
       "kurvana-plot: full.pdf: cannot write: No space left on device\n"},
      {"plot png full", plotToolMain, {"SET.FNK", "-o", "full.png"}, 1,
       "kurvana-plot: full.png: cannot write: No space left on device\n"},
      {"plot png folder", plotToolMain, {"SET.FNK", "-o", "folder.png"}, 1,
       "kurvana-plot: folder.png: cannot write: Is a directory\n"},
      {"prn jpg", prnToolMain, {"ONE.PRN", "-o", "x.jpg"}, 2,
       "kurvana-prn: 'x.jpg': the pages are written as .png or .pdf (see --help)\n"},
      {"prn device", prnToolMain, {"ONE.PRN", "-o", "/dev/full"}, 2,
       "kurvana-prn: '/dev/full': the pages are written as .png or .pdf (see --help)\n"},
      {"prn dpi pdf", prnToolMain, {"ONE.PRN", "-o", "x.pdf", "--dpi", "300"}, 2,
       "kurvana-prn: --dpi applies to PNG pages, not to a PDF (see --help)\n"},
      {"prn continuous", prnToolMain, {"ONE.PRN", "--continuous"}, 2,
       "kurvana-prn: --continuous applies to the printer's paper (--dot-matrix) (see --help)\n"},
      {"prn pdf full", prnToolMain, {"ONE.PRN", "-o", "full.pdf"}, 1,
       "kurvana-prn: full.pdf: cannot write: No space left on device\n"},
      {"prn png full", prnToolMain, {"ONE.PRN", "-o", "full.png", "--dpi", "30"}, 1,
       "kurvana-prn: full.png: cannot write: No space left on device\n"},
      {"prn pages to a device", prnToolMain, {"TWO.PRN", "-o", "full.png", "--dpi", "30"}, 1,
       "kurvana-prn: full.png: 2 pages do not go to one device or FIFO as PNG; write them as a PDF, or to a file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ToolRun r = runTool(c.tool, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  // Nothing beside the device: no full-1.png, no /dev/full-1.
  EXPECT_FALSE(fs::exists("full-1.png"));
  EXPECT_FALSE(fs::exists("full-2.png"));
  EXPECT_FALSE(fs::exists("/dev/full-1"));
  EXPECT_FALSE(fs::exists("/dev/full-1.png"));
}

// Standard output that cannot take the table or the report: the reason and status 1, from the
// real programs.
TEST(ToolOutputs, StandardOutputToAFullDisk) {
  TempDir dir;
  writeBytes("SET.FNK", functionFile({{'f', "SIN(x)", {}}}));
  const std::string dump = dumpOfMarkedScreen();
  writeBytes("ONE.PRN", Bytes(dump.begin(), dump.end()));
  std::string err;
  EXPECT_EQ(shell(std::string(KURVANA_PLOT_BIN) + " SET.FNK --table >/dev/full", &err), 1);
  EXPECT_EQ(err, "kurvana-plot: standard output: cannot write: No space left on device\n");
  err.clear();
  EXPECT_EQ(shell(std::string(KURVANA_PRN_BIN) + " ONE.PRN -o one.pdf >/dev/full", &err), 1);
  EXPECT_EQ(err, "kurvana-prn: standard output: cannot write: No space left on device\n");
}
