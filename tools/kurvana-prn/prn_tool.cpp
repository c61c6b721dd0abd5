// kurvana-prn's command line, reading, page files and report.
#include "tools/kurvana-prn/prn_tool.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "host/common/paper_pdf.h"
#include "host/common/paper_render.h"
#include "host/common/printer_stream.h"
#include "platform/graphics/png_io.h"
#include "tools/tool_support.h"

namespace {

// The reads below ask for one byte more than this, so a stream of exactly 67108864 bytes passes
// and a longer one is noticed without reading it to its end.
constexpr size_t kMaxStreamBytes = 64u << 20;  // far beyond any printout; bounds memory and time
// Caps both outputs, with different results: a longer PDF is refused whole, while PNGs are written
// for the first 999 pages with dots and the status becomes 1.
constexpr int kMaxPages = 999;

// The text repeats values the parser holds separately, such as the 120 default and the 30 to 600
// range of --dpi, so a change to one needs the other.
const char* const kUsage =
    "Usage: kurvana-prn [DUMP.PRN | -] [-o OUT.png | -o OUT.pdf] [--dpi N] [--paper letter|a4]\n"
    "\n"
    "Shows what a dot-matrix printer of the IBM Graphics kind puts on paper for a printer byte\n"
    "stream, such as the screen dumps of KURVANA's graph screen (the D key). Bit images (ESC K,\n"
    "L, Y, Z) print at 60, 120 and 240 dots per inch across, with the pins 1/72 inch apart; line\n"
    "spacing follows CR, LF, FF, ESC 0, 1, 2, 3, A and J; text takes its width in blanks at the\n"
    "current pitch; other commands are skipped with their parameters. The paper is cut into\n"
    "sheets (Letter, 8.5 by 11 inches, by default) and each page with dots on it is written as\n"
    "a PNG: OUT.png when there is one, OUT-1.png, OUT-2.png, ... by page number when there are\n"
    "more (several dumps in one file take several pages). With -o OUT.pdf the pages are one PDF\n"
    "document instead, one PDF page per printer page up to the last with dots, each dot a disc\n"
    "of the ribbon's size in its place. Without DUMP.PRN, or with -, the stream is read from\n"
    "standard input.\n"
    "\n"
    "  -o FILE       the PNG or, ending in .pdf, the PDF to write; by default the stream's name\n"
    "                with .png for its extension, in the current directory\n"
    "  --dpi N       pixels per inch of the pictures, 30 to 600 (120 by default; PNG only)\n"
    "  --paper P     letter (8.5 x 11 inches, pages of 66 lines) or a4 (210 x 297 mm, pages\n"
    "                of 70 lines, as a printer set up for A4 feeds them)\n"
    "  --help        shows this text\n"
    "\n"
    "Exit status: 0 done; 1 a stream that cannot be read, that ends inside a command or holds\n"
    "fewer bytes than a bit image announces (the pages printed before are still written), that\n"
    "has no bit image at all, or a PNG or PDF that cannot be written; 2 a bad option.\n";

// Decides between the two output forms, ignoring case: "OUT.PDF" gives a PDF, and any other ending
// gives PNGs.
bool endsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // tolower is defined only for unsigned char values and EOF, so a byte above 127 in a file name
  // must not reach it as a negative char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pdf";
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its own result counts
  // too, because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// OUT.png as OUT-<n>.png.
std::string numbered(const std::string& png, int n) {
  const size_t slash = png.find_last_of('/');
  const size_t dot = png.find_last_of('.');
  // A dot counts only inside the last path component and not as its first character after a slash:
  // "out.d/dump" has no extension and becomes "out.d/dump-2", while "a/b.png" becomes "a/b-2.png".
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string base = has_ext ? png.substr(0, dot) : png;
  const std::string ext = has_ext ? png.substr(dot) : "";
  return base + "-" + std::to_string(n) + ext;
}

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Options are parsed first, then the stream is read whole, interpreted and reported on, and the
// pages are written last. The report therefore stands in `out` even when a page cannot be written.
int prnToolMain(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err) {
  std::string path;
  std::string png;
  int dpi = 120;
  const PaperSize* paper_size = &kLetterPaper;
  bool have_path = false;
  // Returns the usage status along with adding the message, so that a check can end the command in
  // one statement.
  auto bad = [&](const std::string& why) {
    *err += "kurvana-prn: " + why + " (see --help)\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    ToolArg option = splitArg(args[i]);
    const std::string& arg = option.name;
    std::string& value = option.value;
    // Help ends the command as soon as it is met, but an error in an earlier argument has already
    // returned 2.
    if (arg == "--help" || arg == "-h") {
      *out += kUsage;
      return 0;
    }
    if (arg == "-o" || arg == "--dpi" || arg == "--paper") {
      // Moves `i` past a value given as a separate argument, so the loop does not take it for the
      // stream's name.
      if (!takeValue(args, &i, &option)) return bad("option " + arg + " needs a value");
      if (arg == "-o") {
        png = value;
      } else if (arg == "--paper") {
        if (value == "letter") paper_size = &kLetterPaper;
        else if (value == "a4") paper_size = &kA4Paper;
        else return bad("--paper is letter or a4");
      } else {
        if (!wholeNumber(value, 30, 600, &dpi)) return bad("--dpi takes a whole number from 30 to 600");
      }
      continue;
    }
    // A lone "-" is one character long and so passes on as a stream name, meaning standard input.
    // "-o=x.png" ends here, since splitArg divides only arguments that start with two dashes.
    if (arg.size() > 1 && arg[0] == '-') return bad("unknown option '" + args[i] + "'");
    // A flag and not path.empty(), so that an empty argument also counts as the one stream
    // allowed.
    if (have_path) return bad("only one printer stream, '" + path + "' or '" + arg + "'");
    path = arg;
    have_path = true;
  }
  const bool from_stdin = path.empty() || path == "-";
  if (png.empty()) {
    if (from_stdin) return bad("a stream read from standard input needs -o OUT.png");
    // Drops the folder as well as the extension: "dumps/A.PRN" is written as "A.png" in the
    // current directory.
    png = fileStem(path) + ".png";
  }
  const std::string name = from_stdin ? "standard input" : path;

  std::vector<uint8_t> stream;
  std::string error;
  if (from_stdin) {
    // Without this check the command would sit waiting for keyboard input. The null test comes
    // first because fileno needs a real stream.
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

  // A fault in the stream does not end the command here; it is kept in `paper` and reported after
  // the pages have been written.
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

  // Turns 1 for problems that still let pages be written; those that stop the work return at once.
  int status = 0;
  if (endsWithPdf(png)) {
    const int pdf_pages = pdfPageCount(paper, *paper_size);
    if (pdf_pages > kMaxPages) {
      *err += "kurvana-prn: " + name + ": more than " + std::to_string(kMaxPages) + " pages; no PDF is written\n";
      return 1;
    }
    // With no pages no file is created, and one already at that path is left as it was.
    if (pdf_pages > 0) {
      if (!writeFile(png, paperPdf(paper, *paper_size))) {
        *err += "kurvana-prn: " + png + ": cannot write the PDF\n";
        return 1;
      }
      *out += plural(pdf_pages, "page", "pages") + ": " + png + "\n";
    }
    if (!paper.fault.empty()) {
      *err += "kurvana-prn: " + name + ": " + paper.fault + "\n";
      status = 1;
    }
    return status;
  }
  std::vector<int> pages;
  const int count = pageCount(paper, *paper_size);
  // Collects 0-based numbers of pages with dots and stops at 1000 of them, one above the cap,
  // which is enough to know that there are too many.
  for (int p = 0; p < count && static_cast<int>(pages.size()) <= kMaxPages; ++p)
    if (pageHasDots(paper, p, *paper_size)) pages.push_back(p);
  if (static_cast<int>(pages.size()) > kMaxPages) {
    *err += "kurvana-prn: " + name + ": more than " + std::to_string(kMaxPages) + " pages; the first " +
            std::to_string(kMaxPages) + " are written\n";
    pages.resize(kMaxPages);
    status = 1;
  }
  for (const int p : pages) {
    // The number is the page's place on the paper, not a running count: dots on pages 1 and 3 give
    // OUT-1.png and OUT-3.png. A single page keeps the plain name, even if it is page 3.
    const std::string file = pages.size() == 1 ? png : numbered(png, p + 1);
    // The first failure ends the run; PNGs written before it stay, with their lines in the report.
    if (writeGraphicsPng(renderPage(paper, p, dpi, *paper_size), file.c_str()) != 0) {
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
