// Evaluation speed of the expression engine beside the same expressions as native C++ and in
// muParser, each over 320 samples of [-10, 10] with every result stored to an array:
//   eval/native/<id>     the formula written into the loop, where the compiler sees it (the
//                        baseline every ratio is taken against)
//   eval/native_ptr/<id> the same formula called through a pointer per sample
//   eval/engine/<id>     evaluateFunctionAt per sample, as the graph screen calls it
//   eval/block/<id>      evaluateFunctionBlock over all samples at once
//   eval/muparser/<id>   muParser's Eval per sample, on its own cheapest form of the text
// Before timing, each benchmark checks the forms: native (both ways) and block must give the
// engine's values bit for bit (and block its flags), muParser the same values within 1e-12 where
// the engine reports no math error (other points are never drawn). bench/eval_table.py turns a
// JSON run into the table of ratios and geometric means.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "expr/expr.h"

namespace {

constexpr int kSamples = 320;
constexpr int kTarget = 7;  // h(x), the function the benchmarks evaluate

std::vector<double> samples() {
  std::vector<double> xs(kSamples);
  for (int i = 0; i < kSamples; ++i) xs[i] = -10.0 + 20.0 * i / (kSamples - 1);
  return xs;
}

// The native forms compute what the engine computes, operation for operation, so that their
// values are the engine's bits: EXP(-x^2/2) is exp((-x)^2/2) since unary minus binds tighter than
// ^, and LN gives the math error substitutes (0 for x < 0, -DBL_MAX at 0).
inline double nativeSquare(double x) { return x * x; }
inline double nativeSinCube(double x) { return 2 * std::sin(x) + x * x * x; }
inline double nativeSqrtAbs(double x) { return std::sqrt(std::fabs(x)); }
inline double nativeGauss(double x) { return std::exp(x * x / 2); }
inline double nativeReciprocal(double x) { return 1 / x; }
inline double nativeSinc(double x) { return std::sin(x) / x; }
inline double nativeLnSquare(double x) { return std::log(x * x + 1); }
inline double nativeTanhCos(double x) { return std::tanh(x) * std::cos(3 * x); }
inline double nativeRational(double x) { return (x - 1) * (x + 2) * (x - 3) / (x + 4); }
inline double nativeLn(double x) { return x > 0 ? std::log(x) : x == 0 ? -DBL_MAX : 0; }
inline double nativeF(double x) { return x * x; }
inline double nativeChain(double x) { return nativeF(x) + 1; }

// muParser's forms of the call chain: g and f as callbacks, each evaluating its own parser.
mu::Parser* chainF = nullptr;
mu::Parser* chainG = nullptr;
double chainFx = 0;
double chainGx = 0;
double callF(double v) {
  chainFx = v;
  return chainF->Eval();
}
double callG(double v) {
  chainGx = v;
  return chainG->Eval();
}

using NativeForm = double (*)(double);

struct Case {
  const char* id;
  const char* text;      // ours
  const char* muparser;  // muParser's cheapest way to write the same function
  NativeForm native;
};

// The chain is g(x) with g = f(x)+1 and f = x*x; the other ten are single functions.
const Case kCases[] = {
    {"x2", "x^2", "x^2", nativeSquare},
    {"sincube", "2*SIN(x)+x^3", "2*sin(x)+x^3", nativeSinCube},
    {"sqrtabs", "SQRT(ABS(x))", "sqrt(abs(x))", nativeSqrtAbs},
    {"gauss", "EXP(-x^2/2)", "exp(x^2/2)", nativeGauss},
    {"recip", "1/x", "1/x", nativeReciprocal},
    {"sinc", "SIN(x)/x", "sin(x)/x", nativeSinc},
    {"lnsq1", "LN(x^2+1)", "ln(x^2+1)", nativeLnSquare},
    {"tanhcos", "TANH(x)*COS(3*x)", "tanh(x)*cos(3*x)", nativeTanhCos},
    {"rational", "(x-1)*(x+2)*(x-3)/(x+4)", "(x-1)*(x+2)*(x-3)/(x+4)", nativeRational},
    {"lnx", "LN(x)", "ln(x)", nativeLn},
    {"chain", "g(x)", "g(x)", nativeChain},
};

bool isChain(const Case& c) { return std::string(c.id) == "chain"; }

bool compileEngine(const Case& c) {
  if (isChain(c)) {
    if (compileFunction(5, "x*x", kVariableX) != CompileOk) return false;     // f
    if (compileFunction(6, "f(x)+1", kVariableX) != CompileOk) return false;  // g
  }
  return compileFunction(kTarget, c.text, kVariableX) == CompileOk;
}

// A muParser set up for the case; x is bound to `*x`.
bool setUpMuparser(mu::Parser& p, const Case& c, double* x) {
  static mu::Parser f, g;
  try {
    p.DefineVar("x", x);
    if (isChain(c)) {
      f.DefineVar("x", &chainFx);
      f.SetExpr("x*x");
      g.DefineVar("x", &chainGx);
      g.DefineFun("f", callF);
      g.SetExpr("f(x)+1");
      chainF = &f;
      chainG = &g;
      p.DefineFun("g", callG);
    }
    p.SetExpr(c.muparser);
    p.Eval();
  } catch (mu::Parser::exception_type& e) {
    std::fprintf(stderr, "muParser: %s\n", e.GetMsg().c_str());
    return false;
  }
  return true;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(a)); }

// Every form gives the engine's results at every sample (see the top of the file).
bool formsAgree(const Case& c) {
  mu::Parser p;
  double x = 0;
  if (!compileEngine(c) || !setUpMuparser(p, c, &x)) return false;
  const std::vector<double> xs = samples();
  std::vector<double> block(kSamples);
  std::vector<int16_t> blockFaults(kSamples);
  evaluateFunctionBlock(kTarget, xs.data(), kSamples, block.data(), blockFaults.data());
  NativeForm volatile pointer = c.native;
  for (int i = 0; i < kSamples; ++i) {
    const double s = xs[i];
    mathFaultFlag = 0;
    setVariable(kVariableX, s);
    const double engine = evaluateFunction(kTarget);
    const int16_t fault = mathFaultFlag;
    x = s;
    const double mu = p.Eval();
    const double native = c.native(s);
    if (!sameBits(native, engine) || !sameBits(pointer(s), engine) || !sameBits(block[i], engine) ||
        blockFaults[i] != fault || (fault == 0 && !close(engine, mu))) {
      std::fprintf(stderr, "%s at x = %.17g: native %.17g engine %.17g (flag %d) block %.17g (flag %d) muparser %.17g\n",
                   c.id, s, native, engine, fault, block[i], blockFaults[i], mu);
      return false;
    }
  }
  return true;
}

// Time per evaluation, in seconds (shown with its prefix, such as "3.7ns").
void report(benchmark::State& state) {
  state.counters["per_eval"] =
      benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The formula is a template argument, so the compiler inlines it into the loop (and may
// vectorise it): the strongest fair baseline.
template <NativeForm Native>
void benchNative(benchmark::State& state, const Case& c) {
  if (!formsAgree(c)) return state.SkipWithError("the forms disagree");
  const std::vector<double> xs = samples();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) out[i] = Native(xs[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  report(state);
}

void benchNativePointer(benchmark::State& state, const Case& c) {
  if (!formsAgree(c)) return state.SkipWithError("the forms disagree");
  const std::vector<double> xs = samples();
  std::vector<double> out(kSamples);
  NativeForm volatile chosen = c.native;  // keep the call a call
  const NativeForm fn = chosen;
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) out[i] = fn(xs[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  report(state);
}

// As the graph screen runs it for each point (graph/sample.cpp): clear the flag, set x, evaluate
// and read the flag, in one inline call.
void benchEngine(benchmark::State& state, const Case& c) {
  if (!formsAgree(c) || !compileEngine(c)) return state.SkipWithError("the forms disagree");
  const std::vector<double> xs = samples();
  std::vector<double> out(kSamples);
  std::vector<int16_t> faults(kSamples);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) out[i] = evaluateFunctionAt(kTarget, xs[i], &faults[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(faults.data());
    benchmark::ClobberMemory();
  }
  report(state);
}

void benchBlock(benchmark::State& state, const Case& c) {
  if (!formsAgree(c) || !compileEngine(c)) return state.SkipWithError("the forms disagree");
  const std::vector<double> xs = samples();
  std::vector<double> out(kSamples);
  std::vector<int16_t> faults(kSamples);
  for (auto _ : state) {
    evaluateFunctionBlock(kTarget, xs.data(), kSamples, out.data(), faults.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(faults.data());
    benchmark::ClobberMemory();
  }
  report(state);
}

void benchMuparser(benchmark::State& state, const Case& c) {
  if (!formsAgree(c)) return state.SkipWithError("the forms disagree");
  mu::Parser p;
  double x = 0;
  if (!setUpMuparser(p, c, &x)) return state.SkipWithError("muParser refused the text");
  const std::vector<double> xs = samples();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      x = xs[i];
      out[i] = p.Eval();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  report(state);
}

template <NativeForm Native>
void registerCase(const Case& c) {
  const std::string id = c.id;
  benchmark::RegisterBenchmark(("eval/native/" + id).c_str(), benchNative<Native>, c);
  benchmark::RegisterBenchmark(("eval/native_ptr/" + id).c_str(), benchNativePointer, c);
  benchmark::RegisterBenchmark(("eval/engine/" + id).c_str(), benchEngine, c);
  benchmark::RegisterBenchmark(("eval/block/" + id).c_str(), benchBlock, c);
  benchmark::RegisterBenchmark(("eval/muparser/" + id).c_str(), benchMuparser, c);
}

int registerAll() {
  // One line per case, in kCases order: each native form must be a constant to be inlined.
  registerCase<nativeSquare>(kCases[0]);
  registerCase<nativeSinCube>(kCases[1]);
  registerCase<nativeSqrtAbs>(kCases[2]);
  registerCase<nativeGauss>(kCases[3]);
  registerCase<nativeReciprocal>(kCases[4]);
  registerCase<nativeSinc>(kCases[5]);
  registerCase<nativeLnSquare>(kCases[6]);
  registerCase<nativeTanhCos>(kCases[7]);
  registerCase<nativeRational>(kCases[8]);
  registerCase<nativeLn>(kCases[9]);
  registerCase<nativeChain>(kCases[10]);
  static_assert(std::size(kCases) == 11);
  return 0;
}

[[maybe_unused]] const int registered = registerAll();

}  // namespace
