// Fuzz target: any byte stream read as printer input, and the pages it reaches rendered at a low
// resolution. It must end without a crash, an overrun or a loop; dots stay on their page.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/common/paper_render.h"
#include "host/common/printer_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PrinterPaper paper = readPrinterStream(std::span<const uint8_t>(data, size));
  for (const BitImage& image : paper.images) {
    if (image.x < 0 || image.x + static_cast<int64_t>(image.columns.size()) * image.step > kLineWidthX) __builtin_trap();
  }
  const int pages = pageCount(paper);
  // Render at most the first two pages that hold dots: the rendering is what can overrun.
  int rendered = 0;
  for (int p = 0; p < pages && rendered < 2; ++p) {
    if (!pageHasDots(paper, p)) continue;
    const GraphicsScreen page = renderPage(paper, p, 30);
    if (page.pixels.size() != static_cast<size_t>(page.width_px) * static_cast<size_t>(page.height_px)) __builtin_trap();
    ++rendered;
  }
  return 0;
}
