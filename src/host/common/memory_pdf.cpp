// cairo's PDF surface over a string.
#include "host/common/memory_pdf.h"

#include <cairo-pdf.h>

namespace {

// Collects a PDF in the caller's string: cairo hands its output to the callback piece by piece,
// from creation until the surface is finished, so the string must stay in place until the document
// is ended.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_t* beginMemoryPdf(std::string* out, double width_pt, double height_pt) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, out, width_pt, height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KURVANA");
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context holds it
  return cr;
}

bool endMemoryPdf(cairo_t* cr, std::string* out) {
  // The extra reference keeps the surface alive after the context goes, so finishing can write out
  // the rest and its status can still be read.
  cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(cr));
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) out->clear();
  return ok;
}

void setSourceRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}
