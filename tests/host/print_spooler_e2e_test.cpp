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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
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
  GraphicsScreen paper;
  ASSERT_EQ(readGraphicsPng((dir.path / "paper.png").c_str(), &paper), 0);
  // The same sheet at 300 dpi; the rasteriser rounds the A4 height up, the picture to the nearest.
  ASSERT_EQ(page.width_px, paper.width_px);
  ASSERT_LE(std::abs(page.height_px - paper.height_px), 1);
  const int w = paper.width_px, h = std::min(page.height_px, paper.height_px);
  auto paperInk = [&](int x, int y) { return paper.pixels[static_cast<std::size_t>(y) * w + x] != 0; };
  auto pageInk = [&](int x, int y) { return page.pixels[static_cast<std::size_t>(y) * page.width_px + x] < 128; };
  long dots = 0, missing_dots = 0, stray = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (paperInk(x, y)) {
        ++dots;
        missing_dots += pageInk(x, y) ? 0 : 1;
      } else if (pageInk(x, y)) {
        bool near = false;
        for (int dy = -3; dy <= 3 && !near; ++dy)
          for (int dx = -3; dx <= 3 && !near; ++dx)
            near = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h && paperInk(x + dx, y + dy);
        stray += near ? 0 : 1;
      }
    }
  EXPECT_GT(dots, 10000);
  EXPECT_LE(missing_dots, dots / 200) << "of " << dots << " ink pixels";
  EXPECT_EQ(stray, 0);
#endif
}
