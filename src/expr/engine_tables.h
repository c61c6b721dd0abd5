// The engine tables the parser fills and the evaluator runs: one compiled form and one parameter
// variable per function letter. Internal to the expression engine.
#pragma once

#include "expr/expr.h"

extern CompiledExpr compiledForms[kFunctionLetters];
extern int16_t parameterVariables[kFunctionLetters];

// Checks a freshly parsed node list, works out its stack need and writes the evaluator's steps
// into it. CompileOk, ExpressionError for a list that would not leave exactly one value (the parser
// never builds one), OutOfMemory for one that needs more than the value stack holds.
CompileStatus prepareCompiledForm(CompiledExpr& form);

// Points evaluateFunction at the function's form as it now stands; called after every change of
// compiledForms[function].
void updateFormEntry(int function);

// The evaluator's part of resetExpressionEngine: variables, value stack, call limits and flag.
void resetEvaluatorState();
