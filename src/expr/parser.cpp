// The compile entry and second pass: compileFunction runs the tokenizer, then parses the
// intermediate text by recursive descent into the function's postfix node list. Owns the compiled
// forms, the parameter variables and the memory compiling takes.
#include <cstdlib>
#include <cstring>

#include "expr/char_class.h"
#include "expr/engine_tables.h"

CompiledExpr compiledForms[kFunctionLetters] = {};
int16_t parameterVariables[kFunctionLetters] = {};

namespace {

void* defaultAllocate(std::size_t bytes) { return std::malloc(bytes); }
void defaultRelease(void* block) { std::free(block); }

CompileMemory memory = {defaultAllocate, defaultRelease};

constexpr int kTokenMax = 20;     // characters the current token keeps
constexpr int kNestingMax = 100;  // parentheses and arguments inside each other
constexpr int kFirstBlockNodes = 16;

// One compile: the read position in the intermediate text, the current token and the node list
// being built. The nodes are built apart from the function's form and handed over when complete.
struct Parser {
  const char* pos = nullptr;
  char token[kTokenMax + 1] = {};
  const char* tokenStart = nullptr;  // the token in the intermediate text, read in full for numbers
  std::size_t tokenLength = 0;
  int function = 0;
  int nesting = 0;
  CodeNode* nodes = nullptr;
  int count = 0;
  int capacity = 0;
};

char readChar(Parser& ps) {
  const char c = upperCase(*ps.pos);
  if (c != '\0') ++ps.pos;  // the end of the text stays where it is
  return c;
}

void keepChar(Parser& ps, char c) {
  if (ps.tokenLength < static_cast<std::size_t>(kTokenMax)) ps.token[ps.tokenLength] = c;
  ++ps.tokenLength;
}

// A token is a number («12.5», «.5», «1.2.3»), a mark with its index («V23»), one operator or
// parenthesis, or empty at the end. Only its first kTokenMax characters are kept in `token`;
// numbers are read from the text itself, so a longer one keeps all its digits.
void nextToken(Parser& ps) {
  std::memset(ps.token, 0, sizeof ps.token);
  ps.tokenLength = 0;
  ps.tokenStart = ps.pos;
  char c = readChar(ps);
  if (c == '\0') return;
  keepChar(ps, c);
  if (isDigit(c) || c == '.') {
    while (c = readChar(ps), isDigit(c) || c == '.') keepChar(ps, c);
  } else if (isUpper(c)) {
    while (c = readChar(ps), isDigit(c) || isUpper(c)) keepChar(ps, c);
  } else {
    return;
  }
  if (c != '\0') --ps.pos;  // put back the character that ended the token
}

bool tokenIs(const Parser& ps, char c) { return ps.token[0] == c && ps.tokenLength == 1; }

// Room for one more node: the block grows by doubling, so the nodes stay contiguous.
bool makeRoom(Parser& ps) {
  if (ps.count < ps.capacity) return true;
  const int capacity = ps.capacity == 0 ? kFirstBlockNodes : ps.capacity * 2;
  if (capacity > INT16_MAX) return false;
  auto* block = static_cast<CodeNode*>(memory.allocate(sizeof(CodeNode) * capacity));
  if (block == nullptr) return false;
  for (int i = 0; i < capacity; ++i) block[i] = CodeNode{};
  for (int i = 0; i < ps.count; ++i) block[i] = ps.nodes[i];
  if (ps.nodes != nullptr) memory.release(ps.nodes);
  ps.nodes = block;
  ps.capacity = capacity;
  return true;
}

CompileStatus appendRaw(Parser& ps, NodeKind kind, int16_t index, double number) {
  if (!makeRoom(ps)) return OutOfMemory;
  CodeNode& node = ps.nodes[ps.count++];
  node.kind = kind;
  node.index = index;
  node.number = number;
  return CompileOk;
}

// Digits, then optionally a point and more digits; a second point ends the number («1.2.3» is
// 1.2). Accumulated digit by digit in doubles, with no exponent and no sign.
double readNumber(const char* s, std::size_t length) {
  double value = 0;
  std::size_t i = 0;
  for (; i < length && isDigit(s[i]); ++i) value = value * 10 + (s[i] - '0');
  if (i < length && s[i] == '.') {
    double divisor = 10;
    for (++i; i < length && isDigit(s[i]); ++i) {
      value += (s[i] - '0') / divisor;
      divisor *= 10;
    }
  }
  return value;
}

// The node a token stands for: a number, a marked name, or an operator.
CompileStatus appendNode(Parser& ps, const char* token) {
  const char first = token[0];
  if (isDigit(first) || first == '.') {
    const double value = readNumber(ps.tokenStart, ps.tokenLength);
    if (!(value <= 1.7976931348623157e308)) return ExpressionError;  // beyond the double range
    return appendRaw(ps, NodeKind::Number, 0, value);
  }
  if (first == 'V' || first == 'S' || first == 'U') {
    int index = 0;
    int digits = 0;
    for (const char* d = token + 1; isDigit(*d) && digits < 3; ++d, ++digits) index = index * 10 + (*d - '0');
    const int limit = first == 'S' ? kBuiltinCount : kFunctionLetters;
    if (digits == 0 || index >= limit) return ExpressionError;  // the tokenizer never writes these
    const NodeKind kind = first == 'V' ? NodeKind::Variable : first == 'S' ? NodeKind::Builtin : NodeKind::Call;
    return appendRaw(ps, kind, static_cast<int16_t>(index), 0);
  }
  return appendRaw(ps, NodeKind::Operator, static_cast<int16_t>(first), 0);
}

CompileStatus parseExpression(Parser& ps);

// primary -> ['-'] ( '(' expression ')' | number | variable | (builtin | call) '(' expression ')' )
CompileStatus parsePrimary(Parser& ps) {
  bool negate = false;
  if (tokenIs(ps, '-')) {  // one minus only: «--x» is an error
    negate = true;
    nextToken(ps);
  }
  const char first = ps.token[0];
  if (tokenIs(ps, '(')) {
    nextToken(ps);
    if (const CompileStatus s = parseExpression(ps)) return s;
    if (!tokenIs(ps, ')')) return UnbalancedParentheses;
    nextToken(ps);
  } else if (isDigit(first) || first == '.' || first == 'V') {
    if (const CompileStatus s = appendNode(ps, ps.token)) return s;
    nextToken(ps);
  } else if (first == 'S' || first == 'U') {
    char kept[kTokenMax + 1] = {};
    std::memcpy(kept, ps.token, sizeof kept);
    nextToken(ps);
    if (!tokenIs(ps, '(')) return MissingParentheses;
    nextToken(ps);
    if (const CompileStatus s = parseExpression(ps)) return s;
    if (!tokenIs(ps, ')')) return UnbalancedParentheses;
    if (const CompileStatus s = appendNode(ps, kept)) return s;  // after its argument's nodes
    nextToken(ps);
  } else {
    return ExpressionError;  // a leading "+", an operator, ")" or the end of the text
  }
  if (negate) return appendRaw(ps, NodeKind::Builtin, kBuiltinNeg, 0);
  return CompileOk;
}

// power -> primary { '^' primary }        left-associative: «2^3^2» is 64
CompileStatus parsePower(Parser& ps) {
  if (const CompileStatus s = parsePrimary(ps)) return s;
  while (tokenIs(ps, '^')) {
    nextToken(ps);
    if (const CompileStatus s = parsePrimary(ps)) return s;
    if (const CompileStatus s = appendRaw(ps, NodeKind::Operator, '^', 0)) return s;
  }
  return CompileOk;
}

// term -> power { ('*' | '/') power }
CompileStatus parseTerm(Parser& ps) {
  if (const CompileStatus s = parsePower(ps)) return s;
  while (tokenIs(ps, '*') || tokenIs(ps, '/')) {
    const char op = ps.token[0];
    nextToken(ps);
    if (const CompileStatus s = parsePower(ps)) return s;
    if (const CompileStatus s = appendRaw(ps, NodeKind::Operator, op, 0)) return s;
  }
  return CompileOk;
}

// expression -> term { ('+' | '-') term }
CompileStatus parseExpression(Parser& ps) {
  // Each level costs a few machine stack frames; a text only reaches this depth when it is far
  // longer than the 50 characters an edit field holds.
  if (++ps.nesting > kNestingMax) return OutOfMemory;
  if (const CompileStatus s = parseTerm(ps)) return s;
  while (tokenIs(ps, '+') || tokenIs(ps, '-')) {
    const char op = ps.token[0];
    nextToken(ps);
    if (const CompileStatus s = parseTerm(ps)) return s;
    if (const CompileStatus s = appendRaw(ps, NodeKind::Operator, op, 0)) return s;
  }
  --ps.nesting;
  return CompileOk;
}

bool validFunction(int function) { return function >= 0 && function < kFunctionLetters; }

}  // namespace

void setCompileMemory(CompileMemory replacement) {
  memory.allocate = replacement.allocate ? replacement.allocate : defaultAllocate;
  memory.release = replacement.release ? replacement.release : defaultRelease;
}

void freeCompiledExpr(int function) {
  if (!validFunction(function)) return;
  CompiledExpr& form = compiledForms[function];
  if (form.first != nullptr) memory.release(form.first);
  form = CompiledExpr{};
  updateFormEntry(function);
}

void resetExpressionEngine() {
  for (int function = 0; function < kFunctionLetters; ++function) freeCompiledExpr(function);
  setCompileMemory({});
  for (int16_t& parameter : parameterVariables) parameter = 0;
  resetEvaluatorState();
}

const CompiledExpr& compiledForm(int function) {
  static const CompiledExpr none{};
  return validFunction(function) ? compiledForms[function] : none;
}

CompileStatus compileFunction(int function, const char* text, int parameterVariable) {
  if (!validFunction(function) || !validFunction(parameterVariable) || text == nullptr)
    return ExpressionError;
  const std::size_t length = std::strlen(text);
  if (length == 0) {
    freeCompiledExpr(function);
    return CompileOk;
  }
  // Four bytes per text byte: a one-letter name grows to three, nothing else grows.
  auto* scratch = static_cast<char*>(memory.allocate(length * 4));
  if (scratch == nullptr) return OutOfMemory;
  parameterVariables[function] = static_cast<int16_t>(parameterVariable);
  CompileStatus status = tokenizeExpression(text, scratch);
  if (status != CompileOk) {
    memory.release(scratch);
    return status;
  }

  freeCompiledExpr(function);
  Parser ps;
  ps.pos = scratch;
  ps.function = function;
  nextToken(ps);
  status = parseExpression(ps);  // whatever stands after a complete expression is not read
  memory.release(scratch);

  CompiledExpr form;
  form.first = ps.nodes;
  form.count = static_cast<int16_t>(ps.count);
  if (status == CompileOk) status = prepareCompiledForm(form);
  if (status != CompileOk) {
    if (ps.nodes != nullptr) memory.release(ps.nodes);
    return status;  // the form stays empty
  }
  compiledForms[function] = form;
  updateFormEntry(function);
  return CompileOk;
}
