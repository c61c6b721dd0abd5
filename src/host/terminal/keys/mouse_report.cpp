// Mouse report forms to pointer events. The button byte is the same in both forms: the low two
// bits the button (3: released, in X10), 4/8/16 the modifiers, 32 motion, 64 the wheel, 128 the
// extra buttons.
#include "host/terminal/keys/mouse_report.h"

#include <algorithm>

namespace {

std::optional<TermMouse> fromButtonCode(int code, bool released, int column, int row) {
  if (column < 1 || row < 1) return std::nullopt;
  TermMouse m;
  m.column = std::min(column, kMaxReportCell);
  m.row = std::min(row, kMaxReportCell);
  if ((code & 128) != 0) return std::nullopt;  // buttons 8 to 11: nothing on the PC's mouse
  const int low = code & 3;
  if ((code & 64) != 0) {
    if ((code & 32) != 0 || low > 1) return std::nullopt;  // horizontal wheel
    m.action = low == 0 ? PointerAction::WheelUp : PointerAction::WheelDown;
    return m;
  }
  constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Middle, PointerButton::Right,
                                        PointerButton::None};
  m.button = kButtons[low];
  if ((code & 32) != 0) {
    m.action = PointerAction::Move;
  } else if (released || low == 3) {
    m.action = PointerAction::Release;
  } else {
    m.action = PointerAction::Press;
  }
  return m;
}

}  // namespace

std::optional<TermMouse> sgrMouseReport(std::string_view params, char final) {
  if (final != 'M' && final != 'm') return std::nullopt;
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digit_seen = false;
  for (const char c : params) {
    if (c >= '0' && c <= '9') {
      if (count > 2) return std::nullopt;
      numbers[count] = std::min(numbers[count] * 10 + (c - '0'), 10 * kMaxReportCell);
      digit_seen = true;
    } else if (c == ';' && digit_seen) {
      ++count;
      digit_seen = false;
    } else {
      return std::nullopt;
    }
  }
  if (count != 2 || !digit_seen) return std::nullopt;
  return fromButtonCode(numbers[0], final == 'm', numbers[1], numbers[2]);
}

std::optional<TermMouse> x10MouseReport(std::string_view b) {
  if (b.size() != 3) return std::nullopt;
  const int code = static_cast<unsigned char>(b[0]) - 32;
  if (code < 0) return std::nullopt;
  return fromButtonCode(code, false, static_cast<unsigned char>(b[1]) - 32, static_cast<unsigned char>(b[2]) - 32);
}
