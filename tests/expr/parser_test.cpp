// compileFunction: status codes, the compiled node lists, number reading, what a failure leaves
// behind, and compiling when memory runs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "expr_test_support.h"

namespace {

struct Node {
  NodeKind kind;
  double payload;  // the number, or the index / operator character
};

Node num(double v) { return {NodeKind::Number, v}; }
Node var(int i) { return {NodeKind::Variable, double(i)}; }
Node fn(int i) { return {NodeKind::Builtin, double(i)}; }
Node call(int i) { return {NodeKind::Call, double(i)}; }
Node op(char c) { return {NodeKind::Operator, double(c)}; }

// The compiled form as a list walked through `next`, as the engine documents it.
std::vector<Node> nodesOf(char name) {
  std::vector<Node> out;
  const CompiledExpr& form = compiledForm(letter(name));
  for (const CodeNode* n = form.first; n != nullptr; n = n->next)
    out.push_back({n->kind, n->kind == NodeKind::Number ? n->number : double(n->index)});
  EXPECT_EQ(out.size(), static_cast<std::size_t>(form.count));
  return out;
}

void expectNodes(const std::string& text, const std::vector<Node>& expected) {
  ASSERT_EQ(compileAs('f', text), CompileOk) << text;
  const std::vector<Node> got = nodesOf('f');
  ASSERT_EQ(got.size(), expected.size()) << text;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << text << " node " << i;
    EXPECT_EQ(got[i].payload, expected[i].payload) << text << " node " << i;
  }
}

}  // namespace

// The three worked examples, node by node in list order.
TEST(CompiledForm, ExamplesNodeByNode) {
  expectNodes("2*sin(x) + f(x^2)", {num(2), var(23), fn(9), op('*'), var(23), num(2), op('^'), call(5), op('+')});
  expectNodes("-x^2", {var(23), fn(14), num(2), op('^')});
  expectNodes("3-(x+1)/2", {num(3), var(23), num(1), op('+'), num(2), op('/'), op('-')});
}

// Status of compiling: each error of form, and texts that compile although something follows.
TEST(CompileFunction, Status) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0},         {"   ", 7},   {"2x", 0},     {"(x)2", 0},  {"2(x+1)", 0}, {"(2x)", 3},
      {"sin()", 7},    {"()", 7},    {"2*", 7},     {"*2", 7},    {"+x", 7},     {"--x", 7},
      {"2--x", 0},     {"2*-x", 0},  {"x^-2", 0},   {"-(x)", 0},  {"x+", 7},     {"f(x)", 0},
      {"sin(x)(", 3},  {"x%", 4},    {"xy", 5},     {"1.2.3", 0}, {".", 0},      {"x2", 7},
      {"-", 7},        {"(-)", 7},   {"sin(2x)", 3}, {"2^", 7},   {"x.5", 0},
  };
  for (const auto& [text, status] : cases) EXPECT_EQ(compileAs('f', text), status) << "«" << text << "»";
}

// Numbers are read digit by digit; a second point ends them; more than 20 characters are read in
// full; one beyond the double range is refused.
TEST(CompileFunction, NumberValues) {
  const std::vector<std::pair<std::string, double>> cases = {
      {".5", 0.5},
      {"0.25", 0.25},
      {"1.2.3", 1.2},
      {"1..2", 1},
      {".", 0},
      {"007", 7},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.0000000000000000000000000001", 1e-28},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846},
  };
  for (const auto& [text, value] : cases) {
    ASSERT_EQ(compileAs('f', text), CompileOk) << text;
    const CompiledExpr& form = compiledForm(letter('f'));
    ASSERT_EQ(form.count, 1) << text;
    EXPECT_EQ(form.first->kind, NodeKind::Number);
    EXPECT_DOUBLE_EQ(form.first->number, value) << text;
  }
  EXPECT_EQ(compileAs('f', std::string(400, '9')), ExpressionError);
}

// Tokenizer errors keep the previous form; a failed parse leaves the form empty; an empty text
// empties it; freeCompiledExpr empties it.
TEST(CompileFunction, WhatAFailureLeaves) {
  ASSERT_EQ(compileAs('f', "x+1"), CompileOk);
  EXPECT_EQ(compileAs('f', "x+%"), UnknownCharacter);
  EXPECT_EQ(evaluateAt('f', 2).value, 3);
  EXPECT_EQ(compileAs('f', "x)"), UnbalancedParentheses);
  EXPECT_EQ(evaluateAt('f', 2).value, 3);
  EXPECT_EQ(compileAs('f', "x2"), ExpressionError);  // refused by the first pass
  EXPECT_EQ(evaluateAt('f', 2).value, 3);

  EXPECT_EQ(compileAs('f', "x+"), ExpressionError);
  EXPECT_EQ(compiledForm(letter('f')).first, nullptr);

  ASSERT_EQ(compileAs('f', "x+1"), CompileOk);
  EXPECT_EQ(compileAs('f', ""), CompileOk);
  EXPECT_EQ(compiledForm(letter('f')).first, nullptr);

  ASSERT_EQ(compileAs('f', "x+1"), CompileOk);
  freeCompiledExpr(letter('f'));
  EXPECT_EQ(compiledForm(letter('f')).first, nullptr);
}

// Arguments outside their ranges are refused without touching anything.
TEST(CompileFunction, BadArguments) {
  ASSERT_EQ(compileAs('f', "x"), CompileOk);
  EXPECT_EQ(compileFunction(-1, "x", kVariableX), ExpressionError);
  EXPECT_EQ(compileFunction(26, "x", kVariableX), ExpressionError);
  EXPECT_EQ(compileFunction(letter('f'), "x+1", 26), ExpressionError);
  EXPECT_EQ(compileFunction(letter('f'), nullptr, kVariableX), ExpressionError);
  EXPECT_EQ(evaluateAt('f', 4).value, 4);
  freeCompiledExpr(-1);
  freeCompiledExpr(26);
  EXPECT_EQ(compiledForm(99).first, nullptr);
}

// A text that needs more than the 100 value-stack entries, or nests more than 100 parentheses,
// is refused with 6; just below the limits it compiles.
TEST(CompileFunction, StackAndNestingLimits) {
  auto nested = [](const std::string& open, int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += "x";
    text += std::string(levels, ')');
    return text;
  };
  EXPECT_EQ(compileAs('f', nested("(", 99)), CompileOk);
  EXPECT_EQ(compileAs('f', nested("(", 101)), OutOfMemory);
  EXPECT_EQ(compileAs('f', nested("(", 100000)), OutOfMemory);  // no deep recursion in the parser
  // Each «1+1*1^(» keeps three values waiting: 33 levels need 100 entries, 34 need 103.
  EXPECT_EQ(compileAs('f', nested("1+1*1^(", 33)), CompileOk);
  EXPECT_EQ(compiledForm(letter('f')).maxStack, 100);
  EXPECT_EQ(compileAs('f', nested("1+1*1^(", 34)), OutOfMemory);
  EXPECT_EQ(compiledForm(letter('f')).first, nullptr);
}

namespace {

// An allocator that fails from a given allocation on and counts what is still held.
int allocationsBeforeFailure = 0;
int blocksHeld = 0;

void* failingAllocate(std::size_t bytes) {
  if (allocationsBeforeFailure-- <= 0) return nullptr;
  ++blocksHeld;
  return std::malloc(bytes);
}
void countingRelease(void* block) {
  --blocksHeld;
  std::free(block);
}

}  // namespace

// When memory runs out compiling stops with 6: at the scratch area the previous form stays, at a
// node block the form is left empty; nothing is leaked and nothing written through a missing node.
TEST(CompileFunction, OutOfMemoryAtEveryAllocation) {
  const std::string longText = "x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x";  // 41 nodes: three blocks
  freeCompiledExpr(letter('g'));
  setCompileMemory({failingAllocate, countingRelease});
  for (int allowed = 0; allowed < 4; ++allowed) {  // scratch area, then blocks of 16, 32, 64 nodes
    SCOPED_TRACE(allowed);
    allocationsBeforeFailure = 1000;
    ASSERT_EQ(compileAs('g', "x*2"), CompileOk);

    allocationsBeforeFailure = allowed;
    EXPECT_EQ(compileAs('g', longText), OutOfMemory);
    if (allowed == 0) {
      EXPECT_EQ(evaluateAt('g', 5).value, 10);  // the previous form still runs
      EXPECT_EQ(blocksHeld, 1);
    } else {
      EXPECT_EQ(compiledForm(letter('g')).first, nullptr);
      EXPECT_EQ(blocksHeld, 0);
    }
    freeCompiledExpr(letter('g'));
    EXPECT_EQ(blocksHeld, 0);
  }
  allocationsBeforeFailure = 1000;
  EXPECT_EQ(compileAs('g', longText), CompileOk);
  EXPECT_EQ(evaluateAt('g', 1).value, 21);
  freeCompiledExpr(letter('g'));
  EXPECT_EQ(blocksHeld, 0);
  setCompileMemory({});
}
