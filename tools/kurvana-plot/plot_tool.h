// kurvana-plot: a function set (and optionally a set-up) from file bytes onto a freshly powered-on
// virtual PC with the headless host, the graph screen drawn by the program's own code, and the
// picture as PNG pixels, the computed samples or the points of interest as a table. Draws
// nothing itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "graph/curves.h"
#include "platform/graphics/graphics_record.h"
#include "platform/machine.h"
#include "tools/kurvana-plot/plot_vector.h"

class HeadlessHost;

using Bytes = std::vector<uint8_t>;

// The letter a to z of function 0 to 25, as messages and the table name it.
inline char functionLetter(int function) { return static_cast<char>('a' + function); }

// What to plot: the function file's bytes, the option file's when one is given, where they came
// from (for messages) and the PC's adapter.
struct PlotInput {
  Bytes functions;
  std::string functions_name;
  std::optional<Bytes> setup;
  std::string setup_name;
  Adapter adapter = Adapter::Vga;
};

// Powers the PC on (a HeadlessHost must be installed) and loads the set as the program does at
// start-up and in its load dialog: the set-up from the option file (or the built-in one) with the
// detected driver and mode, every function reset, the function file read and all 26 compiled.
// Unlike the program, which takes a short or damaged file silently as an empty set, every fault
// is refused: a file shorter than its format, another signature, a value no dialog can produce,
// a text that does not compile. Returns "" or the message.
std::string loadPlotSet(const PlotInput& input);

// The graph screen of the loaded set as the program shows it: with `cursor`, "GRAF" run to the
// point where the coordinate cursor first waits for a key (cross and readout drawn), else the
// picture before the cursor starts. `samples`, when not null, receives every computed point of
// the curves and inverses in drawing order; `calls`, when not null, the graphics library's drawing
// calls that made the picture (graphics_record.h). Returns a copy of the framebuffer.
// `exact`, when not null, receives what the vector figure needs besides the calls (plot_vector.h).
GraphicsScreen drawPlot(HeadlessHost& host, bool cursor, std::vector<CurveSample>* samples,
                        std::vector<DrawCall>* calls = nullptr, ExactGeometry* exact = nullptr);

// The picture with each pixel repeated `scale` times across and down; with `monitor`, rows are
// repeated (nearest row) so that the picture has the 4:3 shape of the monitor, as 640x350,
// 640x200 and 720x348 are shown on it. Palette indices and the rgb table are kept.
GraphicsScreen scalePicture(const GraphicsScreen& screen, int scale, bool monitor);

// A number as the tables give it: "%.17g" (the very double back when read), nan, inf or -inf.
std::string tableNumber(double v);

// The samples as a table: a header line, then one line per sample with `separator` between the
// columns letter, graph (curve or inverse), x_or_t, value ("%.17g"), math_error (0 or 1), point
// (drawn, joined, clamped or skipped).
std::string sampleTable(const std::vector<CurveSample>& samples, char separator);

// The whole command: arguments after the program name, the set read from `in` when no file (or
// "-") is named, the tables and notes into `out`, messages into `err`. Returns the exit status:
// 0 done, 1 a missing, short or damaged file or a PNG that cannot be written, 2 a bad option.
int plotToolMain(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err);
