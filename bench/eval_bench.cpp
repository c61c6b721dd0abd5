// Evaluation speed of the expression engine beside the same expressions as native C++ and in
// muParser: eval/<engine>/<id> with engine native, engine or muparser, each over 320 samples of
// [-10, 10]. Before timing, each benchmark checks that its form computes the same values.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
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

// Our LN: the substitutes of the math error table, so that native and muParser agree with it.
double lnWithSubstitutes(double v) { return v > 0 ? std::log(v) : v == 0 ? -DBL_MAX : 0; }

// The native forms: called through a pointer per sample, as the engine is called per sample.
double nativeSquare(double x) { return x * x; }
double nativeSinCube(double x) { return 2 * std::sin(x) + x * x * x; }
double nativeSqrtAbs(double x) { return std::sqrt(std::fabs(x)); }
double nativeGauss(double x) { return std::exp((-x) * (-x) / 2); }  // unary minus binds tighter
double nativeReciprocal(double x) { return 1 / x; }
double nativeSinc(double x) { return std::sin(x) / x; }
double nativeLnSquare(double x) { return std::log(x * x + 1); }
double nativeTanhCos(double x) { return std::tanh(x) * std::cos(3 * x); }
double nativeRational(double x) { return (x - 1) * (x + 2) * (x - 3) / (x + 4); }
double nativeLn(double x) { return lnWithSubstitutes(x); }
double nativeF(double x) { return x * x; }
double nativeG(double x) { return nativeF(x) + 1; }
double nativeChain(double x) { return nativeG(x); }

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

struct Case {
  const char* id;
  const char* text;      // ours
  const char* muparser;  // the same expression in muParser's syntax
  double (*native)(double);
};

const Case kCases[] = {
    {"x2", "x^2", "x^2", nativeSquare},
    {"sincube", "2*SIN(x)+x^3", "2*sin(x)+x^3", nativeSinCube},
    {"sqrtabs", "SQRT(ABS(x))", "sqrt(abs(x))", nativeSqrtAbs},
    {"gauss", "EXP(-x^2/2)", "exp((-x)^2/2)", nativeGauss},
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
    if (compileFunction(5, "x*x", kVariableX) != CompileOk) return false;         // f
    if (compileFunction(6, "f(x)+1", kVariableX) != CompileOk) return false;      // g
  }
  return compileFunction(kTarget, c.text, kVariableX) == CompileOk;
}

double engineAt(double x) {
  mathFaultFlag = 0;
  setVariable(kVariableX, x);
  return evaluateFunction(kTarget);
}

// A muParser set up for the case; x is bound to `*x`.
bool setUpMuparser(mu::Parser& p, const Case& c, double* x) {
  static mu::Parser f, g;
  try {
    p.DefineVar("x", x);
    p.DefineFun("ln", lnWithSubstitutes);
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

bool agrees(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(a)); }

// All three forms give the same values at every sample.
bool formsAgree(const Case& c) {
  mu::Parser p;
  double x = 0;
  if (!compileEngine(c) || !setUpMuparser(p, c, &x)) return false;
  for (double s : samples()) {
    x = s;
    const double native = c.native(s);
    const double engine = engineAt(s);
    const double mu = p.Eval();
    if (!agrees(native, engine) || !agrees(native, mu)) {
      std::fprintf(stderr, "%s at x = %.17g: native %.17g engine %.17g muparser %.17g\n", c.id, s, native, engine, mu);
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

void benchNative(benchmark::State& state, const Case& c) {
  if (!formsAgree(c)) return state.SkipWithError("the forms disagree");
  const std::vector<double> xs = samples();
  double (*volatile chosen)(double) = c.native;  // keep the call a call
  double (*const fn)(double) = chosen;
  for (auto _ : state) {
    double sum = 0;
    for (double x : xs) sum += fn(x);
    benchmark::DoNotOptimize(sum);
  }
  report(state);
}

void benchEngine(benchmark::State& state, const Case& c) {
  if (!formsAgree(c) || !compileEngine(c)) return state.SkipWithError("the forms disagree");
  const std::vector<double> xs = samples();
  for (auto _ : state) {
    double sum = 0;
    int faults = 0;
    for (double x : xs) {
      mathFaultFlag = 0;
      setVariable(kVariableX, x);
      sum += evaluateFunction(kTarget);
      faults += mathFaultFlag;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(faults);
  }
  report(state);
}

void benchMuparser(benchmark::State& state, const Case& c) {
  if (!formsAgree(c)) return state.SkipWithError("the forms disagree");
  mu::Parser p;
  double x = 0;
  if (!setUpMuparser(p, c, &x)) return state.SkipWithError("muParser refused the text");
  const std::vector<double> xs = samples();
  for (auto _ : state) {
    double sum = 0;
    for (double s : xs) {
      x = s;
      sum += p.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  report(state);
}

int registerAll() {
  for (const Case& c : kCases) {
    const std::string id = c.id;
    benchmark::RegisterBenchmark(("eval/native/" + id).c_str(), benchNative, c);
    benchmark::RegisterBenchmark(("eval/engine/" + id).c_str(), benchEngine, c);
    benchmark::RegisterBenchmark(("eval/muparser/" + id).c_str(), benchMuparser, c);
  }
  return 0;
}

[[maybe_unused]] const int registered = registerAll();

}  // namespace
