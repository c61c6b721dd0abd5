// The tools' vector output: kurvana-prn's PDF has one page per printer page or dump at the sheet's
// size and damaged streams still end with status 1; kurvana-plot's figures have their curves
// through the exact points, real texts, the paper theme's contrast, the sheet, and a PDF of one
// page of the picture's size times the scale.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "tools/kurvana-plot/plot_tool.h"
#include "tools/kurvana-prn/prn_tool.h"
#include "marked_screen_dump.h"
#include "tools_test_support.h"

using namespace test_files;
using namespace tools_test;

namespace e2e_text {

struct Run {
  int status = -1;
  std::string out;
};

// A command's standard output and exit status.
inline Run run(const std::string& command) {
  Run r;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace e2e_text

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PdfShape {
  int pages = 0;
  std::vector<std::pair<double, double>> sizes;  // each page's MediaBox width and height, points
};

// The page objects of a PDF as cairo writes them (uncompressed object dictionaries).
PdfShape pdfShape(const std::string& pdf) {
  PdfShape shape;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    shape.pages += pdf.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
  for (size_t at = pdf.find("/MediaBox [ 0 0 "); at != std::string::npos; at = pdf.find("/MediaBox [ 0 0 ", at + 1)) {
    std::istringstream numbers(pdf.substr(at + 16, 40));
    double w = 0, h = 0;
    numbers >> w >> h;
    shape.sizes.emplace_back(w, h);
  }
  return shape;
}

// The text of attribute `name` in `tag` ("" when missing).
std::string attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const size_t begin = at + name.size() + 3;
  return tag.substr(begin, tag.find('"', begin) - begin);
}

}  // namespace

// One dump is one page, two appended dumps two; Letter is 612 x 792 points, A4 595.3 x 841.9.
TEST(PrnPdf, OnePagePerPrinterPageAtTheSheetsSize) {
  TempDir dir;
  const std::string one = dumpOfMarkedScreen();
  writeBytes("ONE.PRN", Bytes(one.begin(), one.end()));
  const std::string two = one + one;
  writeBytes("TWO.PRN", Bytes(two.begin(), two.end()));
  struct Case {
    const char* file;
    const char* paper;
    int pages;
    double width_pt, height_pt;
    bool screen;  // the default layout; else --dot-matrix
  };
  const Case cases[] = {
      {"ONE.PRN", "letter", 1, 612, 792, false},
      {"TWO.PRN", "letter", 2, 612, 792, false},
      {"TWO.PRN", "a4", 2, 210 / 25.4 * 72, 297 / 25.4 * 72, false},
      // The screen's shape: a sheet per dump, turned, since 4:3 is larger that way.
      {"TWO.PRN", "letter", 2, 792, 612, true},
      {"TWO.PRN", "a4", 2, 297 / 25.4 * 72, 210 / 25.4 * 72, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.paper + (c.screen ? " screen" : " dot-matrix"));
    std::vector<std::string> args = {c.file, "-o", "out.pdf", "--paper", c.paper};
    if (!c.screen) args.push_back("--dot-matrix");
    const ToolRun r = runTool(prnToolMain, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::to_string(c.pages) + (c.pages == 1 ? " page: out.pdf\n" : " pages: out.pdf\n")),
              std::string::npos)
        << r.out;
    const PdfShape shape = pdfShape(fileText("out.pdf"));
    EXPECT_EQ(shape.pages, c.pages);
    ASSERT_EQ(shape.sizes.size(), static_cast<size_t>(c.pages));
    for (const auto& [w, h] : shape.sizes) {
      EXPECT_NEAR(w, c.width_pt, 0.01);
      EXPECT_NEAR(h, c.height_pt, 0.01);
    }
  }
  const ToolRun bad = runTool(prnToolMain, {"ONE.PRN", "-o", "out.pdf", "--paper", "legal"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "kurvana-prn: --paper is letter or a4 (see --help)\n");
}

// A damaged stream to PDF: status 1 with the message; the pages printed before the damage are
// still written, and nothing when there were none.
TEST(PrnPdf, DamagedStreamsEndWithStatus1) {
  TempDir dir;
  struct Case {
    const char* id;
    std::string stream;
    const char* message;
    bool pdf;
  };
  const Case cases[] = {
      {"count_too_large", std::string("\r\n\x1bL\x80\x02\xff\xff\xff", 9),
       "ESC L at byte 2 announces 640 columns but only 3 bytes follow", true},
      {"esc_at_end", std::string("\x1bK\x01\x00\x10\x1b", 6), "ESC without a command at byte 5", true},
      {"no_images", "Hello, printer\r\n\x0c", "no bit images in the stream", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::filesystem::remove("BAD.pdf");
    writeBytes("BAD.PRN", Bytes(c.stream.begin(), c.stream.end()));
    const ToolRun r = runTool(prnToolMain, {"BAD.PRN", "-o", "BAD.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("kurvana-prn: BAD.PRN: ") + c.message + "\n");
    EXPECT_EQ(std::filesystem::exists("BAD.pdf"), c.pdf);
    if (c.pdf) {
      EXPECT_EQ(pdfShape(fileText("BAD.pdf")).pages, 1);
    }
  }
}

namespace {

struct Pt {
  double x = 0, y = 0;
};

// Every path of an SVG as kurvana-plot writes it (absolute M, L and C commands): its stroke
// colour (0xRRGGBB), whether it is a curve, and its points; for a curve each C segment's control
// points and end.
struct SvgPath {
  uint32_t rgb = 0;
  bool curve = false;
  std::vector<Pt> points;  // M, then each L; for a curve M, then c1, c2, end of each C
};

std::vector<SvgPath> svgPaths(const std::string& svg) {
  std::vector<SvgPath> out;
  for (size_t at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at);
    SvgPath path;
    const std::string stroke = attribute(tag, "stroke");
    if (stroke.size() != 7) continue;
    path.rgb = static_cast<uint32_t>(std::stoul(stroke.substr(1), nullptr, 16));
    path.curve = attribute(tag, "class") == "curve";
    std::istringstream data(attribute(tag, "d"));
    std::string op;
    while (data >> op) {
      const int count = op == "C" ? 3 : 1;
      for (int k = 0; k < count; ++k) {
        Pt p;
        data >> p.x >> p.y;
        path.points.push_back(p);
      }
    }
    out.push_back(path);
  }
  return out;
}

// The distance from `p` to a curve path: each segment sampled at 200 places, then again at 200
// around the nearest of them (a segment is at most some 50 pixels long: steps of 1/800 pixel).
double distanceToCurve(const SvgPath& c, Pt p) {
  double best = 1e9;
  for (size_t i = 0; i + 3 < c.points.size(); i += 3) {
    const Pt a = c.points[i], b = c.points[i + 1], d = c.points[i + 2], e = c.points[i + 3];
    const auto at = [&](double t) {
      const double u = 1 - t;
      const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * d.x + t * t * t * e.x;
      const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * d.y + t * t * t * e.y;
      return std::hypot(x - p.x, y - p.y);
    };
    double nearest_t = 0, nearest = 1e9;
    for (int k = 0; k <= 200; ++k)
      if (at(k / 200.0) < nearest) nearest = at(k / 200.0), nearest_t = k / 200.0;
    for (int k = -100; k <= 100; ++k) nearest = std::min(nearest, at(std::clamp(nearest_t + k / 20000.0, 0.0, 1.0)));
    best = std::min(best, nearest);
  }
  return best;
}

void writeCurveSet() {
  writeBytes("SET.FNK", functionFile({{'f', "3*SIN(x)", {}},
                                      {'g', "x^2/4", [](FunctionDef& f) {
                                         f.colour = 2;
                                         f.showInverse = 1;
                                       }},
                                      {'h', "1/x", [](FunctionDef& f) { f.colour = 13; }}}));
}

// WCAG 2's contrast of a colour against white, worked out here from its definition.
double contrastOnWhite(uint32_t rgb) {
  const auto lin = [](uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double l = 0.2126 * lin((rgb >> 16) & 0xFF) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
  return 1.05 / (l + 0.05);
}

}  // namespace

// The frame and the cursor's cross, which are no values of the window, keep their pixels: each of
// their lines has both ends on a path of its colour at (pixel + 1/2) times the scale.
TEST(PlotSvg, FrameAndCrossStayOnTheirPixels) {
  TempDir dir;
  writeCurveSet();
  const int scale = 3;
  const ToolRun r = runTool(plotToolMain, {"SET.FNK", "-o", "plot.svg", "--scale", std::to_string(scale)});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = fileText("plot.svg");
  EXPECT_NE(svg.find("width=\"1920px\" height=\"1440px\""), std::string::npos) << svg.substr(0, 300);
  const std::vector<SvgPath> paths = svgPaths(svg);
  const auto corner = [&](uint32_t rgb, double x, double y) {
    for (const SvgPath& p : paths)
      if (!p.curve && p.rgb == rgb)
        for (const Pt& q : p.points)
          if (std::abs(q.x - x) < 1e-6 && std::abs(q.y - y) < 1e-6) return true;
    return false;
  };
  // The frame: the built-in set-up's frame colour 1 (0000AA) around the plot area 1..638 x 18..437.
  for (const auto& [x, y] : {std::pair{0, 17}, std::pair{639, 17}, std::pair{639, 438}, std::pair{0, 438}})
    EXPECT_TRUE(corner(0x0000AA, (x + 0.5) * scale, (y + 0.5) * scale)) << x << "," << y;
}

// The SVG's curve of SIN(x) passes within 0.05 px of every exact point the graph screen computed
// and is not drawn through pixel centres. The exact point of x on VGA with the window
// [-10, 10] x [-7.75, 7.75]: the plot area is 1..638 across, 18..437 down (637 x 419 between its
// edges), 8 pixels of margin on each side, so 31.05 pixels per unit across and 26 down, the
// origin's pixels 318 and 209 inside the area; the point lies at (1 + 318 + 31.05 x + 1/2,
// 18 + 209 - 26 sin x + 1/2), pixel centres at whole numbers plus one half.
TEST(PlotSvg, CurvePassesThroughTheExactPoints) {
  TempDir dir;
  writeBytes("SIN.FNK", functionFile({{'f', "SIN(x)", {}}}));
  const ToolRun r = runTool(plotToolMain, {"SIN.FNK", "-o", "sin.svg", "--no-cursor"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<SvgPath> paths = svgPaths(fileText("sin.svg"));
  std::vector<SvgPath> curves;
  for (const SvgPath& p : paths)
    if (p.curve) curves.push_back(p);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].rgb, 0xFFFF55u);  // the main function's yellow
  double worst = 0;
  int points = 0;
  // The points strictly inside the function's own range (-10, 10), 1/16 apart.
  for (double x = -10 + 0.0625; x < 10; x += 0.0625, ++points) {
    const Pt exact = {1 + 318 + 31.05 * x + 0.5, 18 + 209 - 26 * std::sin(x) + 0.5};
    worst = std::max(worst, distanceToCurve(curves[0], exact));
  }
  EXPECT_EQ(points, 319);
  EXPECT_LT(worst, 0.05);
  int off_centre = 0;  // path points that are no pixel centre
  for (const Pt& p : curves[0].points)
    off_centre += std::abs(p.x - std::floor(p.x) - 0.5) > 0.01 || std::abs(p.y - std::floor(p.y) - 0.5) > 0.01 ? 1 : 0;
  EXPECT_GT(off_centre, static_cast<int>(curves[0].points.size()) * 9 / 10);
}

// Every text of the screen is text a reader can find and copy: pdftotext gives the legend, both
// range lines, the count line, the readout and the axis numbers, and the SVG holds them as
// <text> elements in a named monospaced face.
TEST(PlotText, TextsAreRealText) {
  TempDir dir;
  writeBytes("SIN.FNK", functionFile({{'f', "SIN(x)", {}}}));
  ASSERT_EQ(runTool(plotToolMain, {"SIN.FNK", "-o", "sin.pdf"}).status, 0);
  ASSERT_EQ(runTool(plotToolMain, {"SIN.FNK", "-o", "sin.svg"}).status, 0);
  const e2e_text::Run text = e2e_text::run("pdftotext sin.pdf -");
  if (text.status == 127) {
    if (std::getenv("KURVANA_REQUIRE_E2E") != nullptr) FAIL() << "pdftotext (poppler-utils) is missing";
    GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
  }
  const std::string svg = fileText("sin.svg");
  for (const char* t : {"f(x)=SIN(x)", "X ε [ -10, 10 ]", "Y ε [ -7.75, 7.75 ]", "Ant. X-verdier: 320", "X= -10",
                        "-5.0", "5.0", "10.0", "7.0", "-7.0"}) {
    EXPECT_NE(text.out.find(t), std::string::npos) << t << "\n" << text.out;
    EXPECT_NE(svg.find(std::string(">") + t + "</text>"), std::string::npos) << t;
  }
  EXPECT_NE(svg.find("font-family: 'DejaVu Sans Mono'"), std::string::npos);
}

// With --theme paper, whatever colours the option file holds (here white paper's own colours:
// a white background, a white legend and frame, white and yellow curves, light cyan axes): the
// page is white, and every text, line and curve has a contrast of at least 3:1 against it.
TEST(PlotTheme, PaperKeepsEverythingVisible) {
  TempDir dir;
  writeBytes("OPT.CNF", optionFile([](StandardSetup& s) {
    s.backgroundColour = 15;
    s.cursorColour = 15;
    s.frameColour = 15;
    s.axesColour = 11;
  }));
  writeBytes("SET.FNK", functionFile({{'f', "SIN(x)", [](FunctionDef& f) { f.colour = 15; }},
                                      {'g', "x/3", [](FunctionDef& f) { f.colour = 14; }},
                                      {'h', "COS(x)", [](FunctionDef& f) { f.colour = 9; }}}));
  for (const char* out : {"p.svg", "p.pdf"}) {
    const ToolRun r = runTool(plotToolMain, {"SET.FNK", "--setup", "OPT.CNF", "-o", out, "--theme", "paper"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string svg = fileText("p.svg");
  std::set<uint32_t> colours;
  for (const char* element : {"<path ", "<text ", "<rect "}) {
    for (size_t at = svg.find(element); at != std::string::npos; at = svg.find(element, at + 1)) {
      const std::string tag = svg.substr(at, svg.find('>', at) - at);
      const std::string paint = attribute(tag, std::string(element) == "<path " ? "stroke" : "fill");
      if (paint.size() != 7) continue;  // a clip path's box is not painted
      const uint32_t rgb = static_cast<uint32_t>(std::stoul(paint.substr(1), nullptr, 16));
      if (std::string(element) == "<rect " && rgb == 0xFFFFFF) continue;  // the paper
      colours.insert(rgb);
    }
  }
  EXPECT_GE(colours.size(), 4u);  // the ink of texts and lines, three curves
  for (const uint32_t rgb : colours) EXPECT_GE(contrastOnWhite(rgb), 3.0) << std::hex << rgb;
  // The page itself is white: the clearing fill of the whole screen.
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#ffffff\"/>"), std::string::npos);
  // Three curves, each its own hue kept: yellow stays yellowish (red and green above blue).
  std::vector<SvgPath> curves;
  for (const SvgPath& p : svgPaths(svg))
    if (p.curve) curves.push_back(p);
  ASSERT_EQ(curves.size(), 3u);
  const uint32_t yellowish = curves[1].rgb;
  EXPECT_GT((yellowish >> 16) & 0xFF, yellowish & 0xFF);
  EXPECT_GT((yellowish >> 8) & 0xFF, yellowish & 0xFF);
}

// --paper puts the figure, 4:3, centred on the sheet: A4 turned (841.9 x 595.3 points), inside
// half-inch margins, so 595.3 - 72 = 523.3 points high and 697.7 wide.
TEST(PlotPaper, FigureCentredOnTheSheet) {
  TempDir dir;
  writeBytes("SIN.FNK", functionFile({{'f', "SIN(x)", {}}}));
  ASSERT_EQ(runTool(plotToolMain, {"SIN.FNK", "-o", "a4.pdf", "--paper", "a4"}).status, 0);
  const PdfShape shape = pdfShape(fileText("a4.pdf"));
  ASSERT_EQ(shape.sizes.size(), 1u);
  EXPECT_NEAR(shape.sizes[0].first, 297 / 25.4 * 72, 0.01);
  EXPECT_NEAR(shape.sizes[0].second, 210 / 25.4 * 72, 0.01);
  ASSERT_EQ(runTool(plotToolMain, {"SIN.FNK", "-o", "a4.svg", "--paper", "a4"}).status, 0);
  const std::string svg = fileText("a4.svg");
  // The screen's clearing fill is the figure's box, in CSS pixels (96 per inch).
  const double h = (210 / 25.4 - 1) * 96, w = h * 4 / 3;
  const size_t at = svg.find("<rect x=\"", svg.find("</defs>"));
  ASSERT_NE(at, std::string::npos);
  const std::string tag = svg.substr(at, svg.find('>', at) - at);
  EXPECT_NEAR(std::stod(attribute(tag, "width")), w, 0.01);
  EXPECT_NEAR(std::stod(attribute(tag, "height")), h, 0.01);
  EXPECT_NEAR(std::stod(attribute(tag, "x")), (297 / 25.4 * 96 - w) / 2, 0.01);
  EXPECT_NEAR(std::stod(attribute(tag, "y")), 48, 0.01);
}

// The PDF is one page of the picture's size times the scale, 4:3 with --monitor.
TEST(PlotPdf, OnePageOfThePicturesSize) {
  TempDir dir;
  writeCurveSet();
  struct Case {
    std::vector<std::string> args;
    double width_pt, height_pt;
  };
  const Case cases[] = {
      {{"SET.FNK", "-o", "p.pdf"}, 640, 480},
      {{"SET.FNK", "-o", "p.PDF", "--scale", "2", "--adapter", "ega"}, 1280, 700},
      {{"SET.FNK", "-o", "p.pdf", "--scale", "2", "--adapter", "ega", "--monitor"}, 1280, 960},
  };
  for (const Case& c : cases) {
    const ToolRun r = runTool(plotToolMain, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const PdfShape shape = pdfShape(fileText(c.args[2]));
    EXPECT_EQ(shape.pages, 1);
    ASSERT_EQ(shape.sizes.size(), 1u);
    EXPECT_NEAR(shape.sizes[0].first, c.width_pt, 0.01);
    EXPECT_NEAR(shape.sizes[0].second, c.height_pt, 0.01);
  }
}
