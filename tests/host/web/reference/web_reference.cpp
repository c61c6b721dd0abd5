// What the page must show, from the headless host: runs the program with a key script in a
// folder and writes, for the key waits asked for, the screen as the web host puts it into a
// canvas of the given size (the shared composition and 4:3 fit, border included) as PPM files,
// both blink phases of a text screen and the last two pictures of the graph screen; the printer
// stream's pages as kurvana-prn renders them at 120 dpi; and the text screen of each wait.
//
//   kurvana_web_reference DIR OUT WIDTH HEIGHT WAITS KEY...
//
// WAITS: key wait numbers (1 is the first) separated by commas. KEY: a BIOS key word in hex
// ("1C0D"), optionally "@MS" for a key typed MS milliseconds into a polling wait, or "t:TEXT" for
// the keys that type TEXT, "tap:COLUMN,ROW" for a finger on a text cell, "px:X,Y" for a click on a
// graphics pixel. Writes OUT/wait-N-V.ppm, OUT/wait-N.txt, OUT/page-P.ppm, OUT/printer.prn.
//
//   kurvana_web_reference --set26 DIR
//
// writes the benchmarks' set of 26 functions, all shown, as DIR/SET26.FNK.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../graph_screen_phases.h"
#include "host/compose/console_font.h"
#include "host/compose/frame_compose.h"
#include "host/compose/picture_fit.h"
#include "host/compose/screen_frame.h"
#include "host/headless/headless_host.h"
#include "host/web/web_about.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/text_display.h"
#include "shell/kurvana_main.h"
#include "host/common/paper_render.h"
#include "host/common/printer_stream.h"
#include "bench/bench_functions.h"
#include "functions/function_file.h"

namespace {

std::string g_out;
int g_width = 0, g_height = 0;

void writePpm(const std::string& path, int w, int h, const std::vector<uint32_t>& rgb) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  std::string bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, '\0');
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    bytes[3 * i] = static_cast<char>(rgb[i] >> 16);
    bytes[3 * i + 1] = static_cast<char>(rgb[i] >> 8);
    bytes[3 * i + 2] = static_cast<char>(rgb[i]);
  }
  f << bytes;
}

// The canvas as the web host fills it: border colour, the picture fitted and scaled into it.
std::vector<uint32_t> canvasOf(const Picture& picture, uint32_t border) {
  std::vector<uint32_t> frame(static_cast<std::size_t>(g_width) * static_cast<std::size_t>(g_height), border);
  const PictureFit fit = crispFit(picture.width_px, picture.height_px, g_width, g_height);
  const ScaleTaps xs = coverageTaps(picture.width_px, std::min(fit.w, g_width - fit.x));
  const ScaleTaps ys = coverageTaps(picture.height_px, std::min(fit.h, g_height - fit.y));
  drawScaledRows(picture.pixels.data(), picture.width_px, xs, ys, 0, static_cast<int>(ys.first.size()),
                 frame.data() + static_cast<std::size_t>(fit.y) * static_cast<std::size_t>(g_width) +
                     static_cast<std::size_t>(fit.x),
                 g_width);
  return frame;
}

const ConsoleFont& fontOf(int height) {
  static ConsoleFont fonts[3];
  const int i = height >= 16 ? 2 : height >= 14 ? 1 : 0;
  const int h = i == 2 ? 16 : i == 1 ? 14 : 8;
  std::string error;
  if (fonts[i].height == 0 && !loadConsoleFont(consoleFontPath(h), h, &fonts[i], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(2);
  }
  return fonts[i];
}

void writePrinter(const std::string& stream) {
  std::ofstream(g_out + "/printer.prn", std::ios::binary) << stream;
  const PrinterPaper paper =
      readPrinterStream(std::span(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()));
  int shown = 0;
  for (int p = 0; p < pageCount(paper); ++p) {
    if (!pageHasDots(paper, p)) continue;
    const GraphicsScreen page = renderPage(paper, p, 120);
    std::vector<uint32_t> rgb(page.pixels.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = page.rgb[page.pixels[i] & 15];
    writePpm(g_out + "/page-" + std::to_string(++shown) + ".ppm", page.width_px, page.height_px, rgb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--set26") {
    if (chdir(argv[2]) != 0) return 2;
    applyBuiltInSetup();  // each function's plot settings from the built-in set-up
    resetAllFunctions();
    defineBenchFunctions();
    return writeFunctionFile("SET26.FNK") ? 0 : 1;
  }
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s DIR OUT WIDTH HEIGHT WAITS KEY...\n", argv[0]);
    return 2;
  }
  g_out = argv[2];
  g_width = std::atoi(argv[3]);
  g_height = std::atoi(argv[4]);
  std::set<int> wanted;
  {
    std::stringstream list(argv[5]);
    for (std::string n; std::getline(list, n, ',');) wanted.insert(std::atoi(n.c_str()));
  }
  if (g_width <= 0 || g_height <= 0 || chdir(argv[1]) != 0) return 2;
  machineReset(MachineConfig{});
  HeadlessHost host;
  host.setAboutLines(kWebAboutDocumentation, kWebAboutPlace);
  for (int i = 6; i < argc; ++i) {
    const std::string key = argv[i];
    if (key.rfind("t:", 0) == 0) {
      host.addText(key.substr(2));
      continue;
    }
    // A finger's tap on text cell "tap:COLUMN,ROW", or a click on graphics pixel "px:X,Y".
    if (key.rfind("tap:", 0) == 0 || key.rfind("px:", 0) == 0) {
      const std::string place = key.substr(key.find(':') + 1);
      const int a = std::atoi(place.c_str());
      const int b = std::atoi(place.substr(place.find(',') + 1).c_str());
      if (key[0] == 't')
        host.addTap(a, b);
      else
        host.addPixelClick(a, b);
      continue;
    }
    const auto at = key.find('@');
    const auto word = static_cast<uint16_t>(std::strtoul(key.substr(0, at).c_str(), nullptr, 16));
    if (at == std::string::npos)
      host.addKey(word);
    else
      host.addKeyAfter(word, static_cast<uint32_t>(std::strtoul(key.substr(at + 1).c_str(), nullptr, 10)));
  }
  GraphScreenPhases phases;
  host.setDelayHook([&](uint32_t) { phases.look(); });
  host.setKeyWaitCheck([&] {
    phases.look();
    const int wait = host.keyWaits();
    if (wanted.count(wait) == 0) return;
    std::vector<Picture> pictures;
    if (graphicsScreen().active) {
      pictures = phases.pictures();
    } else {
      const TextView view = captureTextView();
      pictures.resize(2);
      composeText(view, fontOf(view.char_height), true, true, &pictures[0]);
      composeText(view, fontOf(view.char_height), false, false, &pictures[1]);
    }
    const uint32_t border = pcPalette()[borderColour() & 15];
    for (std::size_t v = 0; v < pictures.size(); ++v)
      writePpm(g_out + "/wait-" + std::to_string(wait) + "-" + std::to_string(v) + ".ppm", g_width, g_height,
               canvasOf(pictures[v], border));
    std::ofstream(g_out + "/wait-" + std::to_string(wait) + ".txt") << screenDump();
  });
  auto finish = [&] {
    writePrinter(host.printerOutput());
    std::fflush(nullptr);
    std::_Exit(0);
  };
  host.setOutOfKeysHandler(finish);
  host.setExitHook([&](int) { finish(); });
  kurvanaMain();
  finish();
}
