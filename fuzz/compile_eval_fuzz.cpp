// libFuzzer target: compile-then-evaluate. The input is split at line feeds into texts that are
// compiled into the letters a, b, c, ... (so they call each other); every letter is then evaluated
// at a few values of x. Any value that is not finite, or a value stack not back at its depth, aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "expr/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  for (int i = 0; i < kFunctionLetters; ++i) freeCompiledExpr(i);
  std::string text;
  int function = 0;
  for (std::size_t i = 0; i <= size && function < kFunctionLetters; ++i) {
    if (i == size || data[i] == '\n') {
      const int status = compileFunction(function++, text.c_str(), kVariableX);
      if (status < 0 || status > 7) std::abort();
      text.clear();
    } else {
      text += static_cast<char>(data[i]);  // a zero byte ends the text early, as in a record
    }
  }
  const double xs[] = {0, 1, -1, 0.5, -7.25, 1e-300, 1e300, -1e300, 710, 9007199254740992.0};
  for (int f = 0; f < kFunctionLetters; ++f) {
    for (double x : xs) {
      mathFaultFlag = 0;
      setVariable(kVariableX, x);
      const int depth = valueStackDepth();
      const double value = evaluateFunction(f);
      if (!std::isfinite(value) || valueStackDepth() != depth || getVariable(kVariableX) != x) std::abort();
    }
  }
  return 0;
}
