// The operations of the expression engine with their math error checks, shared by the single
// and the block evaluator so that both give the same bits and the same faults: the built-ins by
// index, the binary operators, and for each a quick form that is exact whenever its check holds.
// Internal to the expression engine.
#pragma once

#include <cfloat>
#include <cmath>
#include <array>
#include <cstdint>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "expr/expr.h"

namespace exprops {

constexpr double kDivisionByZero = 1.797693e308;  // stands in for ±infinity, not a math error
constexpr double kTwoTo53 = 9007199254740992.0;   // from here on sin, cos, tan have lost every digit

// ---- math errors: the cold paths -----------------------------------------------------------

// What handleMathFault does with a record of this kind, without building one: the substitutes
// are constants, so the fault path of an operation is a store and a constant. The name and the
// arguments are what the record would carry.
inline double fault(MathFaultKind kind, [[maybe_unused]] const char* name, [[maybe_unused]] double a,
                    [[maybe_unused]] double b, double proposed) {
  mathFaultFlag = 1;
  return mathFaultSubstitute(kind, proposed);
}

// A result of + - * / beyond the double range counts as an overflow, like one of "^".
inline double arithmeticOverflow(const char* name, double a, double b, double r) {
  return fault(MathFaultKind::Overflow, name, a, b, r);
}

// An empty form, a recursive call or a call that does not fit on the value stack: the value is
// of no use, so it is 0 and the point is marked as failed, like a domain error.
[[gnu::noinline, gnu::cold]] inline double callFault(int function) {
  return fault(MathFaultKind::Domain, "call", function, 0, 0);
}

// ---- the operations with their error checks --------------------------------------------------

inline bool finite(double r) { return std::fabs(r) <= DBL_MAX; }  // false for NaN too

inline double checked(double r, const char* name, double a, double b) {
  if (finite(r)) [[likely]]
    return r;
  return arithmeticOverflow(name, a, b, r);
}

inline double divide(double a, double b) {
  if (b != 0) [[likely]]
    return checked(a / b, "/", a, b);
  return a > 0 ? kDivisionByZero : a < 0 ? -kDivisionByZero : 1;
}

// The range checks after a power whose true value is not 0 (the base is not 0).
inline double powerRange(double r, double a, double b) {
  const double magnitude = std::fabs(r);
  if (magnitude >= DBL_MIN && magnitude <= DBL_MAX) [[likely]]
    return r;
  if (magnitude > DBL_MIN) return fault(MathFaultKind::Overflow, "pow", a, b, r);
  return fault(MathFaultKind::Underflow, "pow", a, b, r);
}

inline double power(double a, double b) {
  if (a == 0) {
    if (b <= 0) return fault(MathFaultKind::Domain, "pow", a, b, NAN);  // 0^0 and 0^-b
    return std::pow(a, b);                                               // 0
  }
  if (a < 0 && b != std::trunc(b)) return fault(MathFaultKind::Domain, "pow", a, b, NAN);
  return powerRange(std::pow(a, b), a, b);
}

// «^2» and «^3» by multiplication, with the same errors as the power.
inline double square(double a) {
  if (a == 0) return 0;
  return powerRange(a * a, a, 2);
}

inline double cube(double a) {
  if (a == 0) return a;
  return powerRange(a * a * a, a, 3);
}

inline double logarithm(double v, bool base10) {
  const char* name = base10 ? "log10" : "log";
  if (v > 0) [[likely]]
    return base10 ? std::log10(v) : std::log(v);
  if (v == 0) return fault(MathFaultKind::Singularity, name, v, 0, -DBL_MAX);
  return fault(MathFaultKind::Domain, name, v, 0, NAN);  // negative (or not a number)
}

// Arguments whose exponential is a normal number (from DBL_MIN to DBL_MAX), and whose hyperbolic
// cosine and sine are finite, with a little to spare: ln(DBL_MIN) is -708.3964..., ln(DBL_MAX)
// 709.7827... and acosh(DBL_MAX) 710.4758.... Inside them the library's value is the result, so
// the usual case is the library call alone, in tail position; outside them the result decides.
constexpr double kExpLow = -708.39;
constexpr double kExpHigh = 709.78;
constexpr double kHyperbolicLimit = 710.47;

inline double exponential(double v) {
  if (v >= kExpLow && v <= kExpHigh) [[likely]]
    return std::exp(v);
  const double r = std::exp(v);
  if (r >= DBL_MIN && r <= DBL_MAX) return r;
  if (r > DBL_MAX) return fault(MathFaultKind::Overflow, "exp", v, 0, r);
  return fault(MathFaultKind::Underflow, "exp", v, 0, r);
}

// COSH and SINH: `sine` picks the one.
inline double hyperbolic(double v, bool sine) {
  if (std::fabs(v) <= kHyperbolicLimit) [[likely]]
    return sine ? std::sinh(v) : std::cosh(v);
  const double r = sine ? std::sinh(v) : std::cosh(v);
  if (finite(r)) return r;
  return fault(MathFaultKind::Overflow, sine ? "sinh" : "cosh", v, 0, r);
}

inline double arc(double v, bool cosine) {
  if (std::fabs(v) <= 1) [[likely]]
    return cosine ? std::acos(v) : std::asin(v);
  return fault(MathFaultKind::Domain, cosine ? "acos" : "asin", v, 0, NAN);
}

inline double trigonometric(double v, int which) {
  if (std::fabs(v) < kTwoTo53) [[likely]]
    return which == 0 ? std::sin(v) : which == 1 ? std::cos(v) : std::tan(v);
  return fault(MathFaultKind::TotalLoss, which == 0 ? "sin" : which == 1 ? "cos" : "tan", v, 0, 0);
}

inline double squareRoot(double v) { return v >= 0 ? std::sqrt(v) : fault(MathFaultKind::Domain, "sqrt", v, 0, NAN); }

// ORDER BUILTINS: the operation of each index in builtinNames: the built-in with its math errors,
// and the library's value alone with the arguments, from `low` to `high`, for which that is the
// built-in's value (a NaN is outside every range). A new built-in is a name in builtinNames and a
// row here.
using BuiltinOperation = double (*)(double);
struct Builtin {
  BuiltinOperation checked = nullptr;
  BuiltinOperation library = nullptr;
  double low = -INFINITY;
  double high = INFINITY;
};
constexpr double kBelowTwoTo53 = kTwoTo53 - 1;  // the largest double under 2^53
inline constexpr Builtin kBuiltins[kBuiltinCount] = {
    // {checked, library, low, high}; a range left out is open
    {[](double v) { return std::fabs(v); }, [](double v) { return std::fabs(v); }},                               // ABS
    {[](double v) { return arc(v, true); }, [](double v) { return std::acos(v); }, -1, 1},                       // ACOS
    {[](double v) { return arc(v, false); }, [](double v) { return std::asin(v); }, -1, 1},                      // ASIN
    {[](double v) { return std::atan(v); }, [](double v) { return std::atan(v); }},                              // ATAN
    {[](double v) { return trigonometric(v, 1); }, [](double v) { return std::cos(v); }, -kBelowTwoTo53, kBelowTwoTo53},  // COS
    {[](double v) { return hyperbolic(v, false); }, [](double v) { return std::cosh(v); }, -kHyperbolicLimit, kHyperbolicLimit},  // COSH
    {[](double v) { return exponential(v); }, [](double v) { return std::exp(v); }, kExpLow, kExpHigh},  // EXP
    {[](double v) { return logarithm(v, false); }, [](double v) { return std::log(v); }, DBL_TRUE_MIN},          // LN
    {[](double v) { return logarithm(v, true); }, [](double v) { return std::log10(v); }, DBL_TRUE_MIN},         // LOG
    {[](double v) { return trigonometric(v, 0); }, [](double v) { return std::sin(v); }, -kBelowTwoTo53, kBelowTwoTo53},  // SIN
    {[](double v) { return hyperbolic(v, true); }, [](double v) { return std::sinh(v); }, -kHyperbolicLimit, kHyperbolicLimit},  // SINH
    {[](double v) { return squareRoot(v); }, [](double v) { return std::sqrt(v); }, 0},                          // SQRT
    {[](double v) { return trigonometric(v, 2); }, [](double v) { return std::tan(v); }, -kBelowTwoTo53, kBelowTwoTo53},  // TAN
    {[](double v) { return std::tanh(v); }, [](double v) { return std::tanh(v); }},                              // TANH
    {[](double v) { return -v; }, [](double v) { return -v; }},                                                  // NEG
};
constexpr int kBuiltinAbs = 0;
constexpr int kBuiltinSqrt = 11;

// Built-in `index` of `v` with its math errors. The three that cost a nanosecond or less are done
// in place; the others cost several nanoseconds of their own, beside which the call through the
// table is small.
[[gnu::always_inline]] inline double builtin(int index, double v) {
  switch (index) {
    case kBuiltinAbs: return std::fabs(v);
    case kBuiltinSqrt: return squareRoot(v);
    case kBuiltinNeg: return -v;
    default: return kBuiltins[index].checked(v);
  }
}

// ---- the binary operations -----------------------------------------------------------------
//
// ORDER ARITHS: the binary operations and the two powers done by multiplication, each described
// once by its ArithOp below. The step families that take only operations with some property index
// their tables by the operation, so the ones with a character come first, and among them the ones
// whose quick check is a finite result, and first of all those that also keep a value that is not
// finite so: + - * first, then /, then ^.
enum class Arith { Add, Sub, Mul, Div, Pow, Square, Cube, Count };
inline constexpr int kArithCount = static_cast<int>(Arith::Count);

struct ArithTraits {
  char symbol = 0;              // its operator character, 0: none (a power done by multiplication)
  bool finiteCheck = false;     // its quick check is that the result is finite
  bool keepsNonFinite = false;  // a value that is not finite in gives one out (inf or NaN)
  bool knownRight = false;      // its right operand is its own number, the 2 or 3 of the power
  bool twoLanes = true;         // it has a form over two lanes (`pair`)
};

#if defined(__SSE2__)
using Pair = __m128d;
inline Pair magnitude(Pair v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX))); }
inline Pair finitePair(Pair m) { return _mm_cmple_pd(m, _mm_set1_pd(DBL_MAX)); }
inline Pair normalPair(Pair m) { return _mm_and_pd(finitePair(m), _mm_cmpge_pd(m, _mm_set1_pd(DBL_MIN))); }
#endif
inline bool normal(double r) { return std::fabs(r) >= DBL_MIN && std::fabs(r) <= DBL_MAX; }

// Each operation: `checked`, its value with the math errors; `quick`, the usual case alone, true
// when `r` is the result and no error or special value can be involved (a finite quotient means a
// divisor that is not 0; a normal square means a base that is not 0), everything else going to
// `checked`; and `pair`, the quick form over two lanes (SSE2) with the same operations and checks,
// whose result's lanes are all ones where the check holds. `pair` is a template, made only where
// the block evaluator uses it, so that a build without SSE2 needs none of its names.
template <Arith A>
struct ArithOp;
template <>
struct ArithOp<Arith::Add> {
  static constexpr ArithTraits traits = {.symbol = '+', .finiteCheck = true, .keepsNonFinite = true};
  static double checked(double a, double b) { return exprops::checked(a + b, "+", a, b); }
  static bool quick(double a, double b, double& r) { return finite(r = a + b); }
  static auto pair(auto a, auto b, auto& r) { return finitePair(magnitude(r = _mm_add_pd(a, b))); }
};
template <>
struct ArithOp<Arith::Sub> {
  static constexpr ArithTraits traits = {.symbol = '-', .finiteCheck = true, .keepsNonFinite = true};
  static double checked(double a, double b) { return exprops::checked(a - b, "-", a, b); }
  static bool quick(double a, double b, double& r) { return finite(r = a - b); }
  static auto pair(auto a, auto b, auto& r) { return finitePair(magnitude(r = _mm_sub_pd(a, b))); }
};
template <>
struct ArithOp<Arith::Mul> {
  static constexpr ArithTraits traits = {.symbol = '*', .finiteCheck = true, .keepsNonFinite = true};
  static double checked(double a, double b) { return exprops::checked(a * b, "*", a, b); }
  static bool quick(double a, double b, double& r) { return finite(r = a * b); }
  static auto pair(auto a, auto b, auto& r) { return finitePair(magnitude(r = _mm_mul_pd(a, b))); }
};
template <>
struct ArithOp<Arith::Div> {
  static constexpr ArithTraits traits = {.symbol = '/', .finiteCheck = true};
  static double checked(double a, double b) { return divide(a, b); }
  static bool quick(double a, double b, double& r) { return finite(r = a / b); }
  static auto pair(auto a, auto b, auto& r) { return finitePair(magnitude(r = _mm_div_pd(a, b))); }
};
template <>
struct ArithOp<Arith::Pow> {  // no form over two lanes: the library's pow goes lane by lane
  static constexpr ArithTraits traits = {.symbol = '^', .twoLanes = false};
  static double checked(double a, double b) { return power(a, b); }
  // a positive base: no domain error, and 0 is not involved
  static bool quick(double a, double b, double& r) { return a > 0 && normal(r = std::pow(a, b)); }
};
template <>
struct ArithOp<Arith::Square> {
  static constexpr ArithTraits traits = {.knownRight = true};
  static double checked(double a, double) { return square(a); }
  static bool quick(double a, double, double& r) { return normal(r = a * a); }
  static auto pair(auto a, auto, auto& r) { return normalPair(r = _mm_mul_pd(a, a)); }  // +0 or more, or not a number
};
template <>
struct ArithOp<Arith::Cube> {
  static constexpr ArithTraits traits = {.knownRight = true};
  static double checked(double a, double) { return cube(a); }
  static bool quick(double a, double, double& r) { return normal(r = a * a * a); }
  static auto pair(auto a, auto, auto& r) { return normalPair(magnitude(r = _mm_mul_pd(_mm_mul_pd(a, a), a))); }
};

// The operations by name: quickArith<A>(a, b, r), arith<A>(a, b).
template <Arith A>
inline constexpr auto quickArith = ArithOp<A>::quick;
template <Arith A>
inline double arith(double a, double b) {
  return ArithOp<A>::checked(a, b);
}
template <Arith A>
constexpr ArithTraits kTraits = ArithOp<A>::traits;
// A pair checked by a finite result, under an outer operation that keeps a value that is not
// finite so: the check of the outer result covers both.
template <Arith Inner, Arith Outer>
constexpr bool kOuterCheckCovers = kTraits<Inner>.finiteCheck && kTraits<Outer>.keepsNonFinite;

// Calls visit.operator()<A>() for the operation `op`, through a table of one such call per
// operation (a jump through a table, as a switch of kArithCount cases is).
template <class Visit>
[[gnu::always_inline]] inline void visitArith(Arith op, Visit visit) {
  static constexpr auto kCases = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array{+[](Visit& v) { v.template operator()<Arith(I)>(); }...};
  }(std::make_index_sequence<kArithCount>{});
  kCases[static_cast<int>(op)](visit);
}

// The same as arith<A> with the operation chosen at run time: for the paths taken after a failed
// quick check.
[[gnu::noinline, gnu::cold]] inline double arith(Arith op, double a, double b) {
  double r = 0;
  visitArith(op, [&]<Arith A>() { r = arith<A>(a, b); });
  return r;
}

// The properties by operation, and how many operations from Add on have one: the families of steps
// that take such operations only.
inline constexpr auto kArithTraits = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array{kTraits<Arith(I)>...};
}(std::make_index_sequence<kArithCount>{});
constexpr int leadingAriths(bool (*has)(ArithTraits)) {
  int n = 0;
  while (n < kArithCount && has(kArithTraits[n])) ++n;
  return n;
}
inline constexpr int kOperatorAriths = leadingAriths([](ArithTraits t) { return t.symbol != 0; });  // + - * / ^
inline constexpr int kFiniteAriths = leadingAriths([](ArithTraits t) { return t.finiteCheck; });    // + - * /
inline constexpr int kKeepingAriths = leadingAriths([](ArithTraits t) { return t.keepsNonFinite; });  // + - *
static_assert(kKeepingAriths <= kFiniteAriths && [] {
  for (int i = kOperatorAriths; i < kArithCount; ++i)
    if (kArithTraits[i].symbol != 0) return false;
  return true;
}(), "ORDER ARITHS");

// The operation of an operator character (kOperatorAriths for none), and whether there is one.
constexpr int symbolArith(int c) {
  int i = 0;
  while (i < kOperatorAriths && kArithTraits[i].symbol != c) ++i;
  return i;
}
constexpr bool isOperatorChar(int c) { return symbolArith(c) < kOperatorAriths; }

// ---- rewrites of a compiled form that keep every bit ----------------------------------------
//
// Both evaluators make them, so that their values and faults agree.

inline bool isLeaf(const CodeNode& node) { return node.kind == NodeKind::Number || node.kind == NodeKind::Variable; }

inline bool isNumber(const CodeNode& node, double value) { return node.kind == NodeKind::Number && node.number == value; }

// A divisor that is a power of two (with its reciprocal in a double's range): dividing by it
// gives the same bits as multiplying by its reciprocal, which is exact.
inline bool powerOfTwo(double d) {
  int exponent = 0;
  return d > 0 && d <= DBL_MAX && std::frexp(d, &exponent) == 0.5 && exponent >= -1020 && exponent <= 1022;
}

// Node `node` is the operator of `arith` as written, before the rewrites below.
inline bool writtenAs(const CodeNode& node, Arith arith) {
  return node.kind == NodeKind::Operator && node.index == kArithTraits[static_cast<int>(arith)].symbol;
}

// The operation of an operator node whose right operand is the leaf `rightLeaf` (null: not a
// leaf): a power by the number 2 or 3 is done by multiplication, and a division by a
// power-of-two number by multiplication by its reciprocal.
inline Arith arithOf(const CodeNode& op, const CodeNode* rightLeaf) {
  const bool number = rightLeaf != nullptr && rightLeaf->kind == NodeKind::Number;
  const auto arith = static_cast<Arith>(symbolArith(op.index));
  if (arith == Arith::Div && number && powerOfTwo(rightLeaf->number)) return Arith::Mul;
  if (arith == Arith::Pow && number && rightLeaf->number == 2) return Arith::Square;
  if (arith == Arith::Pow && number && rightLeaf->number == 3) return Arith::Cube;
  return arith;
}

// Node i is a NEG whose value is squared («-x^2»: x NEG 2 ^), which is left out: (-a)*(-a) is
// a*a to the bit.
inline bool squaredNeg(const CodeNode* nodes, int count, int i) {
  return nodes[i].kind == NodeKind::Builtin && nodes[i].index == kBuiltinNeg && i + 2 < count &&
         isNumber(nodes[i + 1], 2) && writtenAs(nodes[i + 2], Arith::Pow);
}

}  // namespace exprops
