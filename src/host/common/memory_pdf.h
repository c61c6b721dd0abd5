// A PDF that cairo draws into memory, for the pages of the printer's paper and of screen dumps:
// begin gives the context to draw on, end gives the file.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// A PDF in `*out`, its pages `width_pt` x `height_pt` points, made by KURVANA. The caller draws on
// the context and shows each page.
cairo_t* beginMemoryPdf(std::string* out, double width_pt, double height_pt);
// Ends the document begun on `cr`: false, with `*out` emptied, when cairo could not make it.
bool endMemoryPdf(cairo_t* cr, std::string* out);

// The source colour `rgb` (0xRRGGBB).
void setSourceRgb(cairo_t* cr, uint32_t rgb);
