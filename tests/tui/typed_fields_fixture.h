// The field the typed-field tests edit: at column 10 of row 5, in the caller's colour, edited in
// the input colour; shared by the prompt, choice and numeric field tests.
#pragma once

#include <cstdint>

#include "tui/console.h"

inline constexpr uint8_t kCallerAttr = 0x1F;
inline constexpr uint8_t kEditAttr = 0x70;

inline void placeField() {
  conSetAttr(kCallerAttr);
  conGoto(10, 5);
}
