// The desktop the save and load dialog tests share: a temporary directory of its own and a function
// set with unsaved changes, the keys they press, and the set in memory as a function file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "file_fixture.h"
#include "functions/function_file.h"

inline constexpr uint16_t kReturn = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;

inline bool shows(const std::string& screen, const char* utf8) { return screen.find(utf8) != std::string::npos; }

// A desktop in a temporary directory, with a function set that has unsaved changes.
struct FileDesktop {
  TempDirectory dir;
  DialogDesktop d;
  std::vector<std::string> screens;  // at every key wait
  explicit FileDesktop(const ScreenKind& screen = kColourScreen) : d(screen) {
    setFunctionText(5, "SIN(x)");
    setFunctionText(2, "x^2");
    functionTable.shown[2] = 1;
    functionTable.functions[2].reserved[7] = 0xA5;
    functionTable.modified = 1;
    d.host.setKeyWaitCheck([this] { screens.push_back(screenDump()); });
  }
};

// What the set in memory looks like as a function file.
inline std::string setImage() {
  uint8_t image[kFunctionFileSize] = {};
  functionFileImage(image);
  return std::string(reinterpret_cast<const char*>(image), sizeof image);
}
