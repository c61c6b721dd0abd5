// kurvana-plot: the command line, the picture's scaling and the table of samples; the set's
// loading and the graph screen are in plot_set.cpp, the table of points in plot_points.cpp.
#include "tools/kurvana-plot/plot_tool.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "host/headless/headless_host.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/png_io.h"
#include "tools/kurvana-plot/plot_points.h"
#include "tools/kurvana-plot/plot_vector.h"
#include "tools/tool_support.h"

namespace {

constexpr int kMaxScale = 16;

const char* const kUsage =
    "Usage: kurvana-plot [SET.FNK | -] [--setup KURVANA.CNF] [--adapter NAME] [-o OUT.png|.svg|.pdf]\n"
    "                    [--scale N] [--monitor] [--no-cursor] [--theme screen|paper]\n"
    "                    [--paper a4|letter] [--table | --points] [--format csv|tsv]\n"
    "\n"
    "Draws the graph screen of a KURVANA function file exactly as the program shows it after\n"
    "\"GRAF\" (legend, bottom lines, axes, marks, numbers, curves, inverses, notice and the\n"
    "coordinate cursor at its start with the X/Y readout), in the adapter's graphics mode and\n"
    "colours, and writes it as an indexed PNG, the exact picture. With -o OUT.svg or -o OUT.pdf\n"
    "it is a vector figure for a document instead: the curves are smooth paths through the\n"
    "exact computed points, axes and marks stand where the window's values put them (not cut\n"
    "to pixels), and every text is real text (DejaVu Sans Mono, stretched to the screen's\n"
    "character cells) that can be searched and copied. Without SET.FNK, or with -, the\n"
    "function file is read from standard input.\n"
    "\n"
    "  --setup FILE     the option file (KURVANA.CNF) whose standard set-up and graph colours to\n"
    "                   use; without it, the built-in set-up (the current directory's\n"
    "                   KURVANA.CNF is not read)\n"
    "  --adapter NAME   vga (default), ega, ega64, egamono, mcga, cga, herc\n"
    "  -o FILE          the picture to write, by its extension: .png, .svg or .pdf; by\n"
    "                   default the function file's name with .png, in the current directory\n"
    "  --scale N        each screen pixel as N x N PNG pixels (1 to 16; 1 by default); for\n"
    "                   SVG and PDF the page's size: N SVG pixels or N PDF points per pixel\n"
    "  --monitor        the 4:3 shape of the monitor: rows repeated so that 640x350 (EGA),\n"
    "                   640x200 (CGA) and 720x348 (Hercules) look as on the screen; without it\n"
    "                   one PNG pixel per screen pixel\n"
    "  --no-cursor      the picture before the coordinate cursor starts\n"
    "  --theme T        SVG and PDF: screen (default, the adapter's colours) or paper (white\n"
    "                   paper; texts, frame and axes dark; each curve in its hue, dark enough\n"
    "                   for white paper, whatever colours the option file holds)\n"
    "  --paper P        SVG and PDF: the figure centred on an A4 or Letter sheet, as large as\n"
    "                   half-inch margins allow (instead of --scale); without it the page is\n"
    "                   the figure\n"
    "  --table          print every computed point of the curves and inverses, in the order\n"
    "                   the graph screen computes them, on standard output: letter, graph\n"
    "                   (curve or inverse), x_or_t, value (%.17g), math_error (0 or 1), point\n"
    "                   (drawn: a new piece starts there; joined: a line to it from the point\n"
    "                   before; clamped: outside the window, placed at its edge, pen lifted;\n"
    "                   skipped: a math error). No picture is written unless -o is given.\n"
    "  --points         print the points of interest of every function on the graph (shown,\n"
    "                   or the main function) inside the main function's window, as the graph\n"
    "                   screen's N, E and S keys find them, on standard output: letter, kind\n"
    "                   (zero, maximum, minimum or intersection), x and y (%.17g), other (the\n"
    "                   other function's letter for an intersection); by letter, then x. No\n"
    "                   picture is written unless -o is given.\n"
    "  --format F       csv (default) or tsv for --table or --points\n"
    "  --help           shows this text\n"
    "\n"
    "A missing file, one shorter than its format (3508 bytes for a function file, 116 for an\n"
    "option file), one without its signature, or one holding values no dialog can produce or a\n"
    "text that does not compile is refused with a message and exit status 1. The program itself\n"
    "loads such a file silently as an empty or mended set, which is right for a dialog where the\n"
    "user sees the result; a batch tool would only hide the fault in a picture.\n"
    "\n"
    "Exit status: 0 done, 1 a file that cannot be read or is refused, or a picture or table\n"
    "that cannot be written (the reason is given), 2 a bad option, an output name whose\n"
    "extension is not .png, .svg or .pdf, or an option that does not apply to the output.\n";

// The vector formats by the file's extension (already lower case); PNG is the other one.
std::optional<VectorFormat> vectorFormatOf(const std::string& ext) {
  if (ext == ".svg") return VectorFormat::Svg;
  if (ext == ".pdf") return VectorFormat::Pdf;
  return std::nullopt;
}

const char* placementName(PointPlacement p) {
  switch (p) {
    case PointPlacement::Drawn: return "drawn";
    case PointPlacement::Joined: return "joined";
    case PointPlacement::Clamped: return "clamped";
    case PointPlacement::Skipped: return "skipped";
  }
  return "?";
}

}  // namespace

std::string tableNumber(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

namespace {

// Supported by the graph screen: the adapters the program starts on.
bool adapterDrawable(Adapter adapter) {
  switch (adapter) {
    case Adapter::Vga: case Adapter::Ega: case Adapter::Ega64: case Adapter::EgaMono:
    case Adapter::Mcga: case Adapter::Cga: case Adapter::Hercules:
      return true;
    default:
      return false;
  }
}

}  // namespace

GraphicsScreen scalePicture(const GraphicsScreen& screen, int scale, bool monitor) {
  GraphicsScreen out;
  out.rgb = screen.rgb;
  if (screen.width_px <= 0 || screen.height_px <= 0 || scale < 1) return out;
  out.width_px = screen.width_px * scale;
  out.height_px = monitor ? (out.width_px * 3 + 2) / 4 : screen.height_px * scale;
  out.pixels.resize(static_cast<size_t>(out.width_px) * static_cast<size_t>(out.height_px));
  for (int y = 0; y < out.height_px; ++y) {
    const int from = static_cast<int>(static_cast<long>(y) * screen.height_px / out.height_px);
    const uint8_t* src = screen.pixels.data() + static_cast<size_t>(from) * static_cast<size_t>(screen.width_px);
    uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width_px);
    for (int x = 0; x < out.width_px; ++x) dst[x] = src[x / scale];
  }
  return out;
}

std::string sampleTable(const std::vector<CurveSample>& samples, char separator) {
  const char sep[2] = {separator, '\0'};
  std::string out = std::string("letter") + sep + "graph" + sep + "x_or_t" + sep + "value" + sep + "math_error" + sep +
                    "point\n";
  out.reserve(out.size() + samples.size() * 56);
  for (const CurveSample& s : samples) {
    out += functionLetter(s.function);
    out += sep;
    out += s.inverse ? "inverse" : "curve";
    out += sep;
    out += tableNumber(s.at);
    out += sep;
    out += tableNumber(s.result.value);
    out += sep;
    out += s.result.mathFault ? '1' : '0';
    out += sep;
    out += placementName(s.placement);
    out += '\n';
  }
  return out;
}

int plotToolMain(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err) {
  std::string set_path;
  std::string setup_path;
  std::string png_path;
  int scale = 1;
  bool monitor = false;
  bool cursor = true;
  bool table = false;
  bool points = false;
  char separator = ',';
  Adapter adapter = Adapter::Vga;
  bool have_set = false;
  bool paper_theme = false;
  const PaperSize* paper = nullptr;
  std::vector<std::string> given;  // the options given, for the check of what applies

  auto bad = [&](const std::string& why) {
    *err += "kurvana-plot: " + why + " (see --help)\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    ToolArg option = splitArg(args[i]);
    const std::string& arg = option.name;
    std::string& value = option.value;
    if (arg == "--help" || arg == "-h") {
      *out += kUsage;
      return 0;
    }
    if (arg.rfind("--", 0) == 0) given.push_back(arg);
    if (arg == "--monitor" || arg == "--no-cursor" || arg == "--table" || arg == "--points") {
      if (option.has_value) return bad("option " + arg + " takes no value");
      if (arg == "--monitor") monitor = true;
      if (arg == "--no-cursor") cursor = false;
      if (arg == "--table") table = true;
      if (arg == "--points") points = true;
      continue;
    }
    if (arg == "--setup" || arg == "--adapter" || arg == "-o" || arg == "--scale" || arg == "--format" ||
        arg == "--theme" || arg == "--paper") {
      if (!takeValue(args, &i, &option)) return bad("option " + arg + " needs a value");
      if (arg == "--theme") {
        if (value != "screen" && value != "paper") return bad("--theme is screen or paper");
        paper_theme = value == "paper";
      } else if (arg == "--paper") {
        if (value == "a4") paper = &kA4Paper;
        else if (value == "letter") paper = &kLetterPaper;
        else return bad("--paper is a4 or letter");
      } else if (arg == "--setup") {
        setup_path = value;
      } else if (arg == "-o") {
        png_path = value;
      } else if (arg == "--adapter") {
        if (value == "hercules") value = "herc";
        if (!adapterFromName(value.c_str(), &adapter) || !adapterDrawable(adapter))
          return bad("adapter '" + value + "' is not one the program draws on (vga, ega, ega64, egamono, mcga, cga, herc)");
      } else if (arg == "--scale") {
        if (!wholeNumber(value, 1, kMaxScale, &scale))
          return bad("--scale takes a whole number from 1 to " + std::to_string(kMaxScale));
      } else {
        if (value != "csv" && value != "tsv") return bad("--format is csv or tsv");
        separator = value == "csv" ? ',' : '\t';
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return bad("unknown option '" + args[i] + "'");
    if (have_set) return bad("only one function file, '" + set_path + "' or '" + arg + "'");
    set_path = arg;
    have_set = true;
  }
  const bool from_stdin = set_path.empty() || set_path == "-";
  if (table && points) return bad("--table and --points both print on standard output; choose one");
  if (!table && !points && png_path.empty()) {
    if (from_stdin) return bad("a set read from standard input needs -o OUT.png");
    png_path = fileStem(set_path) + ".png";
  }
  const std::string ext = lowerExtension(png_path);
  if (!png_path.empty() && ext != ".png" && ext != ".svg" && ext != ".pdf")
    return bad("'" + png_path + "': the picture is written as .png, .svg or .pdf");
  const std::optional<VectorFormat> vector = vectorFormatOf(ext);
  // Each option against the output it would change.
  const auto was = [&](const char* name) { return std::find(given.begin(), given.end(), name) != given.end(); };
  if (was("--format") && !table && !points) return bad("--format applies to --table and --points");
  for (const char* picture_only : {"--scale", "--monitor", "--no-cursor", "--theme", "--paper"})
    if (was(picture_only) && png_path.empty()) return bad(std::string(picture_only) + " applies to a picture (-o)");
  for (const char* vector_only : {"--theme", "--paper"})
    if (was(vector_only) && !vector) return bad(std::string(vector_only) + " applies to SVG and PDF; the PNG is the screen's own picture");
  if (paper != nullptr && was("--scale")) return bad("--scale and --paper both give the page's size; choose one");

  PlotInput input;
  input.adapter = adapter;
  std::string error;
  if (from_stdin) {
    input.functions_name = "standard input";
    if (in == nullptr || ::isatty(::fileno(in))) {
      *err += "kurvana-plot: no function file named and standard input is a terminal (see --help)\n";
      return 2;
    }
    std::string why;
    if (!readUpTo(in, kFunctionFileSize, &input.functions, &why)) {
      *err += "kurvana-plot: standard input: cannot read: " + why + "\n";
      return 1;
    }
  } else {
    input.functions_name = set_path;
    if (!readFileUpTo(set_path, kFunctionFileSize, &input.functions, &error)) {
      *err += "kurvana-plot: " + error + "\n";
      return 1;
    }
  }
  if (!setup_path.empty()) {
    input.setup_name = setup_path;
    input.setup.emplace();
    if (!readFileUpTo(setup_path, kOptionFileSize, &*input.setup, &error)) {
      *err += "kurvana-plot: " + error + "\n";
      return 1;
    }
  }

  HeadlessHost host;
  host.setExitHook([](int) {
    // Only a graphics library error ends the program here; its message is on the text screen.
    std::fprintf(stderr, "kurvana-plot: the program stopped:\n%s", screenDump().c_str());
  });
  error = loadPlotSet(input);
  if (!error.empty()) {
    *err += "kurvana-plot: " + error + "\n";
    return 1;
  }
  if (points) {
    *out += pointTable(separator);
    if (png_path.empty()) return 0;
  }
  std::vector<CurveSample> samples;
  std::vector<DrawCall> calls;
  ExactGeometry exact;
  const GraphicsScreen picture =
      drawPlot(host, cursor, table ? &samples : nullptr, vector ? &calls : nullptr, vector ? &exact : nullptr);
  if (table) *out += sampleTable(samples, separator);
  if (png_path.empty()) return 0;
  std::string bytes;
  if (vector) {
    FigureOptions figure;
    figure.scale_x = scale;
    figure.scale_y = monitor ? scale * (picture.width_px * 3.0 / 4.0) / picture.height_px : scale;
    figure.paper_theme = paper_theme;
    figure.paper = paper;
    uint8_t colours[26] = {};
    for (int f = 0; f < 26; ++f) colours[f] = static_cast<uint8_t>(functionTable.functions[f].colour);
    bytes = vectorPicture(calls, exact, picture, colours, figure, *vector);
  } else {
    bytes = pngBytes(scale == 1 && !monitor ? picture : scalePicture(picture, scale, monitor));
  }
  const std::string kind = !vector ? "PNG" : *vector == VectorFormat::Svg ? "SVG" : "PDF";
  if (bytes.empty()) {
    *err += "kurvana-plot: " + png_path + ": cannot write: the " + kind + " could not be made\n";
    return 1;
  }
  if (const std::string why = writeOutputFile(png_path, bytes); !why.empty()) {
    *err += "kurvana-plot: " + png_path + ": cannot write: " + why + "\n";
    return 1;
  }
  return 0;
}
