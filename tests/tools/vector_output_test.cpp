// The tools' vector output: kurvana-prn's PDF has one page per printer page at the sheet's size
// and damaged streams still end with status 1; kurvana-plot's SVG holds every end of every line the
// graphics library drew on a path of that line's colour, and its PDF is one page of the picture's
// size times the scale.
#include <gtest/gtest.h>

#include <cmath>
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

using Point = std::pair<long, long>;
struct Segment {
  Point a, b;
};

// The segments of every stroked path of an SVG by its stroke colour (0xRRGGBB), in half page
// pixels: each path's d read as M/L points and mapped through its transform matrix, when it has
// one. (cairo joins collinear pieces into one segment, so a line end may lie inside a segment.)
std::map<uint32_t, std::vector<Segment>> strokedSegments(const std::string& svg) {
  std::map<uint32_t, std::vector<Segment>> out;
  for (size_t at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at);
    const std::string style = attribute(tag, "style");
    const size_t stroke = style.find("stroke:rgb(");
    if (stroke == std::string::npos) continue;
    double r = 0, g = 0, b = 0;
    char sep = 0;
    std::istringstream colour(style.substr(stroke + 11));
    colour >> r >> sep >> sep >> g >> sep >> sep >> b;  // "R%,G%,B%"
    const uint32_t rgb = static_cast<uint32_t>(std::lround(r * 2.55)) << 16 |
                         static_cast<uint32_t>(std::lround(g * 2.55)) << 8 | static_cast<uint32_t>(std::lround(b * 2.55));
    double m[6] = {1, 0, 0, 1, 0, 0};
    const std::string transform = attribute(tag, "transform");
    if (transform.rfind("matrix(", 0) == 0) {
      std::istringstream values(transform.substr(7));
      for (double& v : m) values >> v >> sep;
    }
    std::istringstream data(attribute(tag, "d"));
    std::string op;
    Point last = {0, 0};
    while (data >> op) {
      if (op != "M" && op != "L") continue;
      double x = 0, y = 0;
      data >> x >> y;
      // Page coordinates times 2, so that the half pixels of line ends are whole numbers.
      const Point here = {std::lround(2 * (m[0] * x + m[2] * y + m[4])), std::lround(2 * (m[1] * x + m[3] * y + m[5]))};
      if (op == "L") out[rgb].push_back({last, here});
      last = here;
    }
  }
  return out;
}

void writeCurveSet() {
  writeBytes("SET.FNK", functionFile({{'f', "3*SIN(x)", {}},
                                      {'g', "x^2/4", [](FunctionDef& f) {
                                         f.colour = 2;
                                         f.showInverse = 1;
                                       }},
                                      {'h', "1/x", [](FunctionDef& f) { f.colour = 13; }}}));
}

}  // namespace

// Every line the graphics library drew (curves, axes, marks, the frame, the cross) has both ends
// on a path of its colour in the SVG, at (pixel + 1/2) times the scale; the main curve has one
// line per joined point of the table.
TEST(PlotSvg, EveryLineEndLiesOnAPathOfItsColour) {
  TempDir dir;
  writeCurveSet();
  const int scale = 3;
  const ToolRun r = runTool(plotToolMain, {"SET.FNK", "-o", "plot.svg", "--scale", std::to_string(scale)});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = fileText("plot.svg");
  EXPECT_NE(svg.find("width=\"1920px\" height=\"1440px\""), std::string::npos) << svg.substr(0, 300);
  const auto segments = strokedSegments(svg);
  const auto onAPath = [&](uint32_t rgb, Point p) {
    if (!segments.count(rgb)) return false;
    for (const Segment& s : segments.at(rgb)) {
      const long cross = (s.b.first - s.a.first) * (p.second - s.a.second) - (s.b.second - s.a.second) * (p.first - s.a.first);
      if (cross == 0 && p.first >= std::min(s.a.first, s.b.first) && p.first <= std::max(s.a.first, s.b.first) &&
          p.second >= std::min(s.a.second, s.b.second) && p.second <= std::max(s.a.second, s.b.second))
        return true;
    }
    return false;
  };

  const ToolRun table = runTool(plotToolMain, {"SET.FNK", "--table"});
  ASSERT_EQ(table.status, 0);
  size_t joined = 0;
  for (size_t at = table.out.find("\nf,curve,"); at != std::string::npos; at = table.out.find("\nf,curve,", at + 1))
    joined += table.out.compare(table.out.find('\n', at + 1) - 6, 6, "joined") == 0 ? 1 : 0;
  ASSERT_GT(joined, 100u);

  PlotInput input;
  input.functions = readBytes("SET.FNK");
  input.functions_name = "SET.FNK";
  HeadlessHost host;
  ASSERT_EQ(loadPlotSet(input), "");
  std::vector<DrawCall> calls;
  const GraphicsScreen picture = drawPlot(host, true, nullptr, &calls);
  size_t lines = 0, missing = 0, main_curve = 0;
  const uint32_t yellow = picture.rgb[14];
  for (const DrawCall& c : calls) {
    if (c.kind != DrawCall::Line || (c.x1 == c.x2 && c.y1 == c.y2)) continue;  // a point is a square
    ++lines;
    for (const auto& [x, y] : {std::pair{c.x1, c.y1}, std::pair{c.x2, c.y2}})
      if (!onAPath(picture.rgb[c.colour], {(2 * x + 1) * scale, (2 * y + 1) * scale})) {
        if (missing < 5) ADD_FAILURE() << "no path of colour " << std::hex << picture.rgb[c.colour] << std::dec << " ends at (" << x << ", " << y << ")";
        ++missing;
      }
    main_curve += picture.rgb[c.colour] == yellow && c.colour == 14 ? 1 : 0;
  }
  EXPECT_GT(lines, 500u);
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(main_curve, joined);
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
