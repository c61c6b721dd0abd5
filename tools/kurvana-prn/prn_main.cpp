// The kurvana-prn command: its arguments to prnToolMain, the report and messages out.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kurvana-prn/prn_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  const int status = prnToolMain(args, stdin, &out, &err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
