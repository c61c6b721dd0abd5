// Prompts, choosers and the numeric and choice field editors. Values are formatted into fixed
// buffers whose size bounds every width, and all output goes through putTextAtCursor, so no value
// or width can write past a buffer, wrap into the next row or scroll the window.
#include "tui/typed_fields.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tui/cell_text.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace {

// Buffers of the numeric editors: the text plus its NUL.
constexpr int kNumberBuffer = kNumberFieldMax + 1;
constexpr int kDoubleBuffer = kDoubleFieldMax + 1;

KeyCode upper(KeyCode key) { return key >= 'a' && key <= 'z' ? static_cast<KeyCode>(key - 'a' + 'A') : key; }

bool isEndingFunctionKey(KeyCode key, int16_t endingKeys) {
  const int n = std::clamp<int>(endingKeys, 0, 10);
  return n > 0 && key <= kKeyF1 && key >= functionKeyCode(n);
}

struct Answers {
  char yes;  // 'J' or 'M': stores 1
  char no;   // 'N' or 'K': stores 0
  const char* yesText;
  const char* noText;
};
constexpr Answers kYesNo{'J', 'N', kYesText, kNoText};
constexpr Answers kMaleFemale{'M', 'K', kMaleText, kFemaleText};

const char* answerText(const Answers& a, KeyCode key) { return key == a.yes ? a.yesText : a.noText; }

// Waits for an answer letter, Esc or F1..Fn; Return when `returnAlways` or `leave`; with `leave` also
// every extended key. A click on the region `answerRegion` stands for the key `clickAnswer`.
KeyCode waitForAnswer(const Answers& a, int16_t leave, int16_t endingKeys, bool returnAlways,
                      int16_t answerRegion = -1, KeyCode clickAnswer = 0) {
  for (;;) {
    KeyCode key = upper(readKey());
    if (key == kKeyPointer && answerRegion >= 0 && lastClick().region == answerRegion) key = clickAnswer;
    if (key == a.yes || key == a.no || key == kKeyEsc || isEndingFunctionKey(key, endingKeys)) return key;
    if (key == kKeyReturn && (returnAlways || leave != 0)) return key;
    if (key < 0 && leave != 0) return key;
  }
}

// The answer letters of a "(J/N)" (or "(M/K)") that ends before the cursor on its row, as clicks
// that type them: the prompts write their question and the letters, then ask.
void addAnswerLetterRegions(const Answers& a) {
  ConsoleInfo w;
  conGetInfo(&w);
  const int row = w.windowTop + w.cursorY - 1;
  const int cursor = w.windowLeft + w.cursorX - 1;
  const int cells = cursor - w.windowLeft;
  if (cells < 5) return;
  uint16_t text[256] = {};
  const int from = std::max<int>(w.windowLeft, cursor - 255);
  conSaveRect(static_cast<int16_t>(from), static_cast<int16_t>(row), static_cast<int16_t>(cursor - 1),
              static_cast<int16_t>(row), text);
  const char pattern[5] = {'(', a.yes, '/', a.no, ')'};
  for (int x = cursor - 5; x >= from; --x) {
    bool match = true;
    for (int k = 0; k < 5 && match; ++k) match = (text[x - from + k] & 0xFF) == static_cast<uint8_t>(pattern[k]);
    if (!match) continue;
    addClickRegion(static_cast<int16_t>(x + 1), static_cast<int16_t>(row), static_cast<int16_t>(x + 1),
                   static_cast<int16_t>(row), a.yes);
    addClickRegion(static_cast<int16_t>(x + 3), static_cast<int16_t>(row), static_cast<int16_t>(x + 3),
                   static_cast<int16_t>(row), a.no);
    return;
  }
}

KeyCode ask(const Answers& a, int16_t leave, int16_t endingKeys, bool alwaysHide) {
  const int16_t shown = cursorShown();
  const int16_t mark = clickRegionMark();
  addAnswerLetterRegions(a);
  cursorShow();
  const KeyCode key = waitForAnswer(a, leave, endingKeys, false);
  dropClickRegions(mark);
  if (key == a.yes || key == a.no) putTextAtCursor(answerText(a, key));
  if (alwaysHide || shown == 0) cursorHide();
  return key;
}

KeyCode choose(const Answers& a, int16_t leave, int16_t endingKeys, char current) {
  const int16_t x = conWhereX();
  const int16_t y = conWhereY();
  if (current == a.yes || current == a.no) {
    putTextAtCursor(answerText(a, current));
    conGoto(x, y);
  }
  // A click on the answer shown steps it: the other letter, as if typed.
  ConsoleInfo w;
  conGetInfo(&w);
  const int16_t mark = clickRegionMark();
  const int left = w.windowLeft + x - 1;
  const int top = w.windowTop + y - 1;
  const int16_t answer = addClickRegion(static_cast<int16_t>(left), static_cast<int16_t>(top),
                                        static_cast<int16_t>(left + std::strlen(a.yesText) - 1),
                                        static_cast<int16_t>(top), kKeyPointer);
  const KeyCode step = static_cast<KeyCode>(current == a.yes ? a.no : a.yes);
  cursorShow();
  KeyCode key = waitForAnswer(a, leave, endingKeys, true, answer, step);
  dropClickRegions(mark);
  if (key == kKeyReturn && (current == a.yes || current == a.no)) key = static_cast<KeyCode>(current);
  if (key == a.yes || key == a.no) putTextAtCursor(answerText(a, key));
  cursorHide();
  return key;
}

KeyCode editChoice(const Answers& a, int16_t* value, uint8_t attr, int16_t leave, int16_t endingKeys) {
  if (value == nullptr) return 0;
  const uint8_t callerAttr = attrCurrent();
  const int16_t x = conWhereX();
  const int16_t y = conWhereY();
  conSetAttr(attr);
  KeyCode key = choose(a, leave, endingKeys, *value != 0 ? a.yes : a.no);
  conSetAttr(callerAttr);
  if (key == a.yes || key == a.no) {
    *value = key == a.yes ? 1 : 0;
    key = kKeyReturn;
  }
  conGoto(x, y);
  putTextAtCursor(*value != 0 ? a.yesText : a.noText);
  conGoto(x, y);
  return key;
}

void formatInteger(char* out, int size, long long value, int width) {
  std::snprintf(out, static_cast<std::size_t>(size), "%*lld", std::clamp(width, 0, size - 1), value);
}

// "%*.2f", or "%*g" when that text would not fit `size` - 1 characters (which "%g" always does).
void formatReal(char* out, int size, double value, int width) {
  const int w = std::clamp(width, 0, size - 1);
  const int n = std::snprintf(nullptr, 0, "%*.2f", w, value);
  if (n >= 0 && n < size)
    std::snprintf(out, static_cast<std::size_t>(size), "%*.2f", w, value);
  else
    std::snprintf(out, static_cast<std::size_t>(size), "%*g", w, value);
}

// The shared body of the numeric editors: `format` fills a buffer of `size` bytes for the width,
// `store` converts an edited text into the value.
template <typename Format, typename Store>
KeyCode editNumber(int size, int16_t width, uint8_t attr, int16_t leave, int16_t endingKeys, Format format,
                   Store store) {
  const int w = std::min<int>(width, size - 1);
  char buffer[kDoubleBuffer] = {};
  format(buffer, size, w);
  bool changed = false;
  const KeyCode key = editShownNumber(buffer, static_cast<int16_t>(w), attr, leave, endingKeys, &changed);
  if (changed) store(buffer);
  format(buffer, size, w);
  showAtCursor(buffer);
  return key;
}

template <typename Int>
Int clampInteger(int64_t v) {
  return static_cast<Int>(std::clamp<int64_t>(v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

}  // namespace

void showAtCursor(const char* text) {
  const int16_t x = conWhereX();
  const int16_t y = conWhereY();
  putTextAtCursor(text);
  conGoto(x, y);
}

KeyCode editShownNumber(char* text, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys,
                        bool* changed) {
  const int16_t x = conWhereX();
  const int16_t y = conWhereY();
  // What editLine hands back for a text it did not change: cut to the field, trailing blanks gone.
  std::string shown(text, strnlen(text, static_cast<std::size_t>(std::max<int>(width, 0))));
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  const KeyCode key = editLine(text, width, attr, leaveAtEdges, endingKeys);
  *changed = key != kKeyEsc && key != 0 && shown != text;
  conGoto(x, y);
  return key;
}

KeyCode askYesNo(int16_t leaveAtEdges, int16_t endingKeys) { return ask(kYesNo, leaveAtEdges, endingKeys, false); }
KeyCode askMaleFemale(int16_t leaveAtEdges, int16_t endingKeys) {
  return ask(kMaleFemale, leaveAtEdges, endingKeys, true);
}

KeyCode chooseYesNo(int16_t leaveAtEdges, int16_t endingKeys, char current) {
  return choose(kYesNo, leaveAtEdges, endingKeys, current);
}
KeyCode chooseMaleFemale(int16_t leaveAtEdges, int16_t endingKeys, char current) {
  return choose(kMaleFemale, leaveAtEdges, endingKeys, current);
}

KeyCode editIntField(int16_t* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  if (value == nullptr) return 0;
  return editNumber(
      kNumberBuffer, width, attr, leaveAtEdges, endingKeys,
      [&](char* out, int size, int w) { formatInteger(out, size, *value, w); },
      [&](const char* text) { *value = clampInteger<int16_t>(parseDecimalInteger(text)); });
}

KeyCode editLongField(int32_t* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  if (value == nullptr) return 0;
  return editNumber(
      kNumberBuffer, width, attr, leaveAtEdges, endingKeys,
      [&](char* out, int size, int w) { formatInteger(out, size, *value, w); },
      [&](const char* text) { *value = clampInteger<int32_t>(parseDecimalInteger(text)); });
}

KeyCode editFloatField(float* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  if (value == nullptr) return 0;
  return editNumber(
      kNumberBuffer, width, attr, leaveAtEdges, endingKeys,
      [&](char* out, int size, int w) { formatReal(out, size, *value, w); },
      [&](const char* text) { *value = static_cast<float>(clampReal(parseDecimalReal(text), FLT_MAX)); });
}

KeyCode editDoubleField(double* value, int16_t width, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  if (value == nullptr) return 0;
  return editNumber(
      kDoubleBuffer, width, attr, leaveAtEdges, endingKeys,
      [&](char* out, int size, int w) { formatReal(out, size, *value, w); },
      [&](const char* text) { *value = clampReal(parseDecimalReal(text), DBL_MAX); });
}

KeyCode editYesNoField(int16_t* value, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  return editChoice(kYesNo, value, attr, leaveAtEdges, endingKeys);
}
KeyCode editMaleFemaleField(int16_t* value, uint8_t attr, int16_t leaveAtEdges, int16_t endingKeys) {
  return editChoice(kMaleFemale, value, attr, leaveAtEdges, endingKeys);
}

void showFloat(const float* value, int16_t width) {
  if (value == nullptr) return;
  char buffer[kNumberBuffer] = {};
  formatReal(buffer, kNumberBuffer, *value, width);
  showAtCursor(buffer);
}

void showDouble(const double* value, int16_t width) {
  if (value == nullptr) return;
  char buffer[kDoubleBuffer] = {};
  formatReal(buffer, kDoubleBuffer, *value, width);
  showAtCursor(buffer);
}

int64_t parseDecimalInteger(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulated as a negative number, whose range reaches one further than the positive one.
  int64_t v = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    v = v < (kMin + digit) / 10 ? kMin : v * 10 - digit;
  }
  if (!negative) return v == kMin ? std::numeric_limits<int64_t>::max() : -v;
  return v;
}

double parseDecimalReal(const char* text) {
  if (text == nullptr) return 0.0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const auto digits = [](const char* q) {
    while (*q >= '0' && *q <= '9') ++q;
    return q;
  };
  const char* intEnd = digits(p);
  const char* end = intEnd;
  bool any = intEnd != p;
  if (*end == '.') {
    const char* fracEnd = digits(end + 1);
    if (any || fracEnd != end + 1) {
      any = true;
      end = fracEnd;
    }
  }
  if (!any) return 0.0;
  if (*end == 'e' || *end == 'E') {
    const char* q = end + 1;
    if (*q == '+' || *q == '-') ++q;
    const char* expEnd = digits(q);
    if (expEnd != q) end = expEnd;
  }
  const std::string prefix(start, end);
  return std::strtod(prefix.c_str(), nullptr);
}

double clampReal(double value, double limit) {
  if (value != value) return 0.0;  // NaN
  return std::clamp(value, -limit, limit);
}
