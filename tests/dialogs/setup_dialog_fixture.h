// The desktop the set-up dialog tests share: a temporary directory of its own for the option file,
// and the standard set-up in memory as an option file, to compare with what the dialog wrote.
#pragma once

#include <cstdint>
#include <string>

#include "dialog_fixture.h"
#include "file_fixture.h"
#include "functions/option_file.h"

// What the standard set-up in memory looks like as an option file.
inline std::string optionImage() {
  uint8_t image[kOptionFileSize] = {};
  optionFileImage(image);
  return std::string(reinterpret_cast<const char*>(image), sizeof image);
}

struct SetupDesktop {
  TempDirectory dir;
  DialogDesktop d;
  explicit SetupDesktop(const ScreenKind& screen = kColourScreen) : d(screen) {}
};
