// A printout lost in the window host: after D on the graph screen, the message window is there as
// soon as the graph screen is left, over the menu; it takes only Esc (the menu's keys do nothing
// while it is open), and the line on standard error at the end stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "window_e2e.h"

using namespace window_e2e;

namespace {

// The window's picture now, as a file of the screens folder, read back.
Shot screenshot(const Xvfb& x, Program& program, const std::string& name) {
  fs::create_directories(KURVANA_SCREENS_DIR);
  const std::string file = std::string(KURVANA_SCREENS_DIR) + "/" + name + ".png";
  x.x("import -window " + program.window() + " " + quote(file));
  return e2e::readImage(file);
}

// Pixels that differ between two shots of one size in the rows from `top` to `bottom` (fractions
// of the height).
long changedRows(const Shot& a, const Shot& b, double top, double bottom) {
  if (a.w != b.w || a.h != b.h || a.w == 0) return -1;
  long n = 0;
  for (int y = static_cast<int>(top * a.h); y < static_cast<int>(bottom * a.h); ++y)
    for (int x = 0; x < a.w; ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  return n;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Targets that refuse the printout, in the window: the notice window opens over the menu (rows 2
// to 4 of the text screen change, an eighth of the way down), holds the menu's keys until Esc, and
// the loss is on standard error at the end.
TEST(WindowPrintoutNotice, LostPrintoutIsToldOverTheMenu) {
#ifndef KURVANA_BIN
  E2E_SKIP() << "the kurvana binary is not built";
#else
  const std::string why = missingTools();
  if (!why.empty()) E2E_SKIP() << why;
  if (!e2e::have("import")) E2E_SKIP() << "imagemagick's import is missing";
  struct Case {
    const char* id;
    const char* printer;
    const char* err;
  };
  const Case cases[] = {
      {"disk-full", "/dev/full", "lost 1 printout: cannot write: No space left on device"},
      {"command-fails", "|false", "lost 1 printout: the command ended with status 1"},
      {"no-spooler", "cups:PDF", "lost 1 printout: the print spooler is not running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // the program inherits it
    Program program(x, KURVANA_BIN, {"--window", "--printer", c.printer});
    unsetenv("CUPS_SERVER");
    ASSERT_FALSE(program.window().empty()) << program.output();
    pause(800);
    defineSine(program);
    pause(800);
    program.keys("g");
    pause(1500);
    program.keys("d");
    pause(700);
    program.keys("Escape");
    pause(1500);
    const Shot notice = screenshot(x, program, std::string("printout-notice-") + c.id);
    program.keys("a");  // AVSLUTTE, were the menu taking keys
    pause(700);
    EXPECT_EQ(program.exitCode(300), -1) << "the menu took a key past the notice";
    program.keys("Escape");
    pause(700);
    const Shot menu = screenshot(x, program, std::string("printout-notice-closed-") + c.id);
    EXPECT_GT(changedRows(notice, menu, 2.0 / 25, 4.0 / 25), 1000);
    program.keys("a n");
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(program.output().find(std::string("kurvana: the printer (") + c.printer + ") " + c.err),
              std::string::npos)
        << program.output();
  }
#endif
}
