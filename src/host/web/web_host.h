// The web host: the virtual PC in a page's canvas, pixel for pixel as the window host shows it
// (the composition and the 4:3 fit of host/compose), with the keyboard of the page, files kept in
// the browser and printouts offered as pictures of the paper. Built with Emscripten only; the
// program's blocking waits become yields to the browser (Asyncify), so an idle program costs
// nothing between its blink timers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/held_keys.h"
#include "host/common/host_wait.h"
#include "host/compose/console_font.h"
#include "host/compose/screen_frame.h"
#include "host/web/web_keys.h"
#include "host/web/web_paste.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/keyboard_bios.h"
#include "platform/pointer_bios.h"

// The disk of the page: the real file services on the browser's file system, noting every change
// so that the host hands it to the browser's storage at the next wait.
class WebFileSystem final : public FileSystem {
 public:
  long writeFile(int fd, const void* buffer, std::size_t count) override;
  // Only notes the change: Emscripten's fsync hands the whole folder to IndexedDB through a yield,
  // which a save made while the tab closes cannot wait for. The host hands it over at the next
  // wait, or at once when the tab closes.
  int syncFile(int fd) override;
  int renameFile(const std::string& from, const std::string& to, bool replace) override;
  int removeFile(const std::string& path) override;
  bool changed = false;  // since the last hand-over to the browser's storage
};

class WebHost final : public Host, private HostWaits {
 public:
  WebHost() = default;
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Reads the console fonts (the page has put them into the file system before the program
  // starts), installs the page's disk and itself as the host. False with `error` when a font
  // cannot be read.
  bool start(std::string* error);

  void idle() override;
  void delay(uint32_t delay_ms) override;
  uint64_t nowMs() override;
  void bell() override;
  uint8_t printerWrite(uint8_t byte) override;
  const char* aboutDocumentation() const override;
  const char* aboutPlace() const override;
  [[noreturn]] void exitProgram(int code) override;

  // From the page, while the program waits: a key press; true when it is one of the PC's, so the
  // browser must not act on it.
  bool keyPress(const std::string& code, const std::string& key, WebModifiers mods);
  // From the page: text pasted into it (UTF-8), typed as keys after those already waiting.
  void paste(const std::string& utf8);
  // From the page: a pointer event at (`x`, `y`) in the canvas's pixels, handed to the PC as the
  // place on its screen that the picture shows there.
  void pointer(PointerAction action, PointerButton button, double x, double y, bool touch);

 private:
  // The shared waits' steps (host_wait.h): held keys in first; the screen, printouts and changed
  // files out before each yield; Asyncify's sleep; a yield now and then while keys are typed
  // ahead; the page told when the program waits for a key.
  void prepareWait(WaitKind) override { handOverKeys(); }
  void show() override { beforeWait(); }
  int timeoutMs(uint64_t limit_ms) override { return frame_.timeoutMs(nowMs(), limit_ms); }
  bool waitForInput(int timeout_ms) override;
  void keepUp() override { yieldWhileBusy(); }
  void keyWaitBegins() override;
  void waitEnded() override;
  // Everything a wait does before it yields: printouts and changed files to the page, the picture.
  void beforeWait();
  // Brings the frame up to date and puts into the canvas the rows that changed.
  void refresh();
  // The bytes printed since the last wait, as one printout: its pages as pictures to the page.
  void handOverPrintout();
  // Held keys into the BIOS queue, as many as it has room for.
  void handOverKeys();
  void hold(WebKey key);
  // While keys are typed ahead the program does not wait; this yields to the browser now and then
  // all the same, so that the page shows the progress and takes further keys.
  void yieldWhileBusy();

  ConsoleFont font8_, font14_, font16_;
  ScreenFrame frame_;
  std::vector<uint32_t> rgba_;  // the frame's rows as the canvas takes them (bytes R, G, B, A)

  std::vector<uint8_t> printout_;  // printed since the last wait
  int printouts_ = 0;
  WebFileSystem disk_;
  double awake_since_ms_ = 0;  // when the last wait ended: what follows is the program's own time
  HeldKeys<WebKey> held_;
};

// The installed web host, for the page's calls; nullptr before start.
WebHost* webHost();
