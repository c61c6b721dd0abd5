// The kurvana-plot command: its arguments to plotToolMain, the table and messages out.
#include "tools/kurvana-plot/plot_tool.h"
#include "tools/tool_support.h"

int main(int argc, char** argv) { return runTool(plotToolMain, "kurvana-plot", argc, argv); }
