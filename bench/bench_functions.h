// The benchmarks' function set: all 26 functions over the default window, some calling others,
// each shown with its inverse in its own colour.
#pragma once

#include <cstdint>
#include <cstring>

#include "functions/function_table.h"

inline constexpr const char* kBenchTexts[kFunctionCount] = {
    "SIN(x)",       "COS(x)*2",     "x/3",          "x^2/8",        "EXP(x/4)",     "LN(ABS(x)+1)", "3*SIN(x)",
    "ATAN(x)*4",    "SQRT(ABS(x))", "TANH(x)*5",    "1/x",          "a(x)+b(x)",    "x^3/50",       "COSH(x/4)",
    "SINH(x/4)",    "-x/2+1",       "2*COS(x/2)",   "LOG(ABS(x)+1)","x*SIN(x)/3",   "ABS(x)-5",     "TAN(x/3)",
    "f(x)-2",       "c(x)*c(x)",    "ASIN(x/10)*4", "ACOS(x/10)*2", "-SIN(x)*x/4",
};

// Puts the set into the function table (not compiled).
inline void defineBenchFunctions() {
  for (int i = 0; i < kFunctionCount; ++i) {
    FunctionDef& f = functionTable.functions[i];
    std::strncpy(f.text, kBenchTexts[i], kFunctionTextBytes - 1);
    f.showInverse = 1;
    f.colour = static_cast<int16_t>(1 + i % 15);
    functionTable.shown[i] = 1;
  }
}
