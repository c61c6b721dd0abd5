// The paper as PDF pages (cairo): one page per printer page, each dot a disc of the ribbon's size at
// the place kurvana-prn's pictures put it, so that a PDF printer or viewer shows the printout as
// the dot-matrix printer made it. Used by kurvana-prn and by the printer port's spooler target.
#pragma once

#include <string>

#include "host/common/paper_render.h"
#include "host/common/printer_stream.h"

// The pages up to the last one that holds a dot, blank ones between included, as one PDF
// document of `size` sheets. Empty when the paper has no dot at all.
std::string paperPdf(const PrinterPaper& paper, const PaperSize& size, int* pages = nullptr);

// The number of pages paperPdf writes.
int pdfPageCount(const PrinterPaper& paper, const PaperSize& size);
