// Points of interest: the sample walk, the brackets it finds and their refinement. Every walk is
// bounded by the window's samples, every refinement by the bits of a double, so a search ends in
// bounded time whatever the functions are.
#include "graph/points_of_interest.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "expr/derivative.h"
#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/sample.h"

namespace {

// The values on both sides of a zero must have fallen to this share of the bracket's sample
// values: a pole or a jump keeps them large, a smooth zero leaves ulps.
constexpr double kVanishingShare = 1e-6;
// An extreme's neighbours, this share of the bracket away, may differ from it by at most this
// share of the samples' rise and fall: a jump differs by about all of it.
constexpr double kNeighbourDistance = 1e-7;
constexpr double kJumpShare = 1e-3;
constexpr int kRefineSteps = 200;  // a bisection over the bits of a double needs at most 64 + 2

// One search's evaluations share the graph screen's allowance of calls, as a picture does.
class CallAllowance {
 public:
  CallAllowance() { setCallAllowance(kGraphCallAllowance); }
  ~CallAllowance() { setCallAllowance(-1); }
  CallAllowance(const CallAllowance&) = delete;
  CallAllowance& operator=(const CallAllowance&) = delete;
};

struct Probe {
  double value = 0;
  bool fault = false;
};

Probe probe(int function, double x) {
  const SampleValue s = evaluateSample(function, x);
  return {s.value, s.mathFault};
}

bool insideOwnRange(int function, int main_function, double x) {
  if (function == main_function) return true;
  const FunctionDef& f = functionTable.functions[function];
  return x > f.xFrom && x < f.xTo;  // where the function's own curve has points
}

// A point the cursor could stand on: X in the window (and the function's own range), no math
// error, the value in the Y window as mapY takes it.
bool standable(const PointSearch& s, int function, double x, const Probe& p) {
  const PointWindow& w = s.window;
  if (!(x >= w.xMin && x <= w.xMax) || !insideOwnRange(function, s.mainFunction, x)) return false;
  return !p.fault && !(p.value > w.yMax) && p.value >= w.yMin;
}

bool beyond(const PointSearch& s, double x) {
  if (x == s.fromX) return s.includeFromX;
  return s.direction > 0 ? x > s.fromX : x < s.fromX;
}

// The samples from one step behind fromSample (as the opposite arrow gives it), then fromSample,
// then on by the step as the arrows add it, while inside the window.
class SampleWalk {
 public:
  explicit SampleWalk(const PointSearch& s)
      : delta_(s.direction > 0 ? s.window.step : -s.window.step),
        xMin_(s.window.xMin),
        xMax_(s.window.xMax),
        left_(static_cast<long>(s.window.computations) + 4) {
    const double back = s.fromSample + -delta_;
    x_ = inside(back) ? back : s.fromSample;
  }
  // The next sample, false at the end of the window.
  bool next(double* x) {
    if (left_-- <= 0 || !inside(x_) || done_) return false;
    *x = x_;
    const double after = x_ + delta_;
    done_ = after == x_;  // the step is lost in X's precision
    x_ = after;
    return true;
  }

 private:
  bool inside(double x) const { return x >= xMin_ && x <= xMax_; }
  double delta_;
  double xMin_;
  double xMax_;
  long left_;
  double x_ = 0;
  bool done_ = false;
};

// The bits of a double and back (the page's library has no std::bit_cast yet).
uint64_t bitsOf(double v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
double doubleOf(uint64_t b) {
  double v = 0;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Halfway between two doubles by their bits: the bisection of a bracket ends after at most 64
// halvings with two neighbouring doubles. Across 0 the middle is 0.
double middle(double a, double b) {
  if ((a < 0 && b > 0) || (a > 0 && b < 0)) return 0.0;
  const double lo = std::fmin(std::fabs(a), std::fabs(b));
  const double hi = std::fmax(std::fabs(a), std::fabs(b));
  const uint64_t l = bitsOf(lo);
  const uint64_t h = bitsOf(hi);
  const double m = doubleOf(l + (h - l) / 2);
  return a < 0 || b < 0 ? -m : m;
}

bool sameSign(double a, double b) { return (a < 0) == (b < 0); }

double nearerOf(double target, double a, double b) { return std::fabs(target - a) <= std::fabs(b - target) ? a : b; }

// A sign change of `at` (a Probe for x) between lo and hi, whose values are flo and fhi, narrowed
// to neighbouring doubles by bisection. `exact`: a 0 met on the way, at lo; false for a math error
// inside.
struct Narrowed {
  double lo, flo, hi, fhi;
  bool exact;
};
template <class At>
bool narrowSignChange(At at, double lo, double flo, double hi, double fhi, Narrowed* out) {
  for (int i = 0; i < kRefineSteps; ++i) {
    const double m = middle(lo, hi);
    if (m == lo || m == hi) break;
    const Probe p = at(m);
    if (p.fault) return false;
    if (p.value == 0) {
      *out = {m, 0, m, 0, true};
      return true;
    }
    if (sameSign(p.value, flo)) {
      lo = m;
      flo = p.value;
    } else {
      hi = m;
      fhi = p.value;
    }
  }
  *out = {lo, flo, hi, fhi, false};
  return true;
}

// The sign change of `eval` between a and b (values fa and fb of opposite signs, neither 0),
// narrowed to neighbouring doubles: the one with the smaller value, or an exact 0 met on the way.
// False when a math error lies inside or the values do not fall towards 0 on both sides.
template <class Eval>
bool refineZero(Eval eval, double a, double fa, double b, double fb, double* root) {
  Narrowed n{};
  if (!narrowSignChange(eval, a, fa, b, fb, &n)) return false;
  if (n.exact) {
    *root = n.lo;
    return true;
  }
  const double scale = std::fmax(std::fabs(fa), std::fabs(fb));
  if (!(std::fmax(std::fabs(n.flo), std::fabs(n.fhi)) <= kVanishingShare * scale)) return false;
  // Of two values alike the one further from 0, so that the point does not depend on the side the
  // walk came from (and mirrored functions give mirrored points).
  const bool take_lo = std::fabs(n.flo) != std::fabs(n.fhi) ? std::fabs(n.flo) < std::fabs(n.fhi)
                                                             : std::fabs(n.lo) > std::fabs(n.hi);
  *root = take_lo ? n.lo : n.hi;
  return true;
}

double distance(const PointSearch& s, double x) { return s.direction > 0 ? x - s.fromX : s.fromX - x; }

// Golden-section search for the highest (or lowest) value of `eval` between lo and hi.
template <class Eval>
double goldenSection(Eval eval, double lo, double hi, bool maximum) {
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  const auto better = [&](const Probe& a, const Probe& b) {
    if (a.fault != b.fault) return !a.fault;
    return maximum ? a.value > b.value : a.value < b.value;
  };
  double c = hi - ratio * (hi - lo), d = lo + ratio * (hi - lo);
  Probe fc = eval(c), fd = eval(d);
  for (int i = 0; i < kRefineSteps && c < d; ++i) {
    if (better(fc, fd)) {
      hi = d;
      d = c;
      fd = fc;
      c = hi - ratio * (hi - lo);
      fc = eval(c);
    } else {
      lo = c;
      c = d;
      fc = fd;
      d = lo + ratio * (hi - lo);
      fd = eval(d);
    }
  }
  return better(fc, fd) ? c : d;
}

// Where the slope changes sign between lo and hi (rising then falling for a maximum), narrowed to
// neighbouring doubles. False when the slope cannot be used there.
template <class Eval, class Slope>
bool refineSlope(Eval eval, Slope slope, double lo, double hi, bool maximum, double* at) {
  const SlopeValue a = slope(lo);
  const SlopeValue b = slope(hi);
  const double rising = maximum ? 1 : -1;
  if (a.fault || b.fault || !(a.slope * rising > 0) || !(b.slope * rising < 0)) return false;
  const auto slope_at = [&](double x) {
    const SlopeValue v = slope(x);
    return Probe{v.slope, v.fault};
  };
  Narrowed n{};
  if (!narrowSignChange(slope_at, lo, a.slope, hi, b.slope, &n)) return false;
  if (n.exact) {
    *at = n.lo;
    return true;
  }
  const double l = n.lo, h = n.hi;
  const Probe pl = eval(l), ph = eval(h);
  if (pl.fault || ph.fault) return false;
  // The better value; of two alike (at a flat top they usually are) the smaller slope, then the
  // one further from 0, so that the side the walk came from does not matter.
  if (pl.value != ph.value) {
    *at = (maximum ? pl.value > ph.value : pl.value < ph.value) ? l : h;
  } else {
    const double sl = std::fabs(slope(l).slope), sh = std::fabs(slope(h).slope);
    *at = sl != sh ? (sl < sh ? l : h) : (std::fabs(l) > std::fabs(h) ? l : h);
  }
  return true;
}

// The extreme inside the bracket [a, b] of the walk, whose samples rise to `peak` (or fall) from
// `before` and fall (or rise) to `after`. False for a jump.
template <class Eval, class Slope>
bool refineExtreme(Eval eval, Slope slope, double a, double b, double peak_x, double peak, double before,
                   double after, bool maximum, double* at, double* value) {
  const double lo = std::fmin(a, b), hi = std::fmax(a, b);
  double x = 0;
  if (!refineSlope(eval, slope, lo, hi, maximum, &x)) x = goldenSection(eval, lo, hi, maximum);
  Probe p = eval(x);
  // Never worse than the best sample: with a usable slope the refined point is the better one.
  if (p.fault || (maximum ? p.value < peak : p.value > peak)) {
    x = peak_x;
    p = eval(x);
    if (p.fault) return false;
  }
  const double rise_and_fall = std::fabs(peak - before) + std::fabs(peak - after);
  const double h = (hi - lo) * kNeighbourDistance;
  for (const double n : {x - h, x + h}) {
    if (n <= lo || n >= hi) continue;
    const Probe q = eval(n);
    if (q.fault || !(std::fabs(q.value - p.value) <= kJumpShare * rise_and_fall)) return false;
  }
  *at = x;
  *value = p.value;
  return true;
}

// Runs of equal samples along a walk, and the peaks and valleys they make: a run above (or below)
// the values on both sides of it. A math error ends what came before.
class PeakTracker {
 public:
  struct Peak {
    double beforeX, before, firstX, lastX, value, afterX, after;
    bool maximum;
  };
  // Takes the next sample; true with `peak` when the run that this sample ends is a peak.
  bool take(double x, const Probe& p, Peak* peak) {
    if (p.fault) {
      have_before_ = have_run_ = false;
      return false;
    }
    if (have_run_ && p.value == run_) {
      run_last_ = x;
      return false;
    }
    bool is_peak = false;
    if (have_run_ && have_before_ && ((run_ > before_ && run_ > p.value) || (run_ < before_ && run_ < p.value))) {
      *peak = Peak{before_x_, before_, run_first_, run_last_, run_, x, p.value, run_ > before_};
      is_peak = true;
    }
    if (have_run_) {
      have_before_ = true;
      before_x_ = run_last_;
      before_ = run_;
    }
    have_run_ = true;
    run_first_ = run_last_ = x;
    run_ = p.value;
    return is_peak;
  }

 private:
  bool have_before_ = false, have_run_ = false;
  double before_x_ = 0, before_ = 0, run_first_ = 0, run_last_ = 0, run_ = 0;
};

double nearestOfPeak(double at, const PeakTracker::Peak& k) {
  return nearerOf(at, nearerOf(at, k.beforeX, k.firstX), nearerOf(at, k.lastX, k.afterX));
}

// The next zero of `eval` (whose slope `slope` gives) along the walk that `accept` takes. Besides
// the samples that are 0 and the sign changes, a valley towards the axis (samples of one sign
// nearing 0 and going away again) is looked into: an extreme there that reaches 0 exactly is a
// zero where the curve touches the axis, and one that crosses it hides two zeros between samples.
// The walk gives up past `give_up` from fromX, where a point found already is nearer.
template <class Eval, class Slope, class Accept>
FoundPoint nextZero(const PointSearch& s, Eval eval, Slope slope, Accept accept, double give_up = INFINITY) {
  FoundPoint found;
  const auto take = [&](double root, double nearest) {
    if (!beyond(s, root) || !accept(root, &found)) return false;
    found.found = true;
    found.x = root;
    found.nearestSample = nearest;
    return true;
  };
  SampleWalk walk(s);
  PeakTracker peaks;
  bool have = false;
  double px = 0, pv = 0;
  for (double x = 0; walk.next(&x);) {
    if (distance(s, x) > give_up + 2 * s.window.step) break;
    const Probe p = eval(x);
    PeakTracker::Peak k{};
    if (peaks.take(x, p, &k) && k.value != 0 && sameSign(k.value, k.before) && sameSign(k.value, k.after) &&
        (k.value > 0) != k.maximum) {
      double at = 0, value = 0;
      if (refineExtreme(eval, slope, k.beforeX, k.afterX, k.firstX, k.value, k.before, k.after, k.maximum, &at,
                        &value)) {
        double root = 0;
        if (value == 0) {
          if (take(at, nearestOfPeak(at, k))) return found;
        } else if (!sameSign(value, k.value)) {
          // Two zeros, in the walk's order: between the sample before and the extreme, and after.
          if (refineZero(eval, k.beforeX, k.before, at, value, &root) && take(root, nearestOfPeak(root, k)))
            return found;
          if (refineZero(eval, at, value, k.afterX, k.after, &root) && take(root, nearestOfPeak(root, k)))
            return found;
        }
      }
    }
    if (p.fault) {
      have = false;
      continue;
    }
    double root = 0;
    if (p.value == 0) {
      // A run of zero samples is one zero, at its first sample.
      if (!(have && pv == 0) && take(x, x)) return found;
    } else if (have && pv != 0 && !sameSign(pv, p.value) && refineZero(eval, px, pv, x, p.value, &root)) {
      if (take(root, nearerOf(root, px, x))) return found;
    }
    have = true;
    px = x;
    pv = p.value;
  }
  return FoundPoint{};
}


template <class Find>
std::vector<FoundPoint> listAll(int function, int main_function, const PointWindow& window, Find find) {
  std::vector<FoundPoint> all;
  PointSearch s;
  s.function = function;
  s.mainFunction = main_function;
  s.window = window;
  s.fromSample = window.xMin;
  s.fromX = window.xMin;
  s.includeFromX = true;
  s.direction = 1;
  for (long i = 0; i <= static_cast<long>(window.computations) + 3; ++i) {
    const FoundPoint p = find(s);
    if (!p.found) break;
    all.push_back(p);
    s.fromSample = p.nearestSample;
    s.fromX = p.x;
    s.includeFromX = false;
  }
  return all;
}

bool searchable(const PointSearch& s) {
  const PointWindow& w = s.window;
  return s.function >= 0 && s.function < kFunctionCount && s.mainFunction >= 0 && s.mainFunction < kFunctionCount &&
         w.xMin < w.xMax && w.step > 0 && std::isfinite(w.step) && w.computations > 0;
}

}  // namespace

FoundPoint findNextZero(const PointSearch& s) {
  if (!searchable(s)) return FoundPoint{};
  CallAllowance allowance;
  const auto eval = [&](double x) { return probe(s.function, x); };
  const auto slope = [&](double x) { return evaluateSlope(s.function, x); };
  return nextZero(s, eval, slope, [&](double x, FoundPoint* found) {
    const Probe p = probe(s.function, x);
    if (!standable(s, s.function, x, p)) return false;
    found->kind = PointKind::Zero;
    found->y = p.value;
    return true;
  });
}

FoundPoint findNextExtreme(const PointSearch& s) {
  if (!searchable(s)) return FoundPoint{};
  CallAllowance allowance;
  const auto eval = [&](double x) { return probe(s.function, x); };
  const auto slope = [&](double x) { return evaluateSlope(s.function, x); };
  SampleWalk walk(s);
  PeakTracker peaks;
  for (double x = 0; walk.next(&x);) {
    PeakTracker::Peak k{};
    if (!peaks.take(x, eval(x), &k)) continue;
    double at = 0, value = 0;
    if (refineExtreme(eval, slope, k.beforeX, k.afterX, k.firstX, k.value, k.before, k.after, k.maximum, &at, &value) &&
        beyond(s, at) && standable(s, s.function, at, Probe{value, false})) {
      FoundPoint found;
      found.found = true;
      found.kind = k.maximum ? PointKind::Maximum : PointKind::Minimum;
      found.x = at;
      found.y = value;
      found.nearestSample = nearestOfPeak(at, k);
      return found;
    }
  }
  return FoundPoint{};
}

FoundPoint findNextIntersection(const PointSearch& s, const std::vector<int>& others) {
  FoundPoint best;
  if (!searchable(s)) return best;
  CallAllowance allowance;
  for (const int g : others) {
    if (g == s.function || g < 0 || g >= kFunctionCount) continue;
    const auto difference = [&](double x) {
      const Probe f = probe(s.function, x);
      if (f.fault || !insideOwnRange(g, s.mainFunction, x)) return Probe{0, true};
      const Probe o = probe(g, x);
      if (o.fault) return Probe{0, true};
      return Probe{f.value - o.value, false};
    };
    const auto slope = [&](double x) {
      const SlopeValue f = evaluateSlope(s.function, x), o = evaluateSlope(g, x);
      return SlopeValue{f.value - o.value, f.slope - o.slope, f.fault || o.fault};
    };
    const FoundPoint p = nextZero(s, difference, slope, [&](double x, FoundPoint* found) {
      const Probe f = probe(s.function, x);
      if (!standable(s, s.function, x, f) || !insideOwnRange(g, s.mainFunction, x) || probe(g, x).fault) return false;
      found->kind = PointKind::Intersection;
      found->y = f.value;
      found->other = g;
      return true;
    }, best.found ? distance(s, best.x) : INFINITY);
    if (p.found && (!best.found || distance(s, p.x) < distance(s, best.x))) best = p;
  }
  return best;
}

std::vector<FoundPoint> listZeros(int function, int main_function, const PointWindow& window) {
  return listAll(function, main_function, window, [](const PointSearch& s) { return findNextZero(s); });
}

std::vector<FoundPoint> listExtremes(int function, int main_function, const PointWindow& window) {
  return listAll(function, main_function, window, [](const PointSearch& s) { return findNextExtreme(s); });
}

std::vector<FoundPoint> listIntersections(int function, int main_function, const PointWindow& window,
                                          const std::vector<int>& others) {
  return listAll(function, main_function, window,
                 [&](const PointSearch& s) { return findNextIntersection(s, others); });
}

PointWindow mainFunctionWindow(bool* valid) {
  const FunctionDef& main = functionTable.functions[mainFunctionIndex()];
  PointWindow w;
  w.xMin = main.xFrom;
  w.xMax = main.xTo;
  w.yMin = main.yFrom;
  w.yMax = main.yTo;
  w.computations = main.computations;
  w.step = main.computations > 0 ? (main.xTo - main.xFrom) / main.computations : 0;
  *valid = std::isfinite(w.xMin) && std::isfinite(w.xMax) && w.xMin < w.xMax && w.computations > 0 && w.step > 0 &&
           std::isfinite(w.step) && w.xMin + w.step != w.xMin;
  return w;
}
