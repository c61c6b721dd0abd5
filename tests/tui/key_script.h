// Key scripts written as text for the headless host: characters type themselves, and named keys
// stand in angle brackets: <Ret> <Esc> <BS> <Tab> <CtrlY> <Brk> (Ctrl-Break) <Up> <Down> <Left>
// <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <F1> .. <F10> <ShiftF1>.
// Pointer events on a text cell (column,row, 1-based) stand in angle brackets too, each at one key
// wait: <Click c,r> (left button pressed and released), <RClick c,r> (right button), <MClick c,r>
// (middle button), <Tap c,r> (a finger), <WheelUp c,r>, <WheelDown c,r>, <Move c,r>.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/headless/headless_host.h"
#include "platform/pc_keys.h"

inline void addScript(HeadlessHost& host, std::string_view script) {
  struct Named {
    const char* name;
    uint16_t word;
  };
  static const Named kNamed[] = {
      {"Ret", charKey(13)},           {"Esc", charKey(27)},           {"BS", charKey(8)},
      {"Tab", charKey(9)},            {"CtrlY", charKey(25)},         {"Up", scanKey(kScanUp)},
      {"Down", scanKey(kScanDown)},   {"Left", scanKey(kScanLeft)},   {"Right", scanKey(kScanRight)},
      {"Home", scanKey(kScanHome)},   {"End", scanKey(kScanEnd)},     {"PgUp", scanKey(kScanPgUp)},
      {"PgDn", scanKey(kScanPgDn)},   {"Ins", scanKey(kScanIns)},     {"Del", scanKey(kScanDel)},
      {"ShiftF1", scanKey(kScanShiftF1)},
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      host.addKey(charKey(static_cast<uint8_t>(script[i])));
      continue;
    }
    const std::size_t close = script.find('>', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name");
    const std::string name(script.substr(i + 1, close - i - 1));
    i = close;
    if (name == "Brk") {
      host.addCtrlBreak();
      continue;
    }
    if (const std::size_t blank = name.find(' '); blank != std::string::npos) {
      const std::string kind = name.substr(0, blank);
      const std::size_t comma = name.find(',', blank);
      if (comma == std::string::npos) throw std::invalid_argument("pointer event without column,row: " + name);
      const int column = std::stoi(name.substr(blank + 1, comma - blank - 1));
      const int row = std::stoi(name.substr(comma + 1));
      if (kind == "Click")
        host.addClick(column, row);
      else if (kind == "RClick")
        host.addClick(column, row, PointerButton::Right);
      else if (kind == "MClick")
        host.addClick(column, row, PointerButton::Middle);
      else if (kind == "Tap")
        host.addTap(column, row);
      else if (kind == "WheelUp")
        host.addWheel(PointerAction::WheelUp, column, row);
      else if (kind == "WheelDown")
        host.addWheel(PointerAction::WheelDown, column, row);
      else if (kind == "Move")
        host.addPointer(PointerAction::Move, PointerButton::None, (column - 0.5) / 80, (row - 0.5) / 25);
      else
        throw std::invalid_argument("unknown pointer event " + kind);
      continue;
    }
    if (name.size() >= 2 && name[0] == 'F' && name[1] >= '0' && name[1] <= '9') {
      host.addKey(functionKey(std::stoi(name.substr(1))));
      continue;
    }
    bool found = false;
    for (const Named& n : kNamed)
      if (name == n.name) {
        host.addKey(n.word);
        found = true;
      }
    if (!found) throw std::invalid_argument("unknown key name " + name);
  }
}
