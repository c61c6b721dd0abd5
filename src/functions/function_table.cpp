// The function table and standard set-up instances, their resets and built-in defaults, and the
// conversion of both records to and from their little-endian file images.
#include "functions/function_table.h"

#include <cstring>

FunctionTable functionTable;
StandardSetup standardSetup;

void resetFunction(int index) {
  if (index < 0 || index >= kFunctionCount) return;
  FunctionDef& f = functionTable.functions[index];
  const StandardSetup& s = standardSetup;
  f.text[0] = '\0';
  f.xFrom = s.xFrom;
  f.xTo = s.xTo;
  f.xStep = s.xStep;
  f.yFrom = s.yFrom;
  f.yTo = s.yTo;
  f.yStep = s.yStep;
  f.showAxes = s.showAxes;
  f.showUnitMarks = s.showUnitMarks;
  f.showUnitNumbers = s.showUnitNumbers;
  f.unitDecimals = s.unitDecimals;
  f.computations = s.computations;
  f.colour = s.colour;
  f.showInverse = s.showInverse;
  functionTable.shown[index] = 0;
}

int mainFunctionIndex() {
  const int m = standardSetup.mainFunction;
  return m >= 0 && m < kFunctionCount ? m : 0;
}

void resetAllFunctions() {
  for (int i = 0; i < kFunctionCount; ++i) resetFunction(i);
}

void applyBuiltInSetup() { applyBuiltInSetupTo(standardSetup); }

void applyBuiltInSetupTo(StandardSetup& s) {
  s.xFrom = -10.0;
  s.xTo = 10.0;
  s.xStep = 1.0;
  s.yFrom = -7.75;
  s.yTo = 7.75;
  s.yStep = 1.0;
  s.showAxes = 1;
  s.showUnitMarks = 1;
  s.showUnitNumbers = 1;
  s.unitDecimals = 1;
  s.computations = 320;
  s.colour = 14;  // gul
  s.mainFunction = 5;  // f
  s.backgroundColour = 0;  // svart
  s.frameColour = 1;  // blå
  s.cursorColour = 15;  // hvit
  s.axesColour = 4;  // rød
  s.showInverse = 0;
}

// The images: text, six doubles, seven (or twelve) int16 values, reserved; no gaps.
static_assert(kFunctionTextBytes + 6 * 8 + 7 * 2 + kReservedBytes == kFunctionDefImageSize);
static_assert(2 * 2 + 6 * 8 + 12 * 2 + kReservedBytes == kStandardSetupImageSize);

namespace {

// Writes fields one after another into an image, little-endian.
struct ImageWriter {
  uint8_t* out;
  void bytes(const void* from, std::size_t n) {
    std::memcpy(out, from, n);
    out += n;
  }
  void i16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    *out++ = static_cast<uint8_t>(u & 0xFF);
    *out++ = static_cast<uint8_t>(u >> 8);
  }
  void f64(double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) *out++ = static_cast<uint8_t>(u >> (8 * i));
  }
};

struct ImageReader {
  const uint8_t* in;
  void bytes(void* to, std::size_t n) {
    std::memcpy(to, in, n);
    in += n;
  }
  int16_t i16() {
    const auto u = static_cast<uint16_t>(in[0] | (in[1] << 8));
    in += 2;
    return static_cast<int16_t>(u);
  }
  double f64() {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(in[i]) << (8 * i);
    in += 8;
    double v = 0;
    std::memcpy(&v, &u, sizeof v);
    return v;
  }
};

}  // namespace

void functionDefToBytes(const FunctionDef& f, std::span<uint8_t, kFunctionDefImageSize> image) {
  ImageWriter w{image.data()};
  w.bytes(f.text, kFunctionTextBytes);
  for (double v : {f.xFrom, f.xTo, f.xStep, f.yFrom, f.yTo, f.yStep}) w.f64(v);
  for (int16_t v : {f.showAxes, f.showUnitMarks, f.showUnitNumbers, f.unitDecimals, f.computations, f.colour,
                    f.showInverse})
    w.i16(v);
  w.bytes(f.reserved, kReservedBytes);
}

void functionDefFromBytes(std::span<const uint8_t, kFunctionDefImageSize> image, FunctionDef& f) {
  ImageReader r{image.data()};
  r.bytes(f.text, kFunctionTextBytes);
  f.text[kFunctionTextBytes] = '\0';
  for (double* v : {&f.xFrom, &f.xTo, &f.xStep, &f.yFrom, &f.yTo, &f.yStep}) *v = r.f64();
  for (int16_t* v : {&f.showAxes, &f.showUnitMarks, &f.showUnitNumbers, &f.unitDecimals, &f.computations, &f.colour,
                     &f.showInverse})
    *v = r.i16();
  r.bytes(f.reserved, kReservedBytes);
}

void standardSetupToBytes(const StandardSetup& s, std::span<uint8_t, kStandardSetupImageSize> image) {
  ImageWriter w{image.data()};
  w.i16(s.graphDriver);
  w.i16(s.graphMode);
  for (double v : {s.xFrom, s.xTo, s.xStep, s.yFrom, s.yTo, s.yStep}) w.f64(v);
  for (int16_t v : {s.showAxes, s.showUnitMarks, s.showUnitNumbers, s.unitDecimals, s.computations, s.colour,
                    s.mainFunction, s.backgroundColour, s.frameColour, s.cursorColour, s.axesColour, s.showInverse})
    w.i16(v);
  w.bytes(s.reserved, kReservedBytes);
}

void standardSetupFromBytes(std::span<const uint8_t, kStandardSetupImageSize> image, StandardSetup& s) {
  ImageReader r{image.data()};
  s.graphDriver = r.i16();
  s.graphMode = r.i16();
  for (double* v : {&s.xFrom, &s.xTo, &s.xStep, &s.yFrom, &s.yTo, &s.yStep}) *v = r.f64();
  for (int16_t* v : {&s.showAxes, &s.showUnitMarks, &s.showUnitNumbers, &s.unitDecimals, &s.computations, &s.colour,
                     &s.mainFunction, &s.backgroundColour, &s.frameColour, &s.cursorColour, &s.axesColour,
                     &s.showInverse})
    *v = r.i16();
  r.bytes(s.reserved, kReservedBytes);
}
