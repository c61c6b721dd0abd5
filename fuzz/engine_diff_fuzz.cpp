// libFuzzer target: the optimised engine against the plain reference evaluator kept with the
// tests. The input is split at line feeds into texts for the letters a, b, c, ... (so they call
// each other); a final line of more than 8 bytes also gives values of x. Every letter is then
// evaluated at those and a fixed set of x values, single and in one block; any value or flag that
// differs from the reference, or a block that differs from the single evaluations, aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/expr/reference_evaluator.h"
#include "expr/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  for (int i = 0; i < kFunctionLetters; ++i) freeCompiledExpr(i);
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') lines.emplace_back();
    else lines.back() += static_cast<char>(data[i]);
  }
  std::vector<double> xs = {0, -0.0, 1, -1, 0.5, -7.25, 2, -8, 1e-300, 1e300, -1e300, 710, -710,
                            9007199254740992.0, 1e-160, 1e155};
  const std::size_t edges = xs.size();
  for (double v = -10; v <= 10; v += 0.4375) xs.push_back(v);
  const std::size_t grid = xs.size();  // the edge values, then the grid, then the raw values
  if (lines.size() > 1 && lines.back().size() >= 8) {  // raw bytes of finite doubles
    const std::string& raw = lines.back();
    for (std::size_t at = 0; at + 8 <= raw.size(); at += 8) {
      double v = 0;
      std::memcpy(&v, raw.data() + at, sizeof v);
      if (std::isfinite(v)) xs.push_back(v);
    }
  }
  for (std::size_t f = 0; f < lines.size() && f < static_cast<std::size_t>(kFunctionLetters); ++f)
    compileFunction(static_cast<int>(f), lines[f].c_str(), kVariableX);  // a zero byte ends a text early
  std::string difference = reference::compareEngine(xs);
  // The edge values and the raw ones alone too: in a block, one value whose check fails sends the
  // whole pass to the checked path, which would hide a check left out for another.
  for (std::size_t i = 0; i < xs.size() && difference.empty(); ++i)
    if (i < edges || i >= grid) difference = reference::compareEngine({xs[i]});
  if (!difference.empty()) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
