// Whatever widths, positions, values and keys arrive, the line editor, the typed fields, the
// prompts and forms write only inside the console window they run in and inside their buffers,
// and give the console window back: random operations and key scripts on every kind of text
// screen (fixed seed).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "tui/forms.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"
#include "random_args.h"
#include "tui_fixture.h"

namespace {

constexpr int kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

// A buffer of `size` bytes followed by guard bytes that nothing may touch.
struct GuardedBuffer {
  std::vector<char> bytes;
  int size = 0;
  explicit GuardedBuffer(int n) : bytes(static_cast<std::size_t>(n + kGuard), static_cast<char>(kGuardByte)), size(n) {}
  char* data() { return bytes.data(); }
  bool guardIntact() const {
    for (int i = size; i < size + kGuard; ++i)
      if (static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)]) != kGuardByte) return false;
    return true;
  }
};

}  // namespace

TEST(InputBounds, RandomFieldsPromptsAndFormsStayInTheirWindowAndBuffers) {
  const TextScreenCase screens[] = {
      {"vga 80x25", Adapter::Vga, 3},     {"vga 40x25", Adapter::Vga, 1},       {"vga 80x50", Adapter::Vga, 0x103},
      {"ega 80x43", Adapter::Ega, 0x103}, {"herc 80x25", Adapter::Hercules, 7},
  };
  const unsigned seed = 6405;
  RandomArgs gen(seed);
  const auto width = [&]() -> int16_t {
    const int kind = gen.in(0, 9);
    if (kind == 0) return static_cast<int16_t>(gen.in(-5, 0));
    if (kind == 1) return static_cast<int16_t>(gen.in(250, 400));
    return static_cast<int16_t>(gen.in(1, 45));
  };
  const double reals[] = {0.0, -1.0, 123.456, -0.001, 1e30, -3.4e38, 1e300, -1.7976931348623157e308,
                          5e-324, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::nan("")};
  const auto real = [&] { return reals[gen.in(0, static_cast<int>(std::size(reals)) - 1)]; };
  const uint16_t named[] = {charKey(13), charKey(27), charKey(8), charKey(9), charKey(25),
                            scanKey(kScanUp), scanKey(kScanDown), scanKey(kScanLeft), scanKey(kScanRight),
                            scanKey(kScanHome), scanKey(kScanEnd), scanKey(kScanPgUp), scanKey(kScanPgDn),
                            scanKey(kScanIns), scanKey(kScanDel), scanKey(kScanShiftF1), functionKey(1),
                            functionKey(2), functionKey(10)};

  HeadlessHost host;
  // Whatever waits longer than its script is ended with Esc.
  host.setOutOfKeysHandler([&] { host.addKey(charKey(27)); });
  for (const TextScreenCase& s : screens) {
    for (int round = 0; round < 60; ++round) {
      SCOPED_TRACE(::testing::Message() << s.id << ", seed " << seed << ", round " << round);
      powerOn(s.adapter, s.mode);
      fillTextMemory();
      conSetWindow(gen.coord(), gen.coord(), gen.coord(), gen.coord());
      conGoto(gen.coord(), gen.coord());
      conSetAttr(static_cast<uint8_t>(gen.in(0, 255)));
      setInsertMode(static_cast<int16_t>(gen.in(0, 1)));
      const ConsoleInfo window = consoleInfo();
      const std::vector<uint8_t> before = textMemorySnapshot();

      for (int k = gen.in(0, 40); k > 0; --k) {
        const int kind = gen.in(0, 5);
        if (kind == 0) host.addCtrlBreak();
        else if (kind <= 2) host.addKey(named[gen.in(0, static_cast<int>(std::size(named)) - 1)]);
        else host.addKey(charKey(static_cast<uint8_t>(gen.in(1, 255))));
      }

      std::vector<std::unique_ptr<GuardedBuffer>> buffers;
      const auto textBuffer = [&](int16_t w) {
        const int size = std::max<int>(w, 0) + 1;
        buffers.push_back(std::make_unique<GuardedBuffer>(size));
        GuardedBuffer& b = *buffers.back();
        const int length = gen.in(0, size - 1);
        for (int i = 0; i < length; ++i) b.data()[i] = static_cast<char>(gen.in(1, 255));
        b.data()[length] = '\0';
        return b.data();
      };
      int16_t i16 = static_cast<int16_t>(gen.in(-32768, 32767));
      int32_t i32 = static_cast<int32_t>(gen.bits());
      float f32 = static_cast<float>(real());
      double f64 = real();
      const int16_t leave = static_cast<int16_t>(gen.in(0, 1));
      const int16_t keys = static_cast<int16_t>(gen.in(-1, 12));
      const uint8_t attr = static_cast<uint8_t>(gen.in(0, 255));
      switch (gen.in(0, 9)) {
        case 0: {
          const int16_t w = width();
          editLine(textBuffer(w), w, attr, leave, keys);
          break;
        }
        case 1: editIntField(&i16, width(), attr, leave, keys); break;
        case 2: editLongField(&i32, width(), attr, leave, keys); break;
        case 3: editFloatField(&f32, width(), attr, leave, keys); break;
        case 4: editDoubleField(&f64, width(), attr, leave, keys); break;
        case 5:
          if (gen.in(0, 1) == 0) editYesNoField(&i16, attr, leave, keys);
          else editMaleFemaleField(&i16, attr, leave, keys);
          break;
        case 6:
          if (gen.in(0, 1) == 0) askYesNo(leave, keys);
          else askMaleFemale(leave, keys);
          break;
        case 7: chooseYesNo(leave, keys, static_cast<char>(gen.in(0, 127))); break;
        case 8:
          if (gen.in(0, 1) == 0) showFloat(&f32, width());
          else showDouble(&f64, width());
          break;
        case 9: {
          for (int n = gen.in(0, 8); n > 0; --n) {
            const int16_t type = static_cast<int16_t>(gen.in(-1, 9));
            const int16_t w = width();
            void* value = type == FieldText ? static_cast<void*>(textBuffer(w))
                          : type == FieldLong ? static_cast<void*>(&i32)
                          : type == FieldFloat ? static_cast<void*>(&f32)
                          : type == FieldDouble ? static_cast<void*>(&f64)
                                                : static_cast<void*>(&i16);
            formAddField(gen.coord(), gen.coord(), static_cast<int16_t>(gen.in(0, 3)), value, type, w);
          }
          if (gen.in(0, 3) == 0) drawField(static_cast<int16_t>(gen.in(-1, 9)));
          formSetRedrawAll(static_cast<int16_t>(gen.in(0, 1)));
          runForm(static_cast<int16_t>(gen.in(-2, 10)));
          break;
        }
      }

      for (const auto& b : buffers) ASSERT_TRUE(b->guardIntact());
      const ConsoleInfo after = consoleInfo();
      ASSERT_EQ(after.windowLeft, window.windowLeft);
      ASSERT_EQ(after.windowTop, window.windowTop);
      ASSERT_EQ(after.windowRight, window.windowRight);
      ASSERT_EQ(after.windowBottom, window.windowBottom);
      // Every cell outside the console window, and every byte beyond the visible page, as before.
      const uint32_t first = activePageLinear() - kTextMemoryBase;
      const std::vector<uint8_t> now = textMemorySnapshot();
      const int columns = screenColumns();
      for (uint32_t a = 0; a < kTextMemorySize; ++a) {
        bool inside = false;
        if (a >= first) {
          const uint32_t cell = (a - first) / 2;
          const int x = static_cast<int>(cell % static_cast<uint32_t>(columns)) + 1;
          const int y = static_cast<int>(cell / static_cast<uint32_t>(columns)) + 1;
          inside = x >= window.windowLeft && x <= window.windowRight && y >= window.windowTop && y <= window.windowBottom;
        }
        ASSERT_TRUE(inside || now[a] == before[a]) << "text memory offset " << a;
      }
    }
  }
}
