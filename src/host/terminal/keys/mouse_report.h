// The terminal's mouse reports as pointer events on terminal cells: the SGR form the host asks
// for (ESC [ < button ; column ; row M or m, modes 1000/1002 with 1006) and the legacy X10 form
// (ESC [ M and three bytes) that a terminal without 1006 sends instead. Pure; the key decoder
// cuts the reports out of the input and calls these.
#pragma once

#include <optional>
#include <string_view>

#include "platform/pointer_bios.h"

// A pointer event on the terminal's cells: column and row 1-based, as the terminal counts.
struct TermMouse {
  PointerAction action = PointerAction::Move;
  PointerButton button = PointerButton::None;
  int column = 1;
  int row = 1;
  bool operator==(const TermMouse&) const = default;
};

// The largest column or row taken from a report; larger numbers (no terminal has so many cells)
// are held to it, so that arithmetic on them cannot overflow.
inline constexpr int kMaxReportCell = 10'000;

// An SGR report's parameters after the '<' ("0;12;5") and its final byte ('M' pressed or moved,
// 'm' released). nullopt for a report that is no event of ours (horizontal wheel, buttons 8 to
// 11, a malformed list): such a report is dropped, never turned into keys.
std::optional<TermMouse> sgrMouseReport(std::string_view params, char final);

// The three bytes after ESC [ M: button, column and row, each offset by 32.
std::optional<TermMouse> x10MouseReport(std::string_view three_bytes);
