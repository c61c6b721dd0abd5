// The figure is built once as a list of shapes in screen coordinates (pixel (p, q) covers
// [p, p+1) x [q, q+1)), in the order drawn, each with its clip box, and then written by one of two
// small writers: SVG as text of our own (so that texts are <text> elements), PDF through cairo
// (whose font subsetting makes the texts searchable). Consecutive lines of one colour and clip
// that join are one polyline, which keeps the files small.
#include "tools/kurvana-plot/plot_vector.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "host/common/paper_screen.h"
#include "platform/cp865.h"

namespace {

// DejaVu Sans Mono, the monospaced face nearest to the screen's 8x8 font that Debian installs
// with nearly every desktop: capitals 0.729 em high, every glyph 0.602 em wide. Texts are
// stretched to the screen's cell width, so the layout is the screen's in any face.
constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr const char* kSvgFontFamily = "'DejaVu Sans Mono', 'Liberation Mono', monospace";
constexpr double kCapHeightEm = 0.729;
constexpr uint32_t kPaperRgb = 0xFFFFFF;
constexpr uint32_t kPaperTextRgb = 0x1A1A1A;  // texts, frame, axes and the cursor on paper
constexpr double kPdfPointsPerInch = 72;

struct Point {
  double x = 0, y = 0;
};

struct Clip {
  double left = 0, top = 0, right = 0, bottom = 0;  // exclusive right and bottom; `whole`: none
  bool whole = true;
  bool operator==(const Clip& o) const {
    return whole == o.whole && (whole || (left == o.left && top == o.top && right == o.right && bottom == o.bottom));
  }
};

struct Shape {
  enum Kind { Rect, Polyline, Curve, Text } kind = Rect;
  uint32_t rgb = 0;
  Clip clip;
  std::vector<Point> points;  // Polyline: its corners; Curve: the points it passes through
  double x = 0, y = 0, w = 0, h = 0;  // Rect: the box; Text: left, baseline, width, capital height
  std::string text;                   // UTF-8
};

// ---- colours ----

double channelLuminance(uint32_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(uint32_t rgb) {
  return 0.2126 * channelLuminance((rgb >> 16) & 0xFF) + 0.7152 * channelLuminance((rgb >> 8) & 0xFF) +
         0.0722 * channelLuminance(rgb & 0xFF);
}

// ---- building the figure ----

Clip clipOf(const DrawCall& c, const GraphicsScreen& screen) {
  Clip k;
  k.whole = c.clip_left <= 0 && c.clip_top <= 0 && c.clip_right >= screen.width_px - 1 && c.clip_bottom >= screen.height_px - 1;
  k.left = static_cast<double>(c.clip_left);
  k.top = static_cast<double>(c.clip_top);
  k.right = static_cast<double>(c.clip_right + 1);
  k.bottom = static_cast<double>(c.clip_bottom + 1);
  return k;
}

// The pieces of one curve or inverse, from `first` to `last` (exclusive) of the samples: a piece
// is continued wherever the program drew a line to the point (its call count grew), ended at a
// clamped point or a gap, and started at a point the pen was put down on.
std::vector<std::vector<Point>> curvePieces(const std::vector<ExactGeometry::PlacedSample>& samples, size_t first,
                                            size_t last) {
  std::vector<std::vector<Point>> pieces;
  std::vector<Point> piece;
  const auto end = [&] {
    if (piece.size() >= 2) pieces.push_back(piece);
    piece.clear();
  };
  for (size_t i = first; i < last; ++i) {
    const CurveSample& s = samples[i].sample;
    const bool line_drawn = i > 0 && samples[i].calls > samples[i - 1].calls;
    // Pixel centres are at p + 1/2: so is a point whose exact place is the pixel's corner.
    const Point p = {s.screen_x + 0.5, s.screen_y + 0.5};
    if (s.placement == PointPlacement::Skipped) {
      end();
    } else if (line_drawn && !piece.empty()) {
      piece.push_back(p);
      if (s.placement == PointPlacement::Clamped) end();
    } else {
      end();
      if (s.placement == PointPlacement::Drawn) piece.push_back(p);
    }
  }
  end();
  return pieces;
}

struct Builder {
  const GraphicsScreen& screen;
  const FigureOptions& options;
  std::vector<Shape> shapes;
  uint8_t background = 0;
  bool joinable = false;  // the last shape is a polyline the next line may continue

  uint32_t colourOf(uint8_t colour, bool curve, bool fill) const {
    const uint32_t rgb = screen.rgb[colour & 15];
    if (!options.paper_theme) return rgb;
    if (curve) return paperInk(rgb);
    return fill && colour == background ? kPaperRgb : kPaperTextRgb;
  }

  void rect(const DrawCall& c, double x, double y, double w, double h, bool fill) {
    Shape s;
    s.kind = Shape::Rect;
    s.rgb = colourOf(c.colour, false, fill);
    s.clip = clipOf(c, screen);
    s.x = x, s.y = y, s.w = w, s.h = h;
    shapes.push_back(s);
    joinable = false;
  }

  void line(const DrawCall& c, Point a, Point b) {
    const uint32_t rgb = colourOf(c.colour, false, false);
    const Clip clip = clipOf(c, screen);
    if (joinable && shapes.back().rgb == rgb && shapes.back().clip == clip && shapes.back().points.back().x == a.x &&
        shapes.back().points.back().y == a.y) {
      shapes.back().points.push_back(b);
      return;
    }
    Shape s;
    s.kind = Shape::Polyline;
    s.rgb = rgb;
    s.clip = clip;
    s.points = {a, b};
    shapes.push_back(s);
    joinable = true;
  }

  void text(const DrawCall& c, double x, double baseline, double width, double cap, const std::string& cp865_text) {
    Shape s;
    s.kind = Shape::Text;
    s.rgb = colourOf(c.colour, false, false);
    s.clip = clipOf(c, screen);
    s.x = x, s.y = baseline, s.w = width, s.h = cap;
    s.text = cp865::toUtf8(cp865_text);
    shapes.push_back(s);
    joinable = false;
  }

  void curve(uint32_t rgb, const Clip& clip, std::vector<Point> points) {
    Shape s;
    s.kind = Shape::Curve;
    s.rgb = rgb;
    s.clip = clip;
    s.points = std::move(points);
    shapes.push_back(std::move(s));
    joinable = false;
  }
};

std::vector<Shape> buildFigure(const std::vector<DrawCall>& calls, const ExactGeometry& exact, const GraphicsScreen& screen,
                               const uint8_t (&curve_colours)[26], const FigureOptions& options) {
  Builder b{screen, options, {}, 0, false};
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::Fill) {
      b.background = c.colour;  // the mode set's clearing fill comes first
      break;
    }
  // Which calls drew the curves, and where each curve's pieces go in the drawing order.
  std::vector<bool> curve_call(calls.size(), false);
  std::map<size_t, std::vector<size_t>> groups_at;  // call index -> first sample of each group there
  std::vector<std::pair<size_t, size_t>> groups;    // [first, last) samples of one curve or inverse
  const auto& samples = exact.samples;
  for (size_t i = 0; i < samples.size();) {
    size_t j = i;
    while (j < samples.size() && samples[j].sample.function == samples[i].sample.function &&
           samples[j].sample.inverse == samples[i].sample.inverse)
      ++j;
    groups.emplace_back(i, j);
    i = j;
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    size_t first_call = calls.size();
    for (size_t i = groups[g].first; i < groups[g].second; ++i) {
      const size_t from = i == 0 ? samples[i].calls : samples[i - 1].calls;
      for (size_t k = from; k < samples[i].calls && k < calls.size(); ++k) {
        curve_call[k] = true;
        first_call = std::min(first_call, k);
      }
    }
    if (first_call < calls.size()) groups_at[first_call].push_back(g);
  }
  std::map<size_t, const ExactGeometry::AxisLine*> axis_at;
  for (const ExactGeometry::AxisLine& a : exact.axis_lines) axis_at[a.call] = &a;

  for (size_t k = 0; k < calls.size(); ++k) {
    const DrawCall& c = calls[k];
    if (const auto at = groups_at.find(k); at != groups_at.end()) {
      for (const size_t g : at->second) {
        const CurveSample& first = samples[groups[g].first].sample;
        const uint32_t rgb = b.colourOf(curve_colours[first.function], true, false);
        for (std::vector<Point>& piece : curvePieces(samples, groups[g].first, groups[g].second))
          b.curve(rgb, clipOf(c, screen), std::move(piece));
      }
    }
    if (curve_call[k]) continue;
    switch (c.kind) {
      case DrawCall::Fill:
        b.rect(c, static_cast<double>(c.x1), static_cast<double>(c.y1), static_cast<double>(c.x2 - c.x1 + 1),
               static_cast<double>(c.y2 - c.y1 + 1), true);
        break;
      case DrawCall::Pixel:
        b.rect(c, static_cast<double>(c.x1), static_cast<double>(c.y1), 1, 1, false);
        break;
      case DrawCall::Line:
        if (const auto a = axis_at.find(k); a != axis_at.end()) {
          b.line(c, {a->second->x1 + 0.5, a->second->y1 + 0.5}, {a->second->x2 + 0.5, a->second->y2 + 0.5});
        } else if (c.x1 == c.x2 && c.y1 == c.y2) {
          b.rect(c, static_cast<double>(c.x1), static_cast<double>(c.y1), 1, 1, false);
        } else {
          b.line(c, {static_cast<double>(c.x1) + 0.5, static_cast<double>(c.y1) + 0.5},
                 {static_cast<double>(c.x2) + 0.5, static_cast<double>(c.y2) + 0.5});
        }
        break;
      case DrawCall::Text8x8:
        // Capitals stand on the seventh of the eight rows of a cell.
        if (!c.text.empty())
          b.text(c, static_cast<double>(c.x1), static_cast<double>(c.y1 + 7 * c.size),
                 8.0 * c.size * static_cast<double>(c.text.size()), 7.0 * c.size, c.text);
        break;
      case DrawCall::TextSmall: {
        // The stroked font's numbers: the text takes the box its strokes cover.
        struct Box {
          int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
        } box;
        smallTextStrokes(c.x1, c.y1, c.text.c_str(), c.size, [](int64_t x1, int64_t y1, int64_t x2, int64_t y2, void* p) {
          Box& k = *static_cast<Box*>(p);
          k.left = std::min({k.left, x1, x2});
          k.right = std::max({k.right, x1, x2});
          k.top = std::min({k.top, y1, y2});
          k.bottom = std::max({k.bottom, y1, y2});
        }, &box);
        if (box.left <= box.right)
          b.text(c, static_cast<double>(box.left), static_cast<double>(box.bottom + 1),
                 static_cast<double>(box.right - box.left + 1), static_cast<double>(box.bottom - box.top + 1), c.text);
        break;
      }
    }
  }
  return b.shapes;
}

// ---- the smooth path ----

struct Bezier {
  Point c1, c2, end;
};

constexpr double kFitTolerancePx = 0.03;  // how far a point may lie from the path, screen pixels
constexpr size_t kMaxPointsPerSegment = 24;

Point bezierAt(const Point& a, const Bezier& b, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * a.x + w1 * b.c1.x + w2 * b.c2.x + w3 * b.end.x, w0 * a.y + w1 * b.c1.y + w2 * b.c2.y + w3 * b.end.y};
}

// A smooth path through the points as few cubic Bezier segments as keep every point within
// kFitTolerancePx of it: each segment runs from one point to a later one, its ends' directions
// those of the neighbouring points (the same on both sides of a joint, so the path has no
// corner), their handles a third of the length between them; it takes in as many points as it
// passes close enough to, at the place its length says. Every segment's ends are exact points.
std::vector<Bezier> fitCurve(const std::vector<Point>& in) {
  std::vector<Point> p;
  for (const Point& q : in)
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  std::vector<Bezier> out;
  if (p.size() < 2) return out;
  std::vector<double> along(p.size(), 0);  // length from the first point
  for (size_t k = 1; k < p.size(); ++k) along[k] = along[k - 1] + std::hypot(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y);
  const auto direction = [&](size_t k) {
    const Point& a = p[k > 0 ? k - 1 : k];
    const Point& b = p[k + 1 < p.size() ? k + 1 : k];
    const double n = std::hypot(b.x - a.x, b.y - a.y);
    return n > 0 ? Point{(b.x - a.x) / n, (b.y - a.y) / n} : Point{0, 0};
  };
  const auto segment = [&](size_t i, size_t j) {
    const double third = (along[j] - along[i]) / 3;
    const Point di = direction(i), dj = direction(j);
    return Bezier{{p[i].x + di.x * third, p[i].y + di.y * third}, {p[j].x - dj.x * third, p[j].y - dj.y * third}, p[j]};
  };
  const auto fits = [&](size_t i, size_t j, const Bezier& b) {
    const double length = along[j] - along[i];
    for (size_t m = i + 1; m < j; ++m) {
      const Point at = bezierAt(p[i], b, (along[m] - along[i]) / length);
      if (std::hypot(at.x - p[m].x, at.y - p[m].y) > kFitTolerancePx) return false;
    }
    return true;
  };
  for (size_t i = 0; i + 1 < p.size();) {
    size_t j = i + 1;
    Bezier best = segment(i, j);
    for (size_t k = i + 2; k < p.size() && k - i <= kMaxPointsPerSegment; ++k) {
      const Bezier b = segment(i, k);
      if (!fits(i, k, b)) break;
      best = b;
      j = k;
    }
    out.push_back(best);
    i = j;
  }
  return out;
}

// ---- the page ----

struct Page {
  double width = 0, height = 0;  // page units
  double ox = 0, oy = 0;         // where screen (0, 0) lies
  double ax = 1, ay = 1;         // page units per screen pixel
  bool sheet = false;            // a sheet of paper under the figure
  Point at(const Point& p) const { return {ox + p.x * ax, oy + p.y * ay}; }
};

Page pageFor(const GraphicsScreen& screen, const FigureOptions& o, VectorFormat format) {
  Page page;
  const double w = screen.width_px * o.scale_x, h = screen.height_px * o.scale_y;
  if (o.paper == nullptr) {
    page.width = w, page.height = h, page.ax = o.scale_x, page.ay = o.scale_y;
    return page;
  }
  // The sheet, turned when that makes the figure larger; the figure fitted inside the margins.
  const double unit = format == VectorFormat::Pdf ? kPdfPointsPerInch : 96;  // CSS pixels per inch in SVG
  const auto fit = [&](double sw, double sh) {
    return std::min((sw - 2 * kSheetMarginInches) / w, (sh - 2 * kSheetMarginInches) / h);
  };
  const double upright = fit(o.paper->width_in, o.paper->height_in);
  const double turned = fit(o.paper->height_in, o.paper->width_in);
  const bool landscape = turned > upright;
  const double k = std::max(upright, turned) * unit;  // page units per figure unit
  page.width = (landscape ? o.paper->height_in : o.paper->width_in) * unit;
  page.height = (landscape ? o.paper->width_in : o.paper->height_in) * unit;
  page.ax = o.scale_x * k, page.ay = o.scale_y * k;
  page.ox = (page.width - w * k) / 2;
  page.oy = (page.height - h * k) / 2;
  page.sheet = true;
  return page;
}

// ---- SVG ----

std::string hexColour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
  return text;
}

std::string xmlText(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// A coordinate with at most three decimals, trailing zeros left out: the SVG writer's hot path
// (a figure of 26 curves has some 100 000 numbers), so it is formatted by hand.
std::string number(double v) {
  if (!std::isfinite(v)) return "0";
  long long milli = std::llround(v * 1000);
  std::string s;
  if (milli < 0) {
    s += '-';
    milli = -milli;
  }
  s += std::to_string(milli / 1000);
  int frac = static_cast<int>(milli % 1000);
  if (frac != 0) {
    char digits[5] = {'.', static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                      static_cast<char>('0' + frac % 10), 0};
    int len = 4;
    while (digits[len - 1] == '0') --len;
    s.append(digits, static_cast<size_t>(len));
  }
  if (s == "-0") s = "0";
  return s;
}

std::string svgFigure(const std::vector<Shape>& shapes, const Page& page) {
  std::string out;
  out.reserve(64 * 1024);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         number(page.width) + "px\" height=\"" + number(page.height) + "px\" viewBox=\"0 0 " + number(page.width) + " " +
         number(page.height) + "\">\n";
  if (page.sheet) out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  const double pen = std::sqrt(page.ax * page.ay);  // one screen pixel
  std::vector<Clip> clips;
  std::string body;
  Clip open_clip;
  bool group_open = false;
  for (const Shape& s : shapes) {
    if (!group_open || !(s.clip == open_clip)) {
      if (group_open) body += "</g>\n";
      open_clip = s.clip;
      group_open = true;
      if (s.clip.whole) {
        body += "<g>\n";
      } else {
        size_t id = std::find(clips.begin(), clips.end(), s.clip) - clips.begin();
        if (id == clips.size()) clips.push_back(s.clip);
        body += "<g clip-path=\"url(#c" + std::to_string(id) + ")\">\n";
      }
    }
    const std::string colour = hexColour(s.rgb);
    switch (s.kind) {
      case Shape::Rect: {
        const Point a = page.at({s.x, s.y});
        body += "<rect x=\"" + number(a.x) + "\" y=\"" + number(a.y) + "\" width=\"" + number(s.w * page.ax) +
                "\" height=\"" + number(s.h * page.ay) + "\" fill=\"" + colour + "\"/>\n";
        break;
      }
      case Shape::Polyline: {
        body += "<path d=\"M";
        for (size_t i = 0; i < s.points.size(); ++i) {
          const Point p = page.at(s.points[i]);
          body += (i == 0 ? "" : " L") + std::string(" ") + number(p.x) + " " + number(p.y);
        }
        body += "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + number(pen) +
                "\" stroke-linecap=\"square\" stroke-linejoin=\"round\"/>\n";
        break;
      }
      case Shape::Curve: {
        const Point p0 = page.at(s.points[0]);
        body += "<path class=\"curve\" d=\"M " + number(p0.x) + " " + number(p0.y);
        for (const Bezier& z : fitCurve(s.points)) {
          const Point a = page.at(z.c1), b = page.at(z.c2), e = page.at(z.end);
          body += " C " + number(a.x) + " " + number(a.y) + " " + number(b.x) + " " + number(b.y) + " " + number(e.x) +
                  " " + number(e.y);
        }
        body += "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + number(pen) +
                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
        break;
      }
      case Shape::Text: {
        const Point a = page.at({s.x, s.y});
        body += "<text x=\"" + number(a.x) + "\" y=\"" + number(a.y) + "\" font-size=\"" +
                number(s.h * page.ay / kCapHeightEm) + "\" textLength=\"" + number(s.w * page.ax) +
                "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + colour + "\">" + xmlText(s.text) + "</text>\n";
        break;
      }
    }
  }
  if (group_open) body += "</g>\n";
  out += "<defs>\n<style>text { font-family: " + std::string(kSvgFontFamily) + "; white-space: pre; }</style>\n";
  for (size_t i = 0; i < clips.size(); ++i) {
    const Point a = page.at({clips[i].left, clips[i].top});
    out += "<clipPath id=\"c" + std::to_string(i) + "\"><rect x=\"" + number(a.x) + "\" y=\"" + number(a.y) +
           "\" width=\"" + number((clips[i].right - clips[i].left) * page.ax) + "\" height=\"" +
           number((clips[i].bottom - clips[i].top) * page.ay) + "\"/></clipPath>\n";
  }
  out += "</defs>\n" + body + "</svg>\n";
  return out;
}

// ---- PDF ----

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

std::string pdfFigure(const std::vector<Shape>& shapes, const Page& page) {
  std::string out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, page.width, page.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KURVANA");
  cairo_t* cr = cairo_create(surface);
  if (page.sheet) {
    setColour(cr, kPaperRgb);
    cairo_paint(cr);
  }
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  const double pen = std::sqrt(page.ax * page.ay);
  cairo_set_line_width(cr, pen);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The clip changes seldom (the plot area, the screen); it is set only when it does.
  Clip current;
  bool clipped = false;
  for (const Shape& s : shapes) {
    if (!clipped || !(s.clip == current)) {
      if (clipped) cairo_restore(cr);
      cairo_save(cr);
      clipped = true;
      current = s.clip;
      if (!s.clip.whole) {
        const Point a = page.at({s.clip.left, s.clip.top});
        cairo_rectangle(cr, a.x, a.y, (s.clip.right - s.clip.left) * page.ax, (s.clip.bottom - s.clip.top) * page.ay);
        cairo_clip(cr);
      }
    }
    setColour(cr, s.rgb);
    switch (s.kind) {
      case Shape::Rect: {
        const Point a = page.at({s.x, s.y});
        cairo_rectangle(cr, a.x, a.y, s.w * page.ax, s.h * page.ay);
        cairo_fill(cr);
        break;
      }
      case Shape::Polyline: {
        for (size_t i = 0; i < s.points.size(); ++i) {
          const Point p = page.at(s.points[i]);
          if (i == 0) cairo_move_to(cr, p.x, p.y);
          else cairo_line_to(cr, p.x, p.y);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_stroke(cr);
        break;
      }
      case Shape::Curve: {
        const Point p0 = page.at(s.points[0]);
        cairo_move_to(cr, p0.x, p0.y);
        for (const Bezier& z : fitCurve(s.points)) {
          const Point a = page.at(z.c1), b = page.at(z.c2), e = page.at(z.end);
          cairo_curve_to(cr, a.x, a.y, b.x, b.y, e.x, e.y);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        break;
      }
      case Shape::Text: {
        // The face's own advance at size 1 stretched to the screen's width of the text.
        cairo_set_font_size(cr, 1);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, s.text.c_str(), &extents);
        const double natural = extents.x_advance > 0 ? extents.x_advance : 1;
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, s.w * page.ax / natural, s.h * page.ay / kCapHeightEm);
        cairo_set_font_matrix(cr, &matrix);
        const Point a = page.at({s.x, s.y});
        cairo_move_to(cr, a.x, a.y);
        cairo_show_text(cr, s.text.c_str());
        break;
      }
    }
  }
  if (clipped) cairo_restore(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) out.clear();
  return out;
}

}  // namespace

double contrastRatio(uint32_t a, uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t paperInk(uint32_t rgb) {
  constexpr double kMinContrast = 3.0;
  if (contrastRatio(rgb, kPaperRgb) >= kMinContrast) return rgb;
  // Hue and saturation kept (HSL), lightness lowered step by step.
  const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  const double l = (hi + lo) / 2, d = hi - lo;
  const double sat = d == 0 ? 0 : d / (1 - std::fabs(2 * l - 1));
  double hue = 0;
  if (d != 0) {
    if (hi == r) hue = std::fmod((g - b) / d + 6, 6);
    else if (hi == g) hue = (b - r) / d + 2;
    else hue = (r - g) / d + 4;
  }
  for (double light = l; light > 0; light -= 0.005) {
    const double c = (1 - std::fabs(2 * light - 1)) * sat;
    const double x = c * (1 - std::fabs(std::fmod(hue, 2) - 1));
    const double m = light - c / 2;
    double rr = 0, gg = 0, bb = 0;
    switch (static_cast<int>(hue)) {
      case 0: rr = c, gg = x; break;
      case 1: rr = x, gg = c; break;
      case 2: gg = c, bb = x; break;
      case 3: gg = x, bb = c; break;
      case 4: rr = x, bb = c; break;
      default: rr = c, bb = x; break;
    }
    const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    const uint32_t out = byte(rr + m) << 16 | byte(gg + m) << 8 | byte(bb + m);
    if (contrastRatio(out, kPaperRgb) >= kMinContrast) return out;
  }
  return 0;
}

std::string vectorPicture(const std::vector<DrawCall>& calls, const ExactGeometry& exact, const GraphicsScreen& screen,
                          const uint8_t (&curve_colours)[26], const FigureOptions& options, VectorFormat format) {
  const std::vector<Shape> shapes = buildFigure(calls, exact, screen, curve_colours, options);
  const Page page = pageFor(screen, options, format);
  return format == VectorFormat::Svg ? svgFigure(shapes, page) : pdfFigure(shapes, page);
}
