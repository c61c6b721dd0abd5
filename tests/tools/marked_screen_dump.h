// The printer stream of the program's own dump of a marked graph screen (3·SIN(x), and x^2/4 with
// its inverse), the input the kurvana-prn tests read back as paper and as PDF pages.
#pragma once

#include <string>

#include "../graph/graph_test_support.h"
#include "graph/screen_dump.h"
#include "host/headless/headless_host.h"

namespace tools_test {

inline std::string dumpOfMarkedScreen(Adapter adapter = Adapter::Vga) {
  HeadlessHost host;
  powerOnForGraph(adapter);
  defineFunction('f', "3*SIN(x)");
  defineFunction('g', "x^2/4", [](FunctionDef& f) { f.showInverse = 1; });
  drawPicture();
  printScreenDump();
  return host.printerOutput();
}

}  // namespace tools_test
