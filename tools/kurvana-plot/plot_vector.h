// The graph screen as a vector figure for documents: the graphics library's recorded drawing calls
// (platform/graphics/graphics_record.h) with the curves, axes and marks put back at the exact
// places the window's values give them before they were cut to pixels, written as SVG or PDF. The
// curves are smooth paths through the computed points, every text is real text in a monospaced
// face, and the paper theme turns the screen's colours into ink on white paper.
#pragma once

#include <string>
#include <vector>

#include "graph/curves.h"
#include "host/common/paper_render.h"
#include "platform/graphics/graphics_record.h"
#include "platform/machine.h"

enum class VectorFormat { Svg, Pdf };

// What the graph screen's code told while it drew, beside the record of its calls: each computed
// point of the curves and inverses with how many calls were recorded once it was placed, and
// each line of the coordinate system with the index of its call.
struct ExactGeometry {
  struct PlacedSample {
    CurveSample sample;
    size_t calls = 0;  // the record's size after the point was placed
  };
  struct AxisLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // absolute, as CurveSample's screen_x and screen_y
    size_t call = 0;                        // the record's index of the line's call
  };
  std::vector<PlacedSample> samples;
  std::vector<AxisLine> axis_lines;
};

struct FigureOptions {
  double scale_x = 1;            // page units (SVG pixels, PDF points) per screen pixel
  double scale_y = 1;
  bool paper_theme = false;      // white paper, dark texts, frame and axes, curves dark enough
  const PaperSize* paper = nullptr;  // a sheet to centre the figure on, fitted inside its margins
};

// The figure. `curve_colours[f]` is function f's colour number. Empty when cairo fails.
std::string vectorPicture(const std::vector<DrawCall>& calls, const ExactGeometry& exact, const GraphicsScreen& screen,
                          const uint8_t (&curve_colours)[26], const FigureOptions& options, VectorFormat format);

// The colour a curve of `rgb` takes on white paper: its hue and saturation, its lightness lowered
// until its contrast against white is at least 3:1 (WCAG's relative luminance).
uint32_t paperInk(uint32_t rgb);
// The contrast ratio of two colours, 1 to 21.
double contrastRatio(uint32_t a, uint32_t b);
