// The engine's power-on state, for tests that run many cases in one process: forms, variables,
// parameter variables, call allowance, compile memory, the math error flag and the value stack's
// entries (its depth needs nothing: every evaluation leaves it where it found it).
#include "expr/engine_tables.h"

void resetExpressionEngine() {
  for (int function = 0; function < kFunctionLetters; ++function) freeCompiledExpr(function);
  setCompileMemory({});
  for (int16_t& parameter : parameterVariables) parameter = 0;
  for (double& value : variableValues) value = 0;
  for (double& entry : exprentry::valueStack) entry = 0;
  setCallAllowance(-1);
  mathFaultFlag = 0;
}
