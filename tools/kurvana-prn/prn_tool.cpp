// kurvana-prn's command line, reading, page files and report.
#include "tools/kurvana-prn/prn_tool.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "host/common/paper_pdf.h"
#include "host/common/paper_render.h"
#include "host/common/paper_screen.h"
#include "host/common/printer_stream.h"
#include "host/common/printer_target.h"
#include "tools/tool_support.h"

namespace {

constexpr size_t kMaxStreamBytes = 64u << 20;  // far beyond any printout; bounds memory and time
// For PNG the first 999 pages are still written and the status becomes 1; for a PDF nothing is
// written past this limit, since the document is made in one go.
constexpr int kMaxPages = 999;

const char* const kUsage =
    "Usage: kurvana-prn [DUMP.PRN | -] [-o OUT.png | -o OUT.pdf] [--dpi N] [--paper letter|a4]\n"
    "                   [--dot-matrix [--continuous]]\n"
    "\n"
    "Puts a printer byte stream on paper. A stream made of screen dumps, such as the\n"
    "KURVANA.PRN that the D key of KURVANA's graph screen writes, is known by its form\n"
    "(the prologue, bands of one width, the epilogue): each dump is one sheet with the\n"
    "screen's picture in the monitor's 4:3 shape, as large as the sheet allows inside\n"
    "margins of half an inch, centred, turned when that makes it larger; a pixel is ink\n"
    "where the dump printed a dot. Any other stream, and every stream with --dot-matrix,\n"
    "is printed as a dot-matrix printer of the IBM Graphics kind prints it: bit images\n"
    "(ESC K, L, Y, Z) at 60, 120 and 240 dots per inch across with the pins 1/72 inch\n"
    "apart; line spacing follows CR, LF, FF, ESC 0, 1, 2, 3, A and J; text takes its width\n"
    "in blanks at the current pitch; other commands are skipped with their parameters.\n"
    "Each page is a PNG: OUT.png when there is one, OUT-1.png, OUT-2.png, ... by page\n"
    "number when there are more. With -o OUT.pdf the pages are one PDF document instead.\n"
    "Without DUMP.PRN, or with -, the stream is read from standard input.\n"
    "\n"
    "  -o FILE       the PNG or the PDF to write, by its extension (.png or .pdf); by\n"
    "                default the stream's name with .png, in the current directory. A\n"
    "                device or a FIFO takes one page of PNG, or a whole PDF\n"
    "  --dpi N       pixels per inch of the PNG pages, 30 to 600 (120 by default)\n"
    "  --paper P     letter (8.5 x 11 inches, the printer's page of 66 lines) or a4\n"
    "                (210 x 297 mm, 70 lines, as a printer set up for A4 feeds it); by\n"
    "                default PAPERSIZE, else /etc/papersize, else letter\n"
    "  --dot-matrix  the printer's own geometry for screen dumps too, each dump from\n"
    "                the top of a new sheet\n"
    "  --continuous  with --dot-matrix: the dumps one after the other on continuous\n"
    "                paper, cut into sheets, as the printer feeds them\n"
    "  --help        shows this text\n"
    "\n"
    "Exit status: 0 done; 1 a stream that cannot be read, that ends inside a command or holds\n"
    "fewer bytes than a bit image announces (the pages printed before are still written), that\n"
    "has no bit image at all, or a page that cannot be written (the reason is given); 2 a bad\n"
    "option, an output name that does not end in .png or .pdf, or an option that does not\n"
    "apply to the output.\n";

// OUT.png as OUT-<n>.png.
std::string numbered(const std::string& png, int n) {
  const size_t slash = png.find_last_of('/');
  const size_t dot = png.find_last_of('.');
  // A dot counts as the start of an extension only when it comes after the last slash and not
  // directly behind it. So "out/fig.png" with 3 gives "out/fig-3.png", while "a.b/fig" has its dot
  // in the directory part and gives "a.b/fig-3".
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string base = has_ext ? png.substr(0, dot) : png;
  const std::string ext = has_ext ? png.substr(dot) : "";
  return base + "-" + std::to_string(n) + ext;
}

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The dumps' paper with each dump moved down to the top of the next sheet after the one before.
PrinterPaper dumpsOnSheets(std::span<const uint8_t> stream, const std::vector<std::pair<size_t, size_t>>& spans,
                           const PaperSize& size) {
  // Each dump is read by its own readPrinterStream call, so its positions start from the top of
  // its own paper; `top` is what places it in the joined paper.
  PrinterPaper all;
  int64_t top = 0;
  for (const auto& [from, to] : spans) {
    PrinterPaper one = readPrinterStream(stream.subspan(from, to - from));
    for (BitImage& image : one.images) {
      image.y += top;
      all.images.push_back(std::move(image));
    }
    all.pictures += one.pictures;
    all.columns_beyond_edge += one.columns_beyond_edge;
    // Set before `top` moves on, so the joined paper ends where the last dump ends and not at the
    // foot of its sheet.
    all.paper_used_y = top + one.paper_used_y;
    // Rounds the paper used up to whole sheets in integer arithmetic. With a form of 100 units,
    // 230 used gives 329 / 100 * 100 = 300, and exactly 200 gives 299 / 100 * 100 = 200, so a dump
    // that just fills its sheets adds no blank one.
    top += (one.paper_used_y + size.form_y - 1) / size.form_y * size.form_y;
  }
  return all;
}

}  // namespace

// Checks the options first, then reads the stream, reports on it and writes the pages, so a bad
// option costs no reading and leaves no file. Text is appended to `out` and `err`, and the return
// value is the exit status the help text describes.
int prnToolMain(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err) {
  std::string path;
  std::string output;
  int dpi = 120;
  bool dpi_given = false;
  bool dot_matrix = false;
  bool continuous = false;
  // A pointer, so that --paper can choose another sheet; the system's size stays in force when the
  // option is absent.
  const PaperSize* paper_size = &systemPaperSize();
  // Kept apart from path.empty(), because an empty argument also takes the place of the stream's
  // name and a second name after it must still be refused.
  bool have_path = false;
  auto bad = [&](const std::string& why) {
    *err += "kurvana-prn: " + why + " (see --help)\n";
    return 2;
  };
  // takeValue is handed `i` itself, so it can step past a value given as a separate argument. When
  // -o, --dpi or --paper is repeated, the last one counts.
  for (size_t i = 0; i < args.size(); ++i) {
    ToolArg option = splitArg(args[i]);
    const std::string& arg = option.name;
    std::string& value = option.value;
    if (arg == "--help" || arg == "-h") {
      *out += kUsage;
      return 0;
    }
    if (arg == "--dot-matrix" || arg == "--continuous") {
      if (option.has_value) return bad("option " + arg + " takes no value");
      (arg == "--dot-matrix" ? dot_matrix : continuous) = true;
      continue;
    }
    if (arg == "-o" || arg == "--dpi" || arg == "--paper") {
      if (!takeValue(args, &i, &option)) return bad("option " + arg + " needs a value");
      if (arg == "-o") {
        output = value;
      } else if (arg == "--paper") {
        if (value == "letter") paper_size = &kLetterPaper;
        else if (value == "a4") paper_size = &kA4Paper;
        else return bad("--paper is letter or a4");
      } else {
        if (!wholeNumber(value, 30, 600, &dpi)) return bad("--dpi takes a whole number from 30 to 600");
        dpi_given = true;
      }
      continue;
    }
    // A lone "-" is one character long, so it passes this test and becomes the path that stands
    // for standard input.
    if (arg.size() > 1 && arg[0] == '-') return bad("unknown option '" + args[i] + "'");
    if (have_path) return bad("only one printer stream, '" + path + "' or '" + arg + "'");
    path = arg;
    have_path = true;
  }
  const bool from_stdin = path.empty() || path == "-";
  if (output.empty()) {
    if (from_stdin) return bad("a stream read from standard input needs -o OUT.png");
    output = fileStem(path) + ".png";
  }
  const std::string ext = lowerExtension(output);
  if (ext != ".png" && ext != ".pdf") return bad("'" + output + "': the pages are written as .png or .pdf");
  const bool pdf = ext == ".pdf";
  // dpi_given is needed because the value alone cannot tell: --dpi 120 equals the default but is
  // still refused with a PDF. These checks wait until after the loop, as the options may come in
  // any order.
  if (pdf && dpi_given) return bad("--dpi applies to PNG pages, not to a PDF");
  if (continuous && !dot_matrix) return bad("--continuous applies to the printer's paper (--dot-matrix)");
  const std::string name = from_stdin ? "standard input" : path;

  std::vector<uint8_t> stream;
  std::string error;
  if (from_stdin) {
    // Reading from a terminal would just wait for typing, so this is treated as a usage error with
    // status 2.
    if (in == nullptr || ::isatty(::fileno(in))) {
      *err += "kurvana-prn: no stream named and standard input is a terminal (see --help)\n";
      return 2;
    }
    // Asks for one byte more than the limit, so that a stream of exactly 64 MiB is accepted and a
    // longer one shows itself by its size, without being read to its end.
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

  std::vector<std::pair<size_t, size_t>> spans;
  // Holds a value when the stream consists of screen dumps; `spans` then gives the byte range of
  // each dump, which dumpsOnSheets cuts the stream by.
  const std::optional<std::vector<DumpPicture>> dumps = readScreenDumps(stream, &spans);
  const bool screen_pages = dumps.has_value() && !dot_matrix;
  // Needed even when the pages are drawn from `dumps`, because the counts reported below and the
  // fault told at the end come from it. Dumps start on new sheets only with --dot-matrix and
  // without --continuous; otherwise the stream is read in one run.
  const PrinterPaper paper =
      dumps && dot_matrix && !continuous ? dumpsOnSheets(stream, spans, *paper_size) : readPrinterStream(stream);
  long columns = 0;
  for (const BitImage& image : paper.images) columns += static_cast<long>(image.columns.size());
  *out += name + ": " + plural(static_cast<long>(stream.size()), "byte", "bytes") + ", " +
          plural(paper.pictures, "picture", "pictures") + " in " +
          plural(static_cast<long>(paper.images.size()), "bit image", "bit images") + " of " +
          plural(columns, "column", "columns") + (dumps ? ", " + plural(static_cast<long>(dumps->size()), "screen dump", "screen dumps") : "") + "\n";
  if (paper.columns_beyond_edge > 0)
    *out += name + ": " + plural(paper.columns_beyond_edge, "column", "columns") +
            " past the end of the 8-inch print line, not printed\n";
  if (paper.unknown_commands > 0)
    *out += name + ": " + plural(paper.unknown_commands, "unknown ESC command", "unknown ESC commands") + " skipped\n";

  const auto cannotWrite = [&](const std::string& file, const std::string& why) {
    *err += "kurvana-prn: " + file + ": cannot write: " + why + "\n";
    return 1;
  };
  // Set to 1 by the page limit or a fault in the stream, both of which let the pages be written;
  // errors that stop the work return at once.
  int status = 0;
  if (pdf) {
    const int pdf_pages = screen_pages ? static_cast<int>(dumps->size()) : pdfPageCount(paper, *paper_size);
    if (pdf_pages > kMaxPages) {
      *err += "kurvana-prn: " + name + ": more than " + std::to_string(kMaxPages) + " pages; no PDF is written\n";
      return 1;
    }
    // With no pages, no file is written, and the run goes on to the fault check below.
    if (pdf_pages > 0) {
      const std::string bytes = screen_pages ? screenPagesPdf(*dumps, *paper_size) : paperPdf(paper, *paper_size);
      // An empty result is how the PDF maker signals failure, whereas writeOutputFile returns the
      // reason for a failure and an empty string on success.
      if (bytes.empty()) return cannotWrite(output, "the PDF could not be made");
      if (const std::string why = writeOutputFile(output, bytes); !why.empty()) return cannotWrite(output, why);
      *out += plural(pdf_pages, "page", "pages") + ": " + output + "\n";
    }
  } else {
    std::vector<int> pages;  // printer pages with dots, or dumps
    const int count = screen_pages ? static_cast<int>(dumps->size()) : pageCount(paper, *paper_size);
    // Stops once 1000 pages are collected, which is enough to know that the limit of 999 is
    // passed. Blank printer pages are left out; dumps are taken without looking for dots.
    for (int p = 0; p < count && static_cast<int>(pages.size()) <= kMaxPages; ++p)
      if (screen_pages || pageHasDots(paper, p, *paper_size)) pages.push_back(p);
    if (static_cast<int>(pages.size()) > kMaxPages) {
      *err += "kurvana-prn: " + name + ": more than " + std::to_string(kMaxPages) + " pages; the first " +
              std::to_string(kMaxPages) + " are written\n";
      pages.resize(kMaxPages);
      status = 1;
    }
    // Tested before the first page is drawn, so a device or FIFO does not receive part of the
    // output.
    if (pages.size() > 1 && isSpecialFile(output)) {
      *err += "kurvana-prn: " + output + ": " + std::to_string(pages.size()) +
              " pages do not go to one device or FIFO as PNG; write them as a PDF, or to a file\n";
      return 1;
    }
    for (const int p : pages) {
      // The number is the page's place on the paper, not its place in the list: with dots on the
      // first and third pages, the files are OUT-1.png and OUT-3.png. A single page keeps the
      // plain name, even if it is the third.
      const std::string file = pages.size() == 1 ? output : numbered(output, p + 1);
      const GraphicsScreen page = screen_pages ? renderScreenPage((*dumps)[static_cast<size_t>(p)], dpi, *paper_size)
                                               : renderPage(paper, p, dpi, *paper_size);
      // Pages are drawn and written one at a time, so one picture is held at once; if a write
      // fails, the pages before it remain.
      const std::string bytes = pngBytes(page);
      if (bytes.empty()) return cannotWrite(file, "the PNG could not be made");
      if (const std::string why = writeOutputFile(file, bytes); !why.empty()) return cannotWrite(file, why);
      *out += "page " + std::to_string(p + 1) + ": " + file + "\n";
    }
  }
  // Told last, so that whatever was printed before the fault has been written by then; the status
  // is 1 all the same.
  if (!paper.fault.empty()) {
    *err += "kurvana-prn: " + name + ": " + paper.fault + "\n";
    status = 1;
  }
  return status;
}
