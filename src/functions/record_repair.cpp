// Field-by-field checks of records read from files.
#include "functions/record_repair.h"

#include <cmath>
#include <cstring>

namespace {

// Each helper replaces a bad value and counts it.
struct Repair {
  int changed = 0;
  void real(double& v, double fallback) {
    if (!std::isfinite(v)) {
      v = fallback;
      ++changed;
    }
  }
  void range(int16_t& v, int lowest, int highest, int16_t fallback) {
    if (v < lowest || v > highest) {
      v = fallback;
      ++changed;
    }
  }
};

constexpr int kMaxDecimals = 99;
constexpr int kMaxColour = 15;

}  // namespace

int repairFunctionDef(FunctionDef& f, const StandardSetup& d) {
  Repair r;
  if (std::memchr(f.text, '\0', kFunctionTextBytes) == nullptr) {
    f.text[kFunctionTextBytes - 1] = '\0';
    ++r.changed;
  }
  bool control = false;
  for (char* c = f.text; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) < 0x20) {
      *c = '?';
      control = true;
    }
  }
  r.changed += control ? 1 : 0;
  r.real(f.xFrom, d.xFrom);
  r.real(f.xTo, d.xTo);
  r.real(f.xStep, d.xStep);
  r.real(f.yFrom, d.yFrom);
  r.real(f.yTo, d.yTo);
  r.real(f.yStep, d.yStep);
  r.range(f.unitDecimals, 0, kMaxDecimals, d.unitDecimals);
  r.range(f.computations, 1, INT16_MAX, d.computations);
  r.range(f.colour, 0, kMaxColour, d.colour);
  return r.changed;
}

int repairStandardSetup(StandardSetup& s) {
  StandardSetup b;
  applyBuiltInSetupTo(b);
  Repair r;
  r.real(s.xFrom, b.xFrom);
  r.real(s.xTo, b.xTo);
  r.real(s.xStep, b.xStep);
  r.real(s.yFrom, b.yFrom);
  r.real(s.yTo, b.yTo);
  r.real(s.yStep, b.yStep);
  r.range(s.unitDecimals, 0, kMaxDecimals, b.unitDecimals);
  r.range(s.computations, 1, INT16_MAX, b.computations);
  r.range(s.colour, 0, kMaxColour, b.colour);
  r.range(s.mainFunction, 0, kFunctionCount - 1, b.mainFunction);
  r.range(s.backgroundColour, 0, kMaxColour, b.backgroundColour);
  r.range(s.frameColour, 0, kMaxColour, b.frameColour);
  r.range(s.cursorColour, 0, kMaxColour, b.cursorColour);
  r.range(s.axesColour, 0, kMaxColour, b.axesColour);
  return r.changed;
}

int16_t repairMainFunction(int16_t from_file, int16_t current) {
  return from_file >= 0 && from_file < kFunctionCount ? from_file : current;
}
