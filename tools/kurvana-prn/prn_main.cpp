// The kurvana-prn command: its arguments to prnToolMain, the report and messages out.
#include "tools/kurvana-prn/prn_tool.h"
#include "tools/tool_support.h"

int main(int argc, char** argv) { return runTool(prnToolMain, "kurvana-prn", argc, argv); }
