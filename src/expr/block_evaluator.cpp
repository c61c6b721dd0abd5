// Block evaluation: one function at many values of x, each node of the compiled form run over a
// pass of up to kLanes values at once (a leaf pair and the operator after it as one loop). Values
// and faults are those of single evaluations, bit for bit: every lane uses the single
// evaluator's operations (operations.h), their quick forms over whole passes and the checked
// forms for the lanes whose quick check fails.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "expr/block_lanes.h"
#include "expr/engine_tables.h"
#include "expr/operations.h"

namespace exprlanes {
bool faultSeen = false;
}  // namespace exprlanes

namespace {

using namespace exprops;
using namespace exprlanes;

// The values of one stack position, for every lane of a pass, or one value shared by all lanes
// (a number, a variable other than x, or an operation on such values only).
struct Operand {
  const double* lanes = nullptr;  // kLanes values, or null: `shared` stands for every lane
  double shared = 0;
};

// Pass storage: a buffer per stack position plus one spare; an operation writes its lanes into
// the spare, then trades it for its own position's buffer, so operands are never overwritten
// while the slow lanes may still need them.
alignas(64) double laneStore[kValueStackSize + 1][kLanes] = {};
alignas(64) double xPadded[kLanes] = {};  // a short pass of x values, padded to its span
double* buffers[kValueStackSize + 1] = {};
double* spare = nullptr;
Operand operands[kValueStackSize] = {};

#if defined(__SSE2__)

// ABS, NEG and SQRT (correctly rounded, as std::sqrt) over two lanes.
template <int B>
Pair quickBuiltinPair(Pair v, Pair& r) {
  const Pair all = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  if constexpr (B == 0) r = magnitude(v);
  if constexpr (B == 14) r = _mm_xor_pd(v, _mm_set1_pd(-0.0));
  if constexpr (B == 11) {
    r = _mm_sqrt_pd(v);
    return _mm_cmpge_pd(v, _mm_setzero_pd());
  }
  return all;
}

#endif

// A binary operator over lanes; SA, SB: 1 for lanes, 0 for a shared value. The quick loop has
// no branches; only a pass with a failed check looks again, lane by lane.
template <Arith A, int SA, int SB>
void binaryLanes(const double* a, const double* b, double* r, const Pass& pass) {
  if constexpr (kPairwise<A>) {
#if defined(__SSE2__)
    const Pair sharedA = _mm_set1_pd(a[0]);
    const Pair sharedB = _mm_set1_pd(b[0]);
    const bool good = allPairs(pass, [&](int i) {
      Pair v;
      const Pair ok = ArithOp<A>::pair(SA ? _mm_loadu_pd(a + i) : sharedA, SB ? _mm_loadu_pd(b + i) : sharedB, v);
      _mm_storeu_pd(r + i, v);
      return ok;
    });
    if (good) [[likely]]
      return;
    for (int i = 0; i < pass.count; ++i) {
      double v = 0;
      if (!quickArith<A>(a[i * SA], b[i * SB], v))
        r[i] = captureFault(pass.faults[i], [&] { return arith<A>(a[i * SA], b[i * SB]); });
    }
#endif
  } else {
    // Lane by lane, each lane that fails its quick check checked at once (the padding lanes
    // past the pass's count keep whatever they got).
    for (int i = 0; i < pass.span; ++i) {
      double v = 0;
      if (!quickArith<A>(a[i * SA], b[i * SB], v) && i < pass.count) [[unlikely]]
        v = captureFault(pass.faults[i], [&] { return arith<A>(a[i * SA], b[i * SB]); });
      r[i] = v;
    }
  }
}

#if defined(__SSE2__)
// ABS, NEG and SQRT, two lanes at a time; a pass with a failed check is done again lane by lane.
template <int B>
void pairwiseBuiltinLanes(const double* a, double* r, const Pass& pass) {
  const bool good = allPairs(pass, [&](int i) {
    Pair v;
    const Pair ok = quickBuiltinPair<B>(_mm_loadu_pd(a + i), v);
    _mm_storeu_pd(r + i, v);
    return ok;
  });
  if (good) [[likely]]
    return;
  for (int i = 0; i < pass.count; ++i) r[i] = captureFault(pass.faults[i], [&] { return builtin(B, a[i]); });
}
#endif

// Lane by lane: the library call of each lane is the cost. A lane outside the built-in's quick
// ranges is checked at once; the padding lanes past the pass's count keep whatever they got. One
// loop per built-in, made from its row, so that the row's operations are called directly.
template <int B>
void libraryLanes(const double* a, double* r, const Pass& pass) {
  constexpr Builtin operation = kBuiltins[B];
  // The checks a row leaves open are left out: the library's value of a NaN is a NaN, which is
  // also what the checked operation gives for one.
  constexpr bool checkLow = operation.low != -INFINITY;
  constexpr bool checkHigh = operation.high != INFINITY;
  for (int i = 0; i < pass.span; ++i) {
    const double v = a[i];
    double value = 0;
    if ((!checkLow || v >= operation.low) && (!checkHigh || v <= operation.high)) [[likely]]
      value = operation.library(v);
    else if (i < pass.count)
      value = captureFault(pass.faults[i], [&] { return operation.checked(v); });
    r[i] = value;
  }
}

using LanesRunner = void (*)(const double*, double*, const Pass&);
template <std::size_t... B>
constexpr std::array<LanesRunner, kBuiltinCount> libraryLanesTable(std::index_sequence<B...>) {
  return {libraryLanes<static_cast<int>(B)>...};
}
constexpr auto kLibraryLanes = libraryLanesTable(std::make_index_sequence<kBuiltinCount>{});

void builtinLanes(int b, const double* a, double* r, const Pass& pass) {
#if defined(__SSE2__)
  switch (b) {
    case kBuiltinAbs: return pairwiseBuiltinLanes<kBuiltinAbs>(a, r, pass);
    case kBuiltinNeg: return pairwiseBuiltinLanes<kBuiltinNeg>(a, r, pass);
    case kBuiltinSqrt: return pairwiseBuiltinLanes<kBuiltinSqrt>(a, r, pass);
    default: break;
  }
#endif
  kLibraryLanes[b](a, r, pass);
}

// The pair joined to the operand below it, which takes the loop's lanes (at least one of the
// pair's leaves has lanes).
void pairJoin(Arith in, Arith out, Operand& top, const Operand& l, const Operand& r, int position, const Pass& pass,
              double* into) {
  double* const dst = into != nullptr ? into : spare;
  const int leaves = l.lanes != nullptr && r.lanes != nullptr ? 2 : l.lanes != nullptr ? 0 : 1;
  const double* const t = top.lanes != nullptr ? top.lanes : &top.shared;
  const int row = static_cast<int>(in);
  const PairJoinRow& runners = row < kPairJoinSumRows ? kPairJoinSums[row] : kPairJoinProducts[row - kPairJoinSumRows];
  runners[static_cast<int>(out)][top.lanes != nullptr][leaves](
      t, l.lanes != nullptr ? l.lanes : &l.shared, r.lanes != nullptr ? r.lanes : &r.shared, dst, pass);
  if (into == nullptr) std::swap(buffers[position], spare);
  top.lanes = dst;
}

// A value shared by all lanes that faulted faults in every lane.
void faultAll(const Pass& pass) {
  std::fill(pass.faults, pass.faults + pass.count, int16_t{1});
  faultSeen = true;
}

// `into`: where the last node of a full pass puts its lanes (the caller's values), else null.
template <Arith A>
void binary(Operand& a, const Operand& b, int position, const Pass& pass, double* into) {
  if (a.lanes == nullptr && b.lanes == nullptr) {
    int16_t fault = 0;
    a.shared = captureFault(fault, [&] { return arith<A>(a.shared, b.shared); });
    if (fault) faultAll(pass);
    return;
  }
  double* const r = into != nullptr ? into : spare;
  if (a.lanes == nullptr) binaryLanes<A, 0, 1>(&a.shared, b.lanes, r, pass);
  else if (b.lanes == nullptr) binaryLanes<A, 1, 0>(a.lanes, &b.shared, r, pass);
  else binaryLanes<A, 1, 1>(a.lanes, b.lanes, r, pass);
  if (into == nullptr) std::swap(buffers[position], spare);
  a.lanes = r;
}

void unary(int b, Operand& a, int position, const Pass& pass, double* into) {
  if (a.lanes == nullptr) {
    int16_t fault = 0;
    a.shared = captureFault(fault, [&] { return builtin(b, a.shared); });
    if (fault) faultAll(pass);
    return;
  }
  double* const r = into != nullptr ? into : spare;
  builtinLanes(b, a.lanes, r, pass);
  if (into == nullptr) std::swap(buffers[position], spare);
  a.lanes = r;
}

void runBinary(Arith arith, Operand& a, const Operand& b, int position, const Pass& pass, double* into) {
  visitArith(arith, [&]<Arith A>() { binary<A>(a, b, position, pass, into); });
}

// The operation of operator node i, whose right operand is `right` (node i - 1 when that is a
// leaf): a multiplication by the reciprocal of a power-of-two divisor leaves the reciprocal in
// `right`.
Arith operatorArith(const CodeNode* nodes, int i, Operand& right) {
  const Arith arith = arithOf(nodes[i], &nodes[i - 1]);
  if (writtenAs(nodes[i], Arith::Div) && arith == Arith::Mul) right.shared = 1 / right.shared;
  return arith;
}

// One pass of a form without calls over the x lanes `xs`; the result lanes go to `values`. Two
// rewrites keep every bit: a NEG whose value is squared is left out ((-a)*(-a) is a*a), and a
// division by a power-of-two number is a multiplication by its reciprocal.
void runPass(const CompiledExpr& form, const double* xs, double* values, const Pass& pass) {
  const CodeNode* nodes = form.first;
  const int last = form.count - 1;
  const auto leaf = [&](const CodeNode& n) {
    if (n.kind == NodeKind::Number) return Operand{nullptr, n.number};
    return n.index == kVariableX ? Operand{xs, 0} : Operand{nullptr, variableValues[n.index]};
  };
  const auto isX = [](const CodeNode& n) { return n.kind == NodeKind::Variable && n.index == kVariableX; };
  // Where the node ending at `end` puts its lanes: straight into the caller's values when it is
  // the last one and the pass has no padding.
  const auto intoAt = [&](int end) { return end == last && pass.span == pass.count ? values : nullptr; };
  int depth = 0;
  for (int i = 0; i <= last; ++i) {
    const CodeNode& node = nodes[i];
    // A leaf pair with x in it and the stack operator after it: one loop.
    if (depth >= 1 && i + 3 <= last && isLeaf(node) && isLeaf(nodes[i + 1]) && (isX(node) || isX(nodes[i + 1])) &&
        nodes[i + 2].kind == NodeKind::Operator && nodes[i + 3].kind == NodeKind::Operator) {
      const Operand l = leaf(node);
      Operand r = leaf(nodes[i + 1]);
      const Arith in = operatorArith(nodes, i + 2, r);
      const Arith out = arithOf(nodes[i + 3], nullptr);
      if (kArithTraits[static_cast<int>(in)].twoLanes && static_cast<int>(out) < kJoins) {
        pairJoin(in, out, operands[depth - 1], l, r, depth - 1, pass, intoAt(i + 3));
        i += 3;
        continue;
      }
    }
    double* const into = intoAt(i);
    switch (node.kind) {
      case NodeKind::Number:
      case NodeKind::Variable:
        operands[depth++] = leaf(node);
        break;
      case NodeKind::Builtin:
        if (squaredNeg(nodes, form.count, i)) break;
        unary(node.index, operands[depth - 1], depth - 1, pass, into);
        break;
      case NodeKind::Operator: {
        Operand& right = operands[depth - 1];
        const Arith arith = operatorArith(nodes, i, right);
        runBinary(arith, operands[depth - 2], right, depth - 2, pass, into);
        --depth;
        break;
      }
      case NodeKind::Call:  // forms with calls are run sample by sample
        break;
    }
  }
  const Operand& result = operands[0];
  if (result.lanes == values) return;
  if (result.lanes != nullptr) std::copy(result.lanes, result.lanes + pass.count, values);
  else std::fill(values, values + pass.count, result.shared);
}

}  // namespace

void evaluateFunctionBlock(int function, const double* xs, int n, double* values, int16_t* faults) {
  if (n <= 0) return;
  const double savedX = variableValues[kVariableX];
  const int16_t savedFlag = mathFaultFlag;
  const CompiledExpr& form = compiledForm(function);
  int16_t any = 0;
  if (form.first == nullptr || form.hasCalls) {
    // Calls share the value stack and the call limits with the caller: single evaluations.
    for (int i = 0; i < n; ++i) {
      values[i] = evaluateFunctionAt(function, xs[i], &faults[i]);
      any |= faults[i];
    }
  } else {
    faultSeen = false;
    if (spare == nullptr) {
      for (int p = 0; p <= kValueStackSize; ++p) buffers[p] = laneStore[p];
      spare = buffers[kValueStackSize];
    }
    for (int start = 0; start < n; start += kLanes) {
      const int count = std::min(kLanes, n - start);
      const Pass pass{count, (count + kStride - 1) / kStride * kStride, faults + start};
      const double* lanes = xs + start;
      if (pass.span != count) {
        std::copy(lanes, lanes + count, xPadded);
        std::fill(xPadded + count, xPadded + pass.span, lanes[count - 1]);
        lanes = xPadded;
      }
      std::fill(pass.faults, pass.faults + pass.count, int16_t{0});
      runPass(form, lanes, values + start, pass);
    }
    any = faultSeen ? 1 : 0;
  }
  variableValues[kVariableX] = savedX;
  mathFaultFlag = static_cast<int16_t>(savedFlag | any);
}
