// Replaying drawing calls into cairo. Consecutive calls of one colour, clip box and kind (stroked
// or filled) are one path, painted when the next call differs, so the drawing order is kept and the
// file stays small: a curve of hundreds of lineto calls is one polyline. The 8x8 font is a cairo
// user font whose glyphs are the outlines of their font pixels: each glyph is in the file once
// (a Type 3 font in PDF, a symbol in SVG) and the texts are text.
#include "tools/kurvana-plot/plot_vector.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <vector>

#include "platform/graphics/font_8x8.h"

namespace {

// A glyph of the 8x8 font in font units (one em is the glyph's 8 pixels), origin at its top-left:
// each row's runs of set bits as rectangles.
cairo_status_t renderGlyph8x8(cairo_scaled_font_t*, unsigned long glyph, cairo_t* cr, cairo_text_extents_t* extents) {
  extents->x_advance = 1.0;
  const uint8_t* glyphs = font8x8Glyphs();
  if (glyphs == nullptr || glyph > 255) return CAIRO_STATUS_SUCCESS;
  const uint8_t* rows = glyphs + glyph * 8;
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8;) {
      if ((rows[row] & (0x80 >> col)) == 0) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < 8 && (rows[row] & (0x80 >> col)) != 0) ++col;
      cairo_rectangle(cr, first / 8.0, row / 8.0, (col - first) / 8.0, 1 / 8.0);
    }
  }
  cairo_fill(cr);
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t initFont8x8(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents) {
  extents->ascent = 0;
  extents->descent = 1;
  extents->height = 1;
  extents->max_x_advance = 1;
  extents->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* font8x8Face() {
  static cairo_font_face_t* face = [] {
    cairo_font_face_t* f = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(f, initFont8x8);
    cairo_user_font_face_set_render_glyph_func(f, renderGlyph8x8);
    return f;
  }();
  return face;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

class Replay {
 public:
  Replay(cairo_t* cr, const GraphicsScreen& screen, double sx, double sy) : cr_(cr), screen_(screen), sx_(sx), sy_(sy) {}

  void call(const DrawCall& c) {
    switch (c.kind) {
      case DrawCall::Fill:
        rect(c, c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1);
        break;
      case DrawCall::Pixel:
        rect(c, c.x1, c.y1, 1, 1);
        break;
      case DrawCall::Line:
        line(c, c.x1, c.y1, c.x2, c.y2);
        break;
      case DrawCall::Text8x8:
        text8x8(c);
        break;
      case DrawCall::TextSmall: {
        struct Context {
          Replay* self;
          const DrawCall* call;
        } context = {this, &c};
        smallTextStrokes(c.x1, c.y1, c.text.c_str(), c.size, [](int64_t x1, int64_t y1, int64_t x2, int64_t y2, void* p) {
          const Context& k = *static_cast<const Context*>(p);
          k.self->line(*k.call, x1, y1, x2, y2);
        }, &context);
        break;
      }
    }
  }

  void finish() { paint(); }

 private:
  enum class Paint { None, Stroke, Fill, Text };

  // Paths are in half pixels, so that pixel centres are whole numbers (short in the file); the
  // page's scale is cairo's transformation, so a pen one pixel wide stays one pixel each way.
  static double px(double x) { return 2 * x; }
  static double py(double y) { return 2 * y; }

  void begin(const DrawCall& c, Paint paint) {
    const bool same = paint == paint_ && c.colour == colour_ && c.clip_left == clip_[0] && c.clip_top == clip_[1] &&
                      c.clip_right == clip_[2] && c.clip_bottom == clip_[3];
    if (same) return;
    this->paint();
    paint_ = paint;
    colour_ = c.colour;
    clip_[0] = c.clip_left;
    clip_[1] = c.clip_top;
    clip_[2] = c.clip_right;
    clip_[3] = c.clip_bottom;
    have_end_ = false;
    cairo_save(cr_);
    cairo_scale(cr_, sx_ / 2, sy_ / 2);
    const bool whole = clip_[0] <= 0 && clip_[1] <= 0 && clip_[2] >= screen_.width_px - 1 &&
                       clip_[3] >= screen_.height_px - 1;
    if (!whole) {
      cairo_rectangle(cr_, px(static_cast<double>(clip_[0])), py(static_cast<double>(clip_[1])),
                      px(static_cast<double>(clip_[2] - clip_[0] + 1)), py(static_cast<double>(clip_[3] - clip_[1] + 1)));
      cairo_clip(cr_);
    }
    const uint32_t rgb = screen_.rgb[c.colour & 15];
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_new_path(cr_);
  }

  void paint() {
    if (paint_ == Paint::None) return;
    if (paint_ == Paint::Fill) {
      cairo_fill(cr_);
    } else if (paint_ == Paint::Text) {
      // shown as it came
    } else {
      cairo_set_line_width(cr_, 2.0);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
      cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr_);
    }
    cairo_restore(cr_);
    paint_ = Paint::None;
  }

  void rect(const DrawCall& c, int64_t x, int64_t y, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) return;
    begin(c, Paint::Fill);
    cairo_rectangle(cr_, px(static_cast<double>(x)), py(static_cast<double>(y)), px(static_cast<double>(w)),
                    py(static_cast<double>(h)));
  }

  // A line through the centres of its end pixels; square ends cover the end pixels themselves.
  void line(const DrawCall& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (x1 == x2 && y1 == y2) {
      rect(c, x1, y1, 1, 1);
      return;
    }
    begin(c, Paint::Stroke);
    if (!have_end_ || end_x_ != x1 || end_y_ != y1)
      cairo_move_to(cr_, px(static_cast<double>(x1) + 0.5), py(static_cast<double>(y1) + 0.5));
    cairo_line_to(cr_, px(static_cast<double>(x2) + 0.5), py(static_cast<double>(y2) + 0.5));
    have_end_ = true;
    end_x_ = x2;
    end_y_ = y2;
  }

  // The text in the 8x8 user font, one glyph per character cell of 8 x `size` pixels.
  void text8x8(const DrawCall& c) {
    if (font8x8Glyphs() == nullptr || c.text.empty()) return;
    begin(c, Paint::Text);
    cairo_set_font_face(cr_, font8x8Face());
    cairo_set_font_size(cr_, 16.0 * c.size);
    std::vector<cairo_glyph_t> glyphs(c.text.size());
    for (size_t i = 0; i < c.text.size(); ++i) {
      glyphs[i].index = static_cast<uint8_t>(c.text[i]);
      glyphs[i].x = px(static_cast<double>(c.x1 + static_cast<int64_t>(8 * c.size * i)));
      glyphs[i].y = py(static_cast<double>(c.y1));
    }
    cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
  }

  cairo_t* cr_;
  const GraphicsScreen& screen_;
  double sx_, sy_;
  Paint paint_ = Paint::None;
  uint8_t colour_ = 0;
  int64_t clip_[4] = {};
  bool have_end_ = false;  // the path so far ends at (end_x_, end_y_), where a joining line continues
  int64_t end_x_ = 0, end_y_ = 0;
};

}  // namespace

std::string vectorPicture(const std::vector<DrawCall>& calls, const GraphicsScreen& screen, double scale_x,
                          double scale_y, VectorFormat format) {
  std::string out;
  const double w = screen.width_px * scale_x;
  const double h = screen.height_px * scale_y;
  cairo_surface_t* surface = nullptr;
  if (format == VectorFormat::Svg) {
    surface = cairo_svg_surface_create_for_stream(appendBytes, &out, w, h);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  } else {
    surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, w, h);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KURVANA");
  }
  cairo_t* cr = cairo_create(surface);
  Replay replay(cr, screen, scale_x, scale_y);
  for (const DrawCall& c : calls) replay.call(c);
  replay.finish();
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) out.clear();
  return out;
}
