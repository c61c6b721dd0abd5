// The terminal host: the virtual PC in a real terminal. It owns the terminal's modes (raw input,
// the alternate screen) from start() until the process ends by any way out, signals included.
// Drawing, key and mouse decoding and the graphics screen are parts of their own (text/, keys/,
// caps/, terminal_graphics.h); the host holds the system calls around them. The terminal reports
// the mouse (SGR reports of buttons, drags and the wheel) only while the program runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/held_keys.h"
#include "host/common/printer_port.h"
#include "host/terminal/caps/terminal_caps.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/keys/key_decoder.h"
#include "host/terminal/terminal_graphics.h"
#include "host/terminal/text/cell_writer.h"
#include "host/terminal/text/screen_view.h"
#include "platform/host.h"

// Why the terminal that TERM names cannot show the program (TERM unset or "dumb": no colour or
// cursor sequences); nullptr when it can.
const char* unusableTerminalReason(const char* term);

// The cursor style (the DECSCUSR number) the terminal reported in a status string reply, the
// body of "ESC P 1 $ r 2 SP q ESC \" for instance; -1 when the body is no such report.
int cursorStyleFromReply(const TermReply& reply);

class TerminalHost final : public Host {
 public:
  TerminalHost() = default;
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal on `in_fd` / `out_fd` and installs itself as the host. False, with
  // nothing changed, when they are not a terminal or another terminal host is running.
  bool start(int in_fd, int out_fd);
  // Where the printer port's printouts go (see printer_target.h).
  void setPrinter(PrinterTarget target) { printer_.setTarget(std::move(target)); }
  // How to show the graphics screen (the --graphics option); before start(), which probes the
  // terminal for auto.
  void setGraphicsMode(GraphicsMode mode) { graphics_wanted_ = mode; }
  GraphicsMode graphicsMode() const { return caps_.mode; }
  // The picture of the cell mode (braille or half blocks).
  void setCellStyle(CellStyle style) { cell_style_ = style; }

  void idle() override;
  void delay(uint32_t delay_ms) override;
  void wake() override;
  uint64_t nowMs() override;
  void bell() override;
  uint8_t printerWrite(uint8_t byte) override;
  [[noreturn]] void exitProgram(int code) override;

 private:
  void refresh();
  // Waits up to `timeout_ms` (-1: without limit) for input, reads it into the key queue and
  // resolves a lone Esc whose time is up.
  void waitForInput(int timeout_ms);
  // Milliseconds until the next thing the host must act on (a blink phase, the Esc timeout) or
  // until `limit_ms`, whichever is first; -1 when nothing is due.
  int timeoutMs(uint64_t limit_ms);
  // Decoded keys into the host's queue, in the order typed (Ctrl-Break among them): dropped while
  // the too-small notice shows, and once the queue is full the rest of the burst with one bell.
  void queueKeys();
  // As many queued keys into the BIOS queue as it has room for.
  void pushKeys();
  void takeReplies();
  // Decoded mouse reports to the PC's pointer, each at the place of the PC screen its terminal
  // cell shows: dropped while the notice shows, and presses and wheel notches off the picture.
  void queuePointer();
  // Queries went out that end with the device attributes query: until its reply, an Esc waits
  // as long as a reply's piece would.
  void queriesSent(const char* queries, std::size_t size);
  bool answersOutstanding();
  // At the end: waits a moment for the answers to the start-up queries that are still out, so
  // that they are not left for the shell to print.
  void drainReplies(int max_ms);
  void querySize();

  bool started_ = false;
  KeyDecoder decoder_;
  std::vector<TermKey> keys_;     // decoded, not yet queued
  std::vector<TermReply> replies_;
  std::vector<TermMouse> mouse_;  // decoded, not yet handed to the PC
  HeldKeys<TermKey> held_;        // waiting for room in the BIOS queue
  bool awaiting_attributes_ = false;  // the device attributes reply to the latest queries is out
  uint64_t queries_sent_ms_ = 0;
  Frame shown_;                 // what the terminal shows now; columns 0: not known
  TextPlacement text_view_;     // where the text screen was last placed
  int text_columns_ = 80;       // and its size
  int text_rows_ = 25;
  bool pointer_on_picture_ = false;  // the last pointer event lay on the PC screen
  double pointer_fx_ = 0;            // and there
  double pointer_fy_ = 0;
  int term_columns_ = 80;
  int term_rows_ = 25;
  bool notice_shown_ = false;   // the terminal is too small and says so
  ColourDepth depth_ = ColourDepth::Indexed256;
  PrinterPort printer_;
  GraphicsMode graphics_wanted_ = GraphicsMode::Auto;
  CellStyle cell_style_ = CellStyle::Braille;
  TerminalCaps caps_;
  TerminalGraphics graphics_;
};
