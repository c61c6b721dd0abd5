// The terminal host: the virtual PC in a real terminal. It owns the terminal's modes (raw input,
// the alternate screen) from start() until the process ends by any way out, signals included.
// Drawing and key decoding are pure parts of their own (cell_writer.h, screen_render.h,
// key_decoder.h); the host holds the system calls around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/cell_writer.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/printer_file.h"
#include "platform/host.h"

class TerminalHost final : public Host {
 public:
  TerminalHost() = default;
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal on `in_fd` / `out_fd` and installs itself as the host. False, with
  // nothing changed, when they are not a terminal or another terminal host is running.
  bool start(int in_fd, int out_fd);
  // Where the printer port writes: a file path or "|command" (see printer_file.h).
  void setPrinter(std::string target) { printer_.setTarget(std::move(target)); }

  void idle() override;
  void delay(uint32_t delay_ms) override;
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
  void pushKeys();
  void querySize();

  bool started_ = false;
  KeyDecoder decoder_;
  std::vector<TermKey> keys_;
  Frame shown_;                 // what the terminal shows now; columns 0: not known
  Frame graphics_;              // the graphics screen as cells, rebuilt when it changes
  bool graphics_valid_ = false;
  uint32_t graphics_generation_ = 0;
  uint32_t graphics_border_ = 0;
  int term_columns_ = 80;
  int term_rows_ = 25;
  bool notice_shown_ = false;   // the terminal is too small and says so
  ColourDepth depth_ = ColourDepth::Indexed256;
  PrinterFile printer_;
};
