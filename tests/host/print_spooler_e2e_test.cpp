// End to end with a real print spooler: a private cupsd of its own (its socket, spool and logs in a
// temporary folder) with a PDF printer (cups-pdf) added by lpadmin; the program in tmux presses D
// on the graph screen with --printer cups:QUEUE, and the PDF that comes out of the queue holds the
// dots of kurvana-prn's picture of the same printout. The spooler is stopped by its process id.
// Needs root (the spooler's PDF backend runs as root and reads its queue's settings in /etc/cups);
// skips without it or the packages, and fails instead when KURVANA_REQUIRE_E2E is set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "host/common/printer_target.h"
#include "platform/graphics/png_io.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;
using e2e::fileBytes;
using e2e::have;
using e2e::quote;
using e2e::waitUntil;

// What keeps the test from running here; empty when nothing does.
std::string missing() {
  if (geteuid() != 0) return "the print spooler's PDF backend needs root";
  for (const char* tool : {"cupsd", "lpadmin", "pdftoppm", "tmux"})
    if (!have(tool)) return std::string(tool) + " is missing (scripts/deps.sh installs it)";
  if (!fs::exists("/usr/lib/cups/backend/cups-pdf") || !fs::exists("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"))
    return "printer-driver-cups-pdf is missing (scripts/deps.sh installs it)";
  return "";
}

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A private spooler: started in the constructor, stopped (by its pid) in the destructor.
class Spooler {
 public:
  Spooler(const fs::path& dir, const std::string& queue) : dir_(dir), queue_conf_("/etc/cups/cups-pdf-" + queue + ".conf") {
    for (const char* sub : {"root", "spool", "cache", "state", "log", "tmp", "out", "pdfspool"}) fs::create_directories(dir / sub);
    for (const char* sub : {"tmp", "out", "pdfspool"}) fs::permissions(dir / sub, fs::perms::all | fs::perms::sticky_bit);
    socket_ = (dir / "cups.sock").string();
    writeText(dir / "root/cupsd.conf", "Listen " + socket_ +
                                           "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    writeText(dir / "root/cups-files.conf",
              "ServerRoot " + (dir / "root").string() + "\nRequestRoot " + (dir / "spool").string() + "\nCacheDir " +
                  (dir / "cache").string() + "\nStateDir " + (dir / "state").string() + "\nTempDir " +
                  (dir / "tmp").string() + "\nAccessLog " + (dir / "log/access_log").string() + "\nErrorLog " +
                  (dir / "log/error_log").string() + "\nPageLog " + (dir / "log/page_log").string() +
                  "\nSystemGroup root\n");
    // The PDF backend reads the queue's own settings from /etc/cups: its output goes to out/.
    writeText(queue_conf_, "Out " + (dir / "out").string() + "\nAnonDirName " + (dir / "out").string() + "\nSpool " +
                               (dir / "pdfspool").string() + "\nGrp root\nLog " + (dir / "log").string() + "\n");
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open((dir / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      execlp("cupsd", "cupsd", "-f", "-c", (dir / "root/cupsd.conf").c_str(), "-s", (dir / "root/cups-files.conf").c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    ready_ = waitUntil([&] { return fs::exists(socket_); }, 10000) &&
             e2e::run("CUPS_SERVER=" + quote(socket_) + " lpadmin -p " + queue + " -E -v cups-pdf:/" + queue +
                      " -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")
                     .status == 0;
  }
  ~Spooler() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove(queue_conf_, ec);
  }
  Spooler(const Spooler&) = delete;
  Spooler& operator=(const Spooler&) = delete;

  bool ready() const { return ready_; }
  const std::string& socket() const { return socket_; }
  // The PDFs that came out of the queue.
  std::vector<fs::path> output() const {
    std::vector<fs::path> pdfs;
    for (const auto& e : fs::directory_iterator(dir_ / "out"))
      if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
    return pdfs;
  }
  std::string log() const { return fileBytes(dir_ / "log/error_log") + fileBytes(dir_ / "log/cupsd.out"); }

 private:
  fs::path dir_;
  std::string queue_conf_;
  std::string socket_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// From the about window to the graph screen of f(x) = SIN(x), then D.
bool graphAndPrint(const e2e::TmuxSession& t) {
  if (!e2e::defineSine(t)) return false;
  t.text("g");
  if (!t.waitFor("X= -10")) return false;
  t.text("d");
  return true;
}

// A binary PGM (P5, 8 bits) as rows of grey levels.
GraphicsScreen readPgm(const fs::path& path) {
  const std::string d = fileBytes(path);
  GraphicsScreen s;
  std::size_t at = 0;
  std::vector<int> fields;
  while (fields.size() < 3 && at < d.size()) {
    while (at < d.size() && std::isspace(static_cast<unsigned char>(d[at]))) ++at;
    if (at < d.size() && d[at] == 'P') {
      at += 2;
      continue;
    }
    std::size_t end = at;
    while (end < d.size() && std::isdigit(static_cast<unsigned char>(d[end]))) ++end;
    if (end == at) return s;
    fields.push_back(std::stoi(d.substr(at, end - at)));
    at = end;
  }
  ++at;  // the one blank after the maximum
  if (fields.size() < 3 || d.size() < at + static_cast<std::size_t>(fields[0]) * fields[1]) return s;
  s.width_px = fields[0];
  s.height_px = fields[1];
  s.pixels.assign(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at) + fields[0] * fields[1]);
  return s;
}

}  // namespace

// D with --printer cups:QUEUE gives one PDF job whose page, rasterised, holds the same dots as
// kurvana-prn's picture of the same printout: every dot of the picture is ink on the page, and the
// page has no ink farther than 3 pixels (at 300 dpi) from a dot.
TEST(PrintSpoolerE2E, DPrintsAPdfPageWithTheSameDots) {
#if !defined(KURVANA_BIN) || !defined(KURVANA_PRN_BIN)
  E2E_SKIP() << "kurvana or kurvana-prn is not built";
#else
  const std::string why = missing();
  if (!why.empty()) E2E_SKIP() << why;
  e2e::TempDir dir("spooler");
  const std::string queue = e2e::uniqueName("KURVANA");
  std::string queue_name;
  for (const char c : queue) queue_name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  Spooler spooler(dir.path, queue_name);
  ASSERT_TRUE(spooler.ready()) << spooler.log();

  // The same printout twice: to the spooler, and to KURVANA.PRN for kurvana-prn.
  fs::create_directories(dir.path / "spooled");
  fs::create_directories(dir.path / "file");
  {
    e2e::TmuxSession t("spooler", "env CUPS_SERVER=" + quote(spooler.socket()) + " PAPERSIZE=a4 COLORTERM=truecolor " +
                                      quote(KURVANA_BIN) + " --printer cups:" + queue_name + " 2> err; exec sleep 120",
                       80, 25, dir.path / "spooled");
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(graphAndPrint(t)) << t.screen();
    ASSERT_TRUE(waitUntil([&] { return spooler.output().size() == 1; }, 60000))
        << fileBytes(dir.path / "spooled/err") << spooler.log();
    t.keys("Escape");
    t.text("an");
  }
  {
    e2e::TmuxSession t("spooler", "env COLORTERM=truecolor " + quote(KURVANA_BIN) + "; exec sleep 120", 80, 25,
                       dir.path / "file");
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(graphAndPrint(t)) << t.screen();
    ASSERT_TRUE(waitUntil([&] {
      return fs::exists(dir.path / "file/KURVANA.PRN") && fs::file_size(dir.path / "file/KURVANA.PRN") > 10000;
    }));
    t.keys("Escape");
    t.text("an");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the spooler's file is written whole
  {
    // For a look, not a limit: how long the writer takes from the D key's bytes to the job handed
    // over (the page made, the job created and sent), the best of five.
    setenv("CUPS_SERVER", spooler.socket().c_str(), 1);
    const std::string bytes = fileBytes(dir.path / "file/KURVANA.PRN");
    double best_ms = 1e9;
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const DeliveryResult r = deliverPrintout(PrinterTarget{PrinterKind::Spooler, queue_name}, bytes, DeliveryLimits{});
      best_ms = std::min(best_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      EXPECT_TRUE(r.delivered()) << deliveryReason(r);
    }
    std::printf("spooler job handed over in %.1f ms (best of 5)\n", best_ms);
    unsetenv("CUPS_SERVER");
  }
  const fs::path pdf = spooler.output().at(0);
  ASSERT_EQ(e2e::run("pdftoppm -r 300 -gray -singlefile " + quote(pdf.string()) + " " +
                     quote((dir.path / "page").string()))
                .status,
            0);
  ASSERT_EQ(e2e::run(quote(KURVANA_PRN_BIN) + " " + quote((dir.path / "file/KURVANA.PRN").string()) + " -o " +
                     quote((dir.path / "paper.png").string()) + " --dpi 300 --paper a4")
                .status,
            0);
  const GraphicsScreen page = readPgm(dir.path / "page.pgm");
#ifdef KURVANA_SHOT_DIR
  e2e::run("convert " + quote((dir.path / "page.pgm").string()) + " -resize 25% " +
           quote(std::string(KURVANA_SHOT_DIR) + "/spooler-page.png"));
#endif
  GraphicsScreen paper;
  ASSERT_EQ(readGraphicsPng((dir.path / "paper.png").c_str(), &paper), 0);
  // kurvana-prn's sheet is turned (the 4:3 picture is larger across A4's length); the spooler
  // prints it on the upright sheet, turned a quarter: the same sheet at 300 dpi either way.
  const bool turned = page.width_px < page.height_px && paper.width_px > paper.height_px;
  ASSERT_TRUE(turned) << page.width_px << "x" << page.height_px << " and " << paper.width_px << "x" << paper.height_px;
  ASSERT_LE(std::abs(page.width_px - paper.height_px), 1);
  ASSERT_LE(std::abs(page.height_px - paper.width_px), 1);
  const int w = paper.width_px, h = std::min(paper.height_px, page.width_px);
  auto paperInk = [&](int x, int y) { return paper.pixels[static_cast<std::size_t>(y) * w + x] != 0; };
  // Turned either way round: the picture's top edge to the page's left, or to its right.
  long best_missing = -1, best_stray = 0, dots = 0;
  for (const bool clockwise : {false, true}) {
    auto pageInk = [&](int x, int y) {
      if (x < 0 || y < 0) return false;
      const int px = clockwise ? page.width_px - 1 - y : y;
      const int py = clockwise ? x : page.height_px - 1 - x;
      if (px < 0 || py < 0 || px >= page.width_px || py >= page.height_px) return false;
      return page.pixels[static_cast<std::size_t>(py) * page.width_px + px] < 128;
    };
    long missing_dots = 0, stray = 0;
    dots = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (paperInk(x, y)) {
          ++dots;
          // The two rasterisers may round an edge to a neighbouring pixel, and the turned sheet's
          // odd pixel of height (3509 against 3508) may lie at either end.
          bool near = false;
          for (int dy = -2; dy <= 2 && !near; ++dy)
            for (int dx = -2; dx <= 2 && !near; ++dx) near = pageInk(x + dx, y + dy);
          missing_dots += near ? 0 : 1;
        } else if (pageInk(x, y)) {
          bool near = false;
          for (int dy = -3; dy <= 3 && !near; ++dy)
            for (int dx = -3; dx <= 3 && !near; ++dx)
              near = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h && paperInk(x + dx, y + dy);
          stray += near ? 0 : 1;
        }
      }
    if (best_missing < 0 || missing_dots < best_missing) best_missing = missing_dots, best_stray = stray;
  }
  EXPECT_GT(dots, 10000);
  EXPECT_LE(best_missing, dots / 200) << "of " << dots << " ink pixels";
  EXPECT_EQ(best_stray, 0);
  // The margins of the ink on the page (the frame spans the screen's width), for a look.
  int top = page.height_px, bottom = -1, left = page.width_px, right = -1;
  for (int y = 0; y < page.height_px; ++y)
    for (int x = 0; x < page.width_px; ++x)
      if (page.pixels[static_cast<std::size_t>(y) * page.width_px + x] < 128) {
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
      }
  const double mm = 25.4 / 300;
  std::printf("spooler page %dx%d px: ink margins left %.1f mm, right %.1f mm, top %.1f mm, bottom %.1f mm\n",
              page.width_px, page.height_px, left * mm, (page.width_px - 1 - right) * mm, top * mm,
              (page.height_px - 1 - bottom) * mm);
  // The frame is the screen's width: the picture's long side lies centred down the sheet.
  EXPECT_NEAR(top * mm, (page.height_px - 1 - bottom) * mm, 1.0);
  EXPECT_NEAR(top * mm, 25.4, 1.0);
#endif
}

// The spooler running, but the printout has nowhere to go: a queue it does not have, and "cups"
// where it has no default printer. Each is told in the program's window with its own reason, and
// on standard error at the end.
TEST(PrintSpoolerE2E, MissingQueueAndNoDefaultAreTold) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "kurvana is not built";
#else
  const std::string why = missing();
  if (!why.empty()) E2E_SKIP() << why;
  e2e::TempDir dir("spooler-missing");
  const std::string queue = e2e::uniqueName("KURVANA");
  std::string queue_name;
  for (const char c : queue) queue_name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  Spooler spooler(dir.path, queue_name);  // one queue, not the default
  ASSERT_TRUE(spooler.ready()) << spooler.log();
  struct Case {
    const char* printer;
    const char* window;
    const char* err;
  };
  const Case cases[] = {
      {"cups:NOSUCH", "Utskriften gikk tapt (cups:NOSUCH): ukjent skriver i CUPS. Trykk ESC",
       "the print spooler has no printer 'NOSUCH'"},
      {"cups", "Utskriften gikk tapt (cups): CUPS har ingen standardskriver. Trykk ESC",
       "the print spooler has no default printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    fs::remove(dir.path / "err");
    {
      // No PRINTER or LPDEST of the caller's: the spooler's own default is what "cups" means.
      e2e::TmuxSession t("spooler-missing", "env -u PRINTER -u LPDEST CUPS_SERVER=" + quote(spooler.socket()) +
                                                " COLORTERM=truecolor " + quote(KURVANA_BIN) + " --printer " +
                                                c.printer + " 2> err; exec sleep 120",
                         80, 25, dir.path);
      ASSERT_TRUE(t.started());
      ASSERT_TRUE(graphAndPrint(t)) << t.screen();
      t.keys("Right");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      t.keys("Escape");
      EXPECT_TRUE(t.waitFor(c.window, 3000)) << t.screen();
      t.keys("Escape");
      EXPECT_TRUE(t.waitFor(" MENY ", 3000)) << t.screen();
      t.text("an");
      EXPECT_TRUE(waitUntil([&] { return fileBytes(dir.path / "err").find(c.err) != std::string::npos; }, 8000))
          << fileBytes(dir.path / "err");
    }
  }
#endif
}
