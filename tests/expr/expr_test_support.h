// Helpers shared by the expression engine tests: compile a text into a letter and evaluate it the
// way the graph screen does (clear the flag, set x, evaluate, read the flag).
#pragma once

#include <string>

#include "expr/expr.h"

struct Outcome {
  double value = 0;
  int flag = 0;
};

inline int letter(char c) { return c - 'a'; }

inline CompileStatus compileAs(char name, const std::string& text) {
  return compileFunction(letter(name), text.c_str(), kVariableX);
}

inline Outcome evaluateAt(char name, double x) {
  mathFaultFlag = 0;
  setVariable(kVariableX, x);
  const double value = evaluateFunction(letter(name));
  return {value, mathFaultFlag};
}
