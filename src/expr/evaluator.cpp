// The evaluator: runs a function's compiled form on the one value stack, with the variable table,
// calls of other functions, and detection of every math error of the built-ins and "^". Also
// picks, when a form is compiled, how each node is run. Evaluation never allocates.
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "expr/engine_tables.h"
#include "expr/operations.h"
#include "expr/step_runners.h"

double variableValues[kFunctionLetters] = {};

namespace exprentry {
double valueStack[kValueStackSize] = {};
}  // namespace exprentry

namespace {

using namespace exprops;
using namespace exprsteps;
using exprentry::valueStack;
int16_t stackDepth = 0;

// Calls have no conditions to stop them, so any function that reaches itself again recurses
// without end: it is caught at its first re-entry. Chains without recursion are at most 26 deep
// but may fan out (a function calling the next one ten times, 26 levels down); the call budget
// keeps one evaluation from running for ages. Either limit uses up the budget, so every call
// still to come in this evaluation gives 0 at once and the unwinding is quick.
constexpr int kCallBudget = 100000;
uint32_t activeFunctions = 0;  // bit k: function k is being evaluated
int callsLeft = 0;
// Calls left for all the evaluations still to come (setCallAllowance), -1: no such limit. It
// bounds a whole picture of evaluations that each stay within their own budget.
int64_t callAllowance = -1;

// Each runner hands over to the next one by a call in tail position. Optimised builds turn those
// into jumps, but nothing guarantees it, so the forms running at once (the caller, its callee, the
// callee's callee...) may together hold at most this many nodes: a few megabytes of machine stack
// even when every hand-over is a real call. A call beyond it is a failed call, as a recursive one.
constexpr int kActiveNodeBudget = 32768;
int activeNodes = 0;

// Every form is started with x as the top (see Start).
double runForm(const CompiledExpr& form, int base) {
  return form.first->run(form.first, valueStack + base, variableValues[kVariableX]);
}

// A call of `function` from a running form whose values end at `base`.
double runCalled(int function, int base) {
  const CompiledExpr& form = compiledForms[function];
  const uint32_t bit = uint32_t{1} << function;
  if (form.first == nullptr) [[unlikely]]
    return callFault(function);
  if ((activeFunctions & bit) != 0 || base + form.maxStack > kValueStackSize || callsLeft <= 0 ||
      activeNodes + form.count > kActiveNodeBudget) [[unlikely]] {
    const bool stoppedBefore = callsLeft < 0;  // then the flag is set already
    callsLeft = -1;                            // no further calls in this evaluation
    return stoppedBefore ? 0 : callFault(function);
  }
  --callsLeft;
  activeFunctions |= bit;
  activeNodes += form.count;
  const double r = runForm(form, base);
  activeNodes -= form.count;
  activeFunctions &= ~bit;
  return r;
}

// Pops the argument into the callee's parameter variable, runs the callee above our values and
// gives the parameter its value back.
template <bool Last>
double callStep(const CodeNode* s, double* sp, double top) {
  const int function = s->callee;
  const int parameter = parameterVariables[function];
  const double saved = variableValues[parameter];
  const int16_t depth = stackDepth;
  variableValues[parameter] = top;
  stackDepth = static_cast<int16_t>(sp - valueStack);
  const double r = runCalled(function, stackDepth);
  stackDepth = depth;
  variableValues[parameter] = saved;
  return finish<Last>(s, sp, r);
}

// Where evaluateFunction starts each function: the first step of its form; for a form with
// calls a step that sets the limits of one evaluation first; for no form one that fails.
double noFormStep(const CodeNode* s, double*, double) { return callFault(s->callee); }

CodeNode callEntries[kFunctionLetters] = {};
const CodeNode noForm = {.run = noFormStep};

constexpr std::array<const CodeNode*, kFunctionLetters> noForms() {
  std::array<const CodeNode*, kFunctionLetters> all = {};
  for (const CodeNode*& entry : all) entry = &noForm;
  return all;
}
}  // namespace

std::array<const CodeNode*, kFunctionLetters> exprentry::formEntries = noForms();

namespace {
using exprentry::formEntries;

double enterWithCalls(const CodeNode* s, double* sp, double x) {
  const int function = s->callee;
  const CompiledExpr& form = compiledForms[function];
  activeFunctions = uint32_t{1} << function;
  activeNodes = form.count;
  if (callAllowance < 0) [[likely]] {
    callsLeft = kCallBudget;
    return form.first->run(form.first, sp, x);
  }
  const int budget = callAllowance < kCallBudget ? static_cast<int>(callAllowance) : kCallBudget;
  callsLeft = budget;
  const double r = form.first->run(form.first, sp, x);
  callAllowance -= callsLeft < 0 ? budget : budget - callsLeft;
  return r;
}

// The call steps: [Last].
constexpr StepRunner kCall[2] = {callStep<false>, callStep<true>};

// The row of an operation in kChainFirst, -1 for none.
int chainFirstRow(Arith a) {
  for (int p = 0; p < kChainFirsts; ++p)
    if (kChainFirst[p] == a) return p;
  return -1;
}
bool validIndex(int index) { return index >= 0 && index < kFunctionLetters; }

// Where a step reads a leaf; `divisor`: the leaf is the right operand of a division, read as
// its reciprocal when that is a multiplication.
const double* leafValue(CodeNode& leaf, bool divisor) {
  if (leaf.kind == NodeKind::Variable) return &variableValues[leaf.index];
  if (divisor && powerOfTwo(leaf.number)) {
    leaf.reciprocal = 1 / leaf.number;
    return &leaf.reciprocal;
  }
  return &leaf.number;
}

}  // namespace

int valueStackDepth() { return stackDepth; }

void resetEvaluatorState() {
  for (double& value : variableValues) value = 0;
  for (double& entry : valueStack) entry = 0;
  stackDepth = 0;
  activeFunctions = 0;
  callsLeft = 0;
  activeNodes = 0;
  callAllowance = -1;
  mathFaultFlag = 0;
}

// Nothing else is running when this is called (the engine calls nothing that could call it), so
// the stack is empty and every compiled form fits on it.
void setCallAllowance(int64_t calls) { callAllowance = calls < 0 ? -1 : calls; }
int64_t callAllowanceLeft() { return callAllowance; }

double evaluateFunction(int function) {
  if (static_cast<unsigned>(function) < kFunctionLetters) [[likely]] {
    const CodeNode* const entry = formEntries[function];
    return entry->run(entry, valueStack, variableValues[kVariableX]);
  }
  return callFault(function);
}

void updateFormEntry(int function) {
  if (!validIndex(function)) return;
  const CompiledExpr& form = compiledForms[function];
  if (form.first == nullptr) {
    formEntries[function] = &noForm;
  } else if (form.hasCalls) {
    callEntries[function].run = enterWithCalls;
    callEntries[function].callee = static_cast<int16_t>(function);
    formEntries[function] = &callEntries[function];
  } else {
    formEntries[function] = form.first;
  }
}

CompileStatus prepareCompiledForm(CompiledExpr& form) {
  CodeNode* const nodes = form.first;
  const int count = form.count;
  int depth = 0;
  int most = 0;
  for (int i = 0; i < count; ++i) {
    CodeNode& node = nodes[i];
    node.next = i + 1 < count ? &nodes[i + 1] : nullptr;
    switch (node.kind) {
      case NodeKind::Number:
        ++depth;
        break;
      case NodeKind::Variable:
        if (!validIndex(node.index)) return ExpressionError;
        ++depth;
        break;
      case NodeKind::Builtin:
        if (node.index < 0 || node.index >= kBuiltinCount || depth < 1) return ExpressionError;
        break;
      case NodeKind::Call:
        if (!validIndex(node.index) || depth < 1) return ExpressionError;
        form.hasCalls = true;
        break;
      case NodeKind::Operator:
        if (!isOperatorChar(node.index) || depth < 2) return ExpressionError;
        --depth;
        break;
      default:
        return ExpressionError;
    }
    if (depth > most) most = depth;
  }
  if (depth != 1) return ExpressionError;  // nothing, or values left behind
  if (most > kValueStackSize) return OutOfMemory;
  form.maxStack = static_cast<int16_t>(most);

  // The steps, in node order. They go into the step fields of nodes 0, 1, ..., which the
  // choice reads nothing from; every step covers at least one node, and a step of two slots
  // at least three.
  const auto after = [&](int i) {  // the node that follows node i, NEGs left out skipped
    int j = i + 1;
    if (j < count && squaredNeg(nodes, count, j)) ++j;
    return j;
  };
  const auto is = [&](int i, NodeKind kind) { return i < count && nodes[i].kind == kind; };
  const auto leafAt = [&](int i) { return i < count && isLeaf(nodes[i]); };
  // The operation of operator node `op`, whose right operand is leaf node `rightLeaf` (-1: none).
  const auto op = [&](int at, int rightLeaf) {
    return static_cast<int>(arithOf(nodes[at], rightLeaf >= 0 ? &nodes[rightLeaf] : nullptr));
  };
  const auto operatorBelow = [&](int at, int rightLeaf, int limit) { return is(at, NodeKind::Operator) && op(at, rightLeaf) < limit; };
  // Where leaf node `at` is read from; `forOperator`: the operator node it is the right operand of.
  const auto leaf = [&](int at, int forOperator) {
    return leafValue(nodes[at], forOperator >= 0 && writtenAs(nodes[forOperator], Arith::Div));
  };
  int k = 0;
  for (int i = 0; i < count; ++k) {
    CodeNode& step = nodes[k];
    step.left = nullptr;
    step.right = nullptr;
    step.callee = 0;
    step.builtin = nullptr;
    step.tail = nullptr;
    const bool first = i == 0;
    const bool isX = nodes[i].kind == NodeKind::Variable && nodes[i].index == kVariableX;
    const int from = !first ? Later : isX ? FirstX : First;
    const int i1 = after(i);
    const int i2 = i1 < count ? after(i1) : count;
    const int i3 = i2 < count ? after(i2) : count;
    const int i4 = i3 < count ? after(i3) : count;
    const int i5 = i4 < count ? after(i4) : count;
    const int i6 = i5 < count ? after(i5) : count;
    const int i7 = i6 < count ? after(i6) : count;
    // A built-in after node `end - 1` becomes the step's tail.
    const auto takeTail = [&](int& end) {
      if (!is(end, NodeKind::Builtin)) return;
      step.tail = kBuiltins[nodes[end].index].checked;
      end = after(end);
    };
    int end = count;
    if (first && leafAt(i) && leafAt(i1) && operatorBelow(i2, i1, kJoinables) && leafAt(i3) && leafAt(i4) &&
        operatorBelow(i5, i4, kJoinables) && operatorBelow(i6, -1, kJoinables)) {
      // «(x-1)*(x+2)»
      end = after(i6);
      step.run = kPairPair[end >= count][from - First][op(i2, i1)][op(i5, i4)][op(i6, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      nodes[k + 1].left = leaf(i3, -1);
      nodes[k + 1].right = leaf(i4, i5);
      ++k;  // the second slot
    } else if (!first && leafAt(i) && leafAt(i1) && operatorBelow(i2, i1, kJoinables) && operatorBelow(i3, -1, kJoinables) &&
               leafAt(i4) && leafAt(i5) && operatorBelow(i6, i5, kJoinables) && operatorBelow(i7, -1, kSecondJoins) &&
               after(i7) >= count) {
      // «...*(x-3)/(x+4)» at the end
      end = after(i7);
      step.run = kTwoPairs[op(i2, i1)][op(i3, -1)][op(i6, i5)][op(i7, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      nodes[k + 1].left = leaf(i4, -1);
      nodes[k + 1].right = leaf(i5, i6);
      ++k;  // the second slot
    } else if (leafAt(i) && leafAt(i1) && is(i2, NodeKind::Builtin) && operatorBelow(i3, -1, kSecondJoins)) {
      // «2*SIN(x)»
      end = after(i3);
      step.run = kLeafLeafBuiltin[end >= count][from][op(i3, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, -1);
      step.builtin = kBuiltins[nodes[i2].index].checked;
    } else if (!first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && is(i3, NodeKind::Builtin) &&
               operatorBelow(i4, -1, kSecondJoins)) {
      // «...*COS(3*x)»
      end = after(i4);
      step.run = kPairBuiltinJoin[end >= count][op(i2, i1)][op(i4, -1)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      step.builtin = kBuiltins[nodes[i3].index].checked;
    } else if (leafAt(i) && is(i1, NodeKind::Builtin) && leafAt(i2) && is(i3, NodeKind::Operator)) {
      // «SIN(x)/x»
      end = after(i3);
      step.run = kLeafBuiltinLeafOp[end >= count][from][op(i3, i2)];
      step.left = leaf(i, -1);
      step.right = leaf(i2, i3);
      step.builtin = kBuiltins[nodes[i1].index].checked;
    } else if (first && leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator) && chainFirstRow(Arith(op(i2, i1))) >= 0 &&
               leafAt(i3) && operatorBelow(i4, i3, kChainSeconds) &&
               (after(i4) >= count || (is(after(i4), NodeKind::Builtin) && after(after(i4)) >= count))) {
      // «LN(x^2+1)» as a whole form
      end = after(i4);
      takeTail(end);
      step.run = kLeafChain[from - First][chainFirstRow(Arith(op(i2, i1)))][op(i4, i3)];
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      nodes[k + 1].left = leaf(i3, i4);
      ++k;  // the second slot
    } else if (leafAt(i) && leafAt(i1) && is(i2, NodeKind::Operator)) {
      step.left = leaf(i, -1);
      step.right = leaf(i1, i2);
      if (!first && operatorBelow(i3, -1, kStackAriths)) {
        end = after(i3);
        step.run = kPairOperator[end >= count][op(i2, i1)][op(i3, -1)];
      } else {
        end = i3;
        takeTail(end);
        step.run = kLeafPair[end >= count][op(i2, i1)][from];
      }
    } else if (leafAt(i) && is(i1, NodeKind::Operator)) {
      step.right = leaf(i, i1);
      end = i2;
      takeTail(end);
      step.run = kLeafOp[end >= count][op(i1, i)];
    } else if (leafAt(i)) {
      step.left = leaf(i, -1);
      end = i1;
      takeTail(end);
      step.run = end >= count && step.tail != nullptr ? kLeafBuiltinForm[from - First] : kPush[end >= count][from];
    } else if (is(i, NodeKind::Builtin)) {
      step.builtin = kBuiltins[nodes[i].index].checked;
      end = i1;
      takeTail(end);
      step.run = kBuiltinStep[end >= count];
    } else if (is(i, NodeKind::Operator)) {
      end = i1;
      takeTail(end);
      step.run = kStack[end >= count][op(i, -1)];
    } else {  // a call
      step.callee = nodes[i].index;
      end = i1;
      step.run = kCall[end >= count];
    }
    i = end;
  }
  return CompileOk;
}
