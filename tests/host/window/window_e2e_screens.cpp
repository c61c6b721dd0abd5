// The window side of the window host's end-to-end helpers (window_e2e.h), compiled once for all
// their files: the program started on the display, and screenshots of its window read from xwd and
// held against the headless host's pictures (kept as PNGs for review by eye).
#include "window_e2e.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "host/compose/console_font.h"
#include "host/compose/picture_fit.h"

namespace window_e2e {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

uint32_t be32(const std::string& d, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

// An xwd dump of a 24-bit TrueColor window: big-endian header, colour map, then the pixels.
std::optional<Shot> parseXwd(const std::string& d) {
  if (d.size() < 100) return std::nullopt;
  const uint32_t header = be32(d, 0), w = be32(d, 16), h = be32(d, 20), byte_order = be32(d, 28);
  const uint32_t bpp = be32(d, 44), bpl = be32(d, 48), colours = be32(d, 76);
  if ((bpp != 24 && bpp != 32) || w == 0 || h == 0 || w > 8192 || h > 8192) return std::nullopt;
  const std::size_t start = header + static_cast<std::size_t>(colours) * 12;
  if (d.size() < start + static_cast<std::size_t>(bpl) * h) return std::nullopt;
  Shot s;
  s.w = static_cast<int>(w);
  s.h = static_cast<int>(h);
  s.px.resize(static_cast<std::size_t>(w) * h);
  const std::size_t step = bpp / 8;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data() + start + y * bpl + x * step);
      const uint32_t v = byte_order == 0 ? (p[2] << 16 | p[1] << 8 | p[0])
                                         : (step == 4 ? (p[1] << 16 | p[2] << 8 | p[3]) : (p[0] << 16 | p[1] << 8 | p[2]));
      s.px[static_cast<std::size_t>(y) * w + x] = v;
    }
  return s;
}

std::optional<Shot> screenshot(const Xvfb& x, const std::string& window) {
  return parseXwd(x.x("xwd -silent -id " + window).out);
}

void writePng(const Shot& s, const std::string& name) {
  fs::create_directories(KURVANA_SCREENS_DIR);
  const std::string path = std::string(KURVANA_SCREENS_DIR) + "/" + name + ".png";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.w), static_cast<png_uint_32>(s.h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(s.w) * 3);
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint32_t v = s.px[static_cast<std::size_t>(y * s.w + x)];
      row[static_cast<std::size_t>(x * 3)] = static_cast<unsigned char>(v >> 16);
      row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<unsigned char>(v >> 8);
      row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<unsigned char>(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// How far the window is from showing `picture` inside `border`: the count of picture pixels
// (those whose neighbours all share their colour, so no blending reaches them) that the window
// does not show in their exact colour, plus the window's corner when it is not the border.
int mismatches(const Shot& shot, const Picture& picture, uint32_t border) {
  if (shot.w <= 0 || picture.width_px <= 0) return 1 << 30;
  const PictureFit fit = fitPicture(picture.width_px, picture.height_px, shot.w, shot.h);
  int bad = shot.px[0] == border ? 0 : 1;
  const int pw = picture.width_px, ph = picture.height_px;
  auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * pw + x)]; };
  for (int y = 1; y + 1 < ph; ++y) {
    for (int x = 1; x + 1 < pw; ++x) {
      const uint32_t c = at(x, y);
      bool uniform = true;
      for (int dy = -1; dy <= 1 && uniform; ++dy)
        for (int dx = -1; dx <= 1 && uniform; ++dx) uniform = at(x + dx, y + dy) == c;
      if (!uniform) continue;
      const int wx = fit.x + static_cast<int>((static_cast<long>(2 * x + 1) * fit.w) / (2L * pw));
      const int wy = fit.y + static_cast<int>((static_cast<long>(2 * y + 1) * fit.h) / (2L * ph));
      if (shot.px[static_cast<std::size_t>(wy) * static_cast<std::size_t>(shot.w) + static_cast<std::size_t>(wx)] != c)
        ++bad;
    }
  }
  return bad;
}

// The window pixels that differ from `picture` scaled as the window host scales it (the fit, the
// whole-number enlargement and the smooth rest) inside `border`: every pixel counts, thin lines,
// a curve's single dots and the edges of glyphs included.
int scaledMismatches(const Shot& shot, const Picture& picture, uint32_t border) {
  if (shot.w <= 0 || picture.width_px <= 0) return 1 << 30;
  const PictureFit fit = fitPicture(picture.width_px, picture.height_px, shot.w, shot.h);
  const ScaleTaps xs = scaleTaps(picture.width_px, fit.scale_x, std::min(fit.w, shot.w - fit.x));
  const ScaleTaps ys = scaleTaps(picture.height_px, fit.scale_y, std::min(fit.h, shot.h - fit.y));
  std::vector<uint32_t> frame(shot.px.size(), border);
  drawScaledRows(picture.pixels.data(), picture.width_px, xs, ys, 0, static_cast<int>(ys.first.size()),
                 frame.data() + static_cast<std::size_t>(fit.y) * static_cast<std::size_t>(shot.w) +
                     static_cast<std::size_t>(fit.x),
                 shot.w);
  int bad = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) bad += frame[i] != shot.px[i] ? 1 : 0;
  return bad;
}


const ConsoleFont& fontOf(int height) {
  static ConsoleFont fonts[3];
  const int i = height >= 16 ? 2 : height >= 14 ? 1 : 0;
  if (fonts[i].height == 0) {
    std::string error;
    EXPECT_TRUE(loadConsoleFont(consoleFontPath(height), height, &fonts[i], &error)) << error;
  }
  return fonts[i];
}

}  // namespace

Program::Program(const Xvfb& x, const std::string& binary, std::vector<std::string> args,
                 const std::vector<std::pair<std::string, std::string>>& files)
    : x_(x), work_("window-e2e") {
  for (const auto& [name, bytes] : files) std::ofstream(dir_ / name, std::ios::binary) << bytes;
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    const int out = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setenv("DISPLAY", x.display().c_str(), 1);
    // The tests send signals and expect each to end the program by default; a suite started with
    // nohup or as a background job passes its children signals ignored (SIGHUP, SIGINT, SIGQUIT),
    // which the program rightly keeps. The child starts as from an interactive shell instead.
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Sanitizer builds: the desktop libraries' own lifetime allocations are not leaks of ours.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string suppressions = std::string("suppressions=") + KURVANA_LSAN_SUPPRESSIONS +
                                     (lsan != nullptr && lsan[0] != '\0' ? std::string(":") + lsan : std::string());
    setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
}

Program::~Program() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string Program::window() {
  if (window_.empty()) {
    waitUntil([&] {
      window_ = trimmed(x_.x("xdotool search --onlyvisible --name '^KURVANA'").out);
      if (const auto nl = window_.find('\n'); nl != std::string::npos) window_.resize(nl);
      return !window_.empty();
    });
  }
  return window_;
}

void Program::keys(const std::string& keys) {
  x_.x("xdotool windowfocus --sync " + window() + " key --delay 30 " + keys);
}

void Program::type(const std::string& text) {
  const bool beyond_ascii = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
  x_.x("xdotool windowfocus --sync " + window() + " type --delay " + (beyond_ascii ? "150 " : "30 ") + quote(text));
}

void Program::pointer(int x, int y, const std::string& actions) {
  x_.x("xdotool mousemove --sync --window " + window() + " " + std::to_string(x) + " " + std::to_string(y) + " " +
       actions);
}

std::string Program::title() { return trimmed(x_.x("xdotool getwindowname " + window()).out); }

void Program::signal(int sig) const { kill(pid_, sig); }

void Program::requestClose() { x_.x(std::string(KURVANA_X11_CLOSE_BIN) + " " + window()); }

void Program::destroyWindow() { x_.x(std::string(KURVANA_X11_CLOSE_BIN) + " --destroy " + window()); }

int Program::exitCode(int timeout_ms) {
  if (exited_) return code_;
  int status = 0;
  const bool done = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout_ms);
  if (!done) return -1;
  exited_ = true;
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return code_;
}

int waitForPicture(const Xvfb& x, Program& program, const std::vector<Picture>& pictures, const std::string& name,
                   uint32_t border) {
  int best = 1 << 30;
  Shot last;
  waitUntil([&] {
    const auto shot = screenshot(x, program.window());
    if (!shot) return false;
    last = *shot;
    for (const Picture& p : pictures) {
      const int bad = mismatches(*shot, p, border);
      best = std::min(best, bad == 0 ? scaledMismatches(*shot, p, border) : bad);
    }
    return best == 0;
  });
  if (last.w > 0) writePng(last, name);
  if (best != 0)  // what the window should have shown, beside what it showed
    for (std::size_t i = 0; i < pictures.size(); ++i)
      writePng(Shot{pictures[i].width_px, pictures[i].height_px, pictures[i].pixels},
               name + "-expected" + std::to_string(i));
  return best;
}

std::vector<Picture> textPictures() {
  const TextView view = captureTextView();
  std::vector<Picture> out(2);
  composeText(view, fontOf(view.char_height), true, true, &out[0]);
  composeText(view, fontOf(view.char_height), false, false, &out[1]);
  return out;
}

std::string missingTools() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!e2e::have(tool))
      return std::string(tool) + " is missing: the window host's display tests need Xvfb, xdotool and xwd "
                                 "(scripts/deps.sh installs them)";
  }
  return "";
}

}  // namespace window_e2e
