// The program run on a fresh headless PC for the shell's tests, keeping the screen and the menu
// entry under the bar at every key wait; the keys those tests press.
#pragma once

#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/video_bios.h"
#include "shell/kurvana_main.h"

inline constexpr uint16_t kReturn = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;

// Runs the program on a fresh PC and keeps what the screen showed at every key wait.
struct ProgramRun {
  HeadlessHost host;
  std::vector<std::string> screens;      // UTF-8 dump at each key wait
  std::vector<int> highlighted;          // menu entry under the bar at each key wait, -1: none
  explicit ProgramRun(Adapter adapter = Adapter::Vga, uint16_t mode = 3) {
    machineReset(MachineConfig{adapter, mode});
    host.setKeyWaitCheck([this] {
      screens.push_back(screenDump());
      highlighted.push_back(highlightedEntry());
    });
  }
  // The menu's entries stand on screen rows 7 to 13 from column 7; the bar is black on cyan.
  static int highlightedEntry() {
    for (int entry = 0; entry < 7; ++entry)
      if (screenAttr(7, 7 + entry) == 0x30 && screenAttr(22, 7 + entry) == 0x30) return entry;
    return -1;
  }
  int run() { return kurvanaMain(); }
};

inline bool contains(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }
