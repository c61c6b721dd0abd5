// The expression engine: tokenizer, parser, evaluator and math error trapping of the 26 functions
// a(x) to z(x). Owns the compiled forms, the 26 variables, the value stack and mathFaultFlag.
// Function texts and plot settings live in the function table (functions/), not here; the engine
// only ever sees a text when it is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---- names and result codes ------------------------------------------------------------------

inline constexpr int kFunctionLetters = 26;  // a(x) to z(x), index 0 to 25
inline constexpr int kVariableX = 23;        // the parameter variable every caller passes
inline constexpr int kValueStackSize = 100;  // entries of the one value stack
inline constexpr int kBuiltinCount = 15;
inline constexpr int kBuiltinNeg = 14;       // the built-in a unary minus compiles to

// ORDER BUILTINS: the index of a name is stored in every compiled form and selects the operation
// in the evaluator; alphabetical except NEG, which comes last.
inline constexpr const char* builtinNames[kBuiltinCount] = {
    "ABS",  "ACOS", "ASIN", "ATAN", "COS",  "COSH", "EXP", "LN",  // 0 .. 7
    "LOG",  "SIN",  "SINH", "SQRT", "TAN",  "TANH", "NEG",        // 8 .. 14
};

// The result of tokenizing and compiling; 0 is success.
enum CompileStatus : int16_t {
  CompileOk = 0,
  NameTooLong = 1,            // a name of 20 or more letters
  UnknownName = 2,            // a name of two or more letters, not built in, followed by "("
  UnbalancedParentheses = 3,  // ")" without "(", "(" left open, or a missing ")"
  UnknownCharacter = 4,       // a byte outside the accepted characters
  MissingParentheses = 5,     // a name of two or more letters without "("
  OutOfMemory = 6,            // memory for compiling, or room on the value stack, is not there
  ExpressionError = 7,        // any other error of form
};

// The error window's text for a status, in code page 865; "" for CompileOk and unknown codes.
const char* compileStatusMessage(int status);

// ---- compiled form ---------------------------------------------------------------------------

enum class NodeKind : int16_t {
  Number = 0,    // number: the constant
  Variable = 1,  // index: variable 0 to 25
  Builtin = 2,   // index: position in builtinNames, 0 to 14
  Call = 3,      // index: the called function, 0 to 25
  Operator = 4,  // index: the character '+', '-', '*', '/' or '^'
};

struct CodeNode;

// How the evaluator runs one step of a form and, through the next step's runner, the rest.
using StepRunner = double (*)(const CodeNode* step, double* stack, double top);

// One node of a compiled form. The nodes of a form lie in one contiguous block in list order, so
// `next` and `first + i` reach the same node. The same block holds the evaluator's program: a
// form never has more steps than nodes, and step i lives in the last four fields of node i,
// whatever node i itself is.
struct CodeNode {
  CodeNode* next = nullptr;  // following node in postfix order, null at the end
  NodeKind kind = NodeKind::Number;
  int16_t index = 0;   // payload of every kind but Number
  double number = 0;   // payload of Number
  double reciprocal = 0;  // Number as a power-of-two divisor: 1 / number, which the evaluator multiplies by
  // ---- step i of the evaluator's program, chosen when the form is complete
  StepRunner run = nullptr;
  const double* left = nullptr;   // where the step reads its first leaf (a number or a variable)
  const double* right = nullptr;  // and its second one
  int16_t callee = 0;             // the function a call step runs
};

// The compiled form of one function: its nodes in postfix order, or none (first == null).
struct CompiledExpr {
  CodeNode* first = nullptr;
  int16_t count = 0;     // nodes in the list
  int16_t maxStack = 0;  // value-stack entries the form's own nodes need at most
  bool hasCalls = false; // a Call node is among them
};

// ---- compiling -------------------------------------------------------------------------------

// Rewrites an expression text into the intermediate text (names become s/u/v marks with decimal
// indices, blanks vanish). `output` must hold at least 3 * strlen(text) + 1 bytes; it is always
// terminated, and is of no use after a non-zero result.
CompileStatus tokenizeExpression(const char* text, char* output);

// Compiles `text` as the expression of `function` (0 to 25) whose calls bind `parameterVariable`
// (always kVariableX). 0: the compiled form holds the new expression, or is empty for an empty text.
// Tokenizer errors (1 to 5, 7 for a variable run into digits) and a missing scratch area (6) leave
// the previous form untouched; once parsing has begun the previous form is gone, and a parse that
// fails (3, 5, 6, 7) leaves the form empty.
CompileStatus compileFunction(int function, const char* text, int parameterVariable);

// Frees every node of the function's compiled form and leaves it empty.
void freeCompiledExpr(int function);

// The function's current compiled form (an empty one for an index outside 0 to 25).
const CompiledExpr& compiledForm(int function);

// Where compiling takes its memory: the scratch area and the node blocks. Tests swap in an
// allocator that fails; evaluation never allocates.
struct CompileMemory {
  void* (*allocate)(std::size_t bytes) = nullptr;  // null result: no memory
  void (*release)(void* block) = nullptr;
};
void setCompileMemory(CompileMemory memory);  // a null member restores the default (malloc/free)

// Puts the engine back in its power-on state: every form empty (freed through the current compile
// memory), then the default compile memory, the 26 variables and the parameter variables 0, no call
// allowance, mathFaultFlag 0 and an empty value stack. Tests call it between cases.
void resetExpressionEngine();

// ---- evaluating ------------------------------------------------------------------------------

extern double variableValues[kFunctionLetters];  // one per letter; only x is ever written

// Inline: the graph screen sets x before every evaluation.
inline void setVariable(int index, double value) {  // ignored for an index outside 0 to 25
  if (index >= 0 && index < kFunctionLetters) variableValues[index] = value;
}
inline double getVariable(int index) {  // 0 for an index outside 0 to 25
  return index >= 0 && index < kFunctionLetters ? variableValues[index] : 0;
}

// The value of `function` for the current variables. Always returns a finite number for finite
// variables; what went wrong on the way is only in mathFaultFlag. Empty forms, recursive calls and
// calls that would not fit on the value stack give 0 with the flag set.
double evaluateFunction(int function);

// A limit on the calls of user functions made by all the evaluations from now on, on top of each
// evaluation's own budget: once it is used up, every call fails as an over-budget call does (0,
// mathFaultFlag set). The graph screen bounds a whole picture with it, so that a crafted set of
// functions fanning out through each other cannot keep it busy for minutes. -1 (the start value)
// or any negative number: no limit.
void setCallAllowance(int64_t calls);
int64_t callAllowanceLeft();  // -1 when there is no limit

// Block evaluation: `function` at the n values xs[0..n-1] of x, for plotting loops and tables.
// Gives, for every i, exactly what one single evaluation gives, bit for bit:
//   mathFaultFlag = 0; setVariable(kVariableX, xs[i]);
//   values[i] = evaluateFunction(function); faults[i] = mathFaultFlag;
// calls of other letters, empty forms, recursion and every math error included. Afterwards x
// holds the value it had before the call, the value stack is where it was, and mathFaultFlag is
// set if it was set before or any faults[i] is 1 (the engine never clears it). The other
// variables are read as they stand. xs, values and faults are n entries each and must not
// overlap; n <= 0 does nothing. Cheaper per value than single evaluations for every form.
void evaluateFunctionBlock(int function, const double* xs, int n, double* values, int16_t* faults);

// Entries of the value stack in use; back where it was after every evaluateFunction.
int valueStackDepth();

// ---- math errors -----------------------------------------------------------------------------

// 0: no math error; 1: at least one since a caller last cleared it. Only handleMathFault sets it.
extern int16_t mathFaultFlag;

enum class MathFaultKind : int16_t {
  Domain = 1,
  Singularity = 2,
  Overflow = 3,
  Underflow = 4,
  TotalLoss = 5,    // total loss of significance
  PartialLoss = 6,  // partial loss of significance
};

struct MathFaultRecord {
  MathFaultKind kind = MathFaultKind::Domain;
  const char* name = "";  // the failing operation ("sqrt", "pow", ...)
  double arg1 = 0;
  double arg2 = 0;        // the exponent for "^", otherwise 0
  double result = 0;      // in: the proposed result; out: the result to use
};

// Sets mathFaultFlag and replaces the record's result by the substitute for its kind; returns 1.
int16_t handleMathFault(MathFaultRecord& record);

// ---- the per-point entry -----------------------------------------------------------------------

// Where evaluateFunction starts each function, and the value stack it runs on: read by the inline
// entry below only, kept by the evaluator.
namespace exprentry {
extern std::array<const CodeNode*, kFunctionLetters> formEntries;
extern double valueStack[kValueStackSize];
}  // namespace exprentry

// One point of a plotting loop in one call, exactly as
//   mathFaultFlag = 0; setVariable(kVariableX, x); r = evaluateFunction(function); *fault = mathFaultFlag;
// does it (the flag and x are left as those leave them). Inline, so that a loop pays for one
// call per point and not two.
inline double evaluateFunctionAt(int function, double x, int16_t* fault) {
  mathFaultFlag = 0;
  variableValues[kVariableX] = x;
  double r = 0;
  if (static_cast<unsigned>(function) < kFunctionLetters) [[likely]] {
    const CodeNode* const entry = exprentry::formEntries[function];
    r = entry->run(entry, exprentry::valueStack, x);  // x as the top, which a first step has not
  } else {
    r = evaluateFunction(function);
  }
  *fault = mathFaultFlag;
  return r;
}

// The result handleMathFault leaves for a kind and a proposed result.
constexpr double mathFaultSubstitute(MathFaultKind kind, double proposed) {
  switch (kind) {
    case MathFaultKind::Domain: return 0;
    case MathFaultKind::Overflow: return 1e20;  // whatever the sign of the true result
    case MathFaultKind::Underflow:
    case MathFaultKind::TotalLoss: return 1e-20;
    default: return proposed;  // Singularity, PartialLoss: the operation's proposed result stands
  }
}
