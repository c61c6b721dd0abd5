// The terminal host: the virtual PC in a real terminal. It owns the terminal's modes (raw input,
// the alternate screen) from start() until the process ends by any way out, signals included.
// Drawing and key decoding are pure parts of their own (cell_writer.h, screen_render.h,
// key_decoder.h); the host holds the system calls around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/held_keys.h"
#include "host/terminal/cell_writer.h"
#include "host/terminal/graph_cells.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/pixel_view.h"
#include "host/common/printer_port.h"
#include "host/terminal/terminal_caps.h"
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
  // At the end: waits a moment for the answers to the start-up queries that are still out, so
  // that they are not left for the shell to print.
  void drainReplies(int max_ms);
  void querySize();
  // Graphics in a pixel mode (terminal_graphics.cpp): the cells under the picture, and the image
  // bytes after them; `cells_written`: the cells were just (re)painted, which may cover the image.
  bool pixelGraphics() const { return caps_.mode == GraphicsMode::Kitty || caps_.mode == GraphicsMode::Sixel; }
  Frame graphicsCellsNow(const GraphicsScreen& graphics, uint32_t border_rgb) const;
  PixelLayout pixelLayoutNow(const GraphicsScreen& graphics, const std::vector<TextRun>& runs) const;
  // Between two frames of the graphics screen, cells changed that the image covers (anything
  // but the text rows of a shrunk picture): the image must be sent again over them.
  bool pictureCellsChanged(const Frame& shown, const Frame& next) const;
  std::string pixelGraphicsUpdate(const GraphicsScreen& graphics, uint32_t border_rgb, bool cells_written);
  // The terminal's size or font may have changed: images are placed anew.
  void graphicsResized(int out_fd);

  bool started_ = false;
  KeyDecoder decoder_;
  std::vector<TermKey> keys_;     // decoded, not yet queued
  std::vector<TermReply> replies_;
  HeldKeys<TermKey> held_;        // waiting for room in the BIOS queue
  bool awaiting_attributes_ = false;  // the device attributes reply to the start-up queries is out
  Frame shown_;                 // what the terminal shows now; columns 0: not known
  Frame graphics_;              // the graphics screen as cells, rebuilt when it changes
  bool graphics_valid_ = false;
  uint32_t graphics_generation_ = 0;
  uint32_t graphics_border_ = 0;
  int term_columns_ = 80;
  int term_rows_ = 25;
  bool notice_shown_ = false;   // the terminal is too small and says so
  ColourDepth depth_ = ColourDepth::Indexed256;
  PrinterPort printer_;
  GraphicsMode graphics_wanted_ = GraphicsMode::Auto;
  CellStyle cell_style_ = CellStyle::Braille;
  TerminalCaps caps_;
  PixelView pixels_;
  PixelLayout pixels_layout_;   // where the picture was last placed
};
