// kurvana-prn's command line, reading, page files and report.
#include "tools/kurvana-prn/prn_tool.h"

#include <unistd.h>


#include "platform/graphics/png_io.h"
#include "tools/tool_support.h"
#include "tools/kurvana-prn/paper_render.h"
#include "tools/kurvana-prn/printer_stream.h"

namespace {

constexpr size_t kMaxStreamBytes = 64u << 20;  // far beyond any printout; bounds memory and time
constexpr int kMaxPages = 999;

const char* const kUsage =
    "Usage: kurvana-prn [DUMP.PRN | -] [-o OUT.png] [--dpi N]\n"
    "\n"
    "Shows what a dot-matrix printer of the IBM Graphics kind puts on paper for a printer byte\n"
    "stream, such as the screen dumps of KURVANA's graph screen (the D key). Bit images (ESC K,\n"
    "L, Y, Z) print at 60, 120 and 240 dots per inch across, with the pins 1/72 inch apart; line\n"
    "spacing follows CR, LF, FF, ESC 0, 1, 2, 3, A and J; text takes its width in blanks at the\n"
    "current pitch; other commands are skipped with their parameters. The paper is cut into\n"
    "pages of 11 by 8.5 inches and each page with dots on it is written as a PNG: OUT.png when\n"
    "there is one, OUT-1.png, OUT-2.png, ... by page number when there are more (several dumps\n"
    "in one file take several pages). Without DUMP.PRN, or with -, the stream is read from\n"
    "standard input.\n"
    "\n"
    "  -o FILE     the PNG to write; by default the stream's name with .png for its extension,\n"
    "              in the current directory\n"
    "  --dpi N     pixels per inch of the pictures, 30 to 600 (120 by default)\n"
    "  --help      shows this text\n"
    "\n"
    "Exit status: 0 done; 1 a stream that cannot be read, that ends inside a command or holds\n"
    "fewer bytes than a bit image announces (the pages printed before are still written), that\n"
    "has no bit image at all, or a PNG that cannot be written; 2 a bad option.\n";

// OUT.png as OUT-<n>.png.
std::string numbered(const std::string& png, int n) {
  const size_t slash = png.find_last_of('/');
  const size_t dot = png.find_last_of('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string base = has_ext ? png.substr(0, dot) : png;
  const std::string ext = has_ext ? png.substr(dot) : "";
  return base + "-" + std::to_string(n) + ext;
}

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int prnToolMain(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err) {
  std::string path;
  std::string png;
  int dpi = 120;
  bool have_path = false;
  auto bad = [&](const std::string& why) {
    *err += "kurvana-prn: " + why + " (see --help)\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    ToolArg option = splitArg(args[i]);
    const std::string& arg = option.name;
    std::string& value = option.value;
    if (arg == "--help" || arg == "-h") {
      *out += kUsage;
      return 0;
    }
    if (arg == "-o" || arg == "--dpi") {
      if (!takeValue(args, &i, &option)) return bad("option " + arg + " needs a value");
      if (arg == "-o") {
        png = value;
      } else {
        if (!wholeNumber(value, 30, 600, &dpi)) return bad("--dpi takes a whole number from 30 to 600");
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return bad("unknown option '" + args[i] + "'");
    if (have_path) return bad("only one printer stream, '" + path + "' or '" + arg + "'");
    path = arg;
    have_path = true;
  }
  const bool from_stdin = path.empty() || path == "-";
  if (png.empty()) {
    if (from_stdin) return bad("a stream read from standard input needs -o OUT.png");
    png = fileStem(path) + ".png";
  }
  const std::string name = from_stdin ? "standard input" : path;

  std::vector<uint8_t> stream;
  std::string error;
  if (from_stdin) {
    if (in == nullptr || ::isatty(::fileno(in))) {
      *err += "kurvana-prn: no stream named and standard input is a terminal (see --help)\n";
      return 2;
    }
    if (!readUpTo(in, kMaxStreamBytes + 1, &stream, &error)) {
      *err += "kurvana-prn: standard input: cannot read: " + error + "\n";
      return 1;
    }
  } else if (!readFileUpTo(path, kMaxStreamBytes + 1, &stream, &error)) {
    *err += "kurvana-prn: " + error + "\n";
    return 1;
  }
  if (stream.size() > kMaxStreamBytes) {
    *err += "kurvana-prn: " + name + ": cannot read: longer than " + std::to_string(kMaxStreamBytes >> 20) + " MiB\n";
    return 1;
  }

  const PrinterPaper paper = readPrinterStream(stream);
  long columns = 0;
  for (const BitImage& image : paper.images) columns += static_cast<long>(image.columns.size());
  *out += name + ": " + plural(static_cast<long>(stream.size()), "byte", "bytes") + ", " +
          plural(paper.pictures, "picture", "pictures") + " in " +
          plural(static_cast<long>(paper.images.size()), "bit image", "bit images") + " of " +
          plural(columns, "column", "columns") + "\n";
  if (paper.columns_beyond_edge > 0)
    *out += name + ": " + plural(paper.columns_beyond_edge, "column", "columns") +
            " past the end of the 8-inch print line, not printed\n";
  if (paper.unknown_commands > 0)
    *out += name + ": " + plural(paper.unknown_commands, "unknown ESC command", "unknown ESC commands") + " skipped\n";

  std::vector<int> pages;
  const int count = pageCount(paper);
  for (int p = 0; p < count && static_cast<int>(pages.size()) <= kMaxPages; ++p)
    if (pageHasDots(paper, p)) pages.push_back(p);
  int status = 0;
  if (static_cast<int>(pages.size()) > kMaxPages) {
    *err += "kurvana-prn: " + name + ": more than " + std::to_string(kMaxPages) + " pages; the first " +
            std::to_string(kMaxPages) + " are written\n";
    pages.resize(kMaxPages);
    status = 1;
  }
  for (const int p : pages) {
    const std::string file = pages.size() == 1 ? png : numbered(png, p + 1);
    if (writeGraphicsPng(renderPage(paper, p, dpi), file.c_str()) != 0) {
      *err += "kurvana-prn: " + file + ": cannot write the PNG\n";
      return 1;
    }
    *out += "page " + std::to_string(p + 1) + ": " + file + "\n";
  }
  if (!paper.fault.empty()) {
    *err += "kurvana-prn: " + name + ": " + paper.fault + "\n";
    status = 1;
  }
  return status;
}
