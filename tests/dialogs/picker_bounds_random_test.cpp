// Whatever corners, item lists, starting indexes, values and keys arrive, the grid picker and the
// number and colour fields read only their items and write only inside the console window they
// run in (the picker gives back every cell its window covered): random calls (fixed seed).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../tui/random_args.h"
#include "../tui/tui_fixture.h"
#include "dialogs/custom_fields.h"
#include "dialogs/grid_picker.h"
#include "dialogs/screen_colours.h"
#include "functions/function_table.h"
#include "platform/pc_keys.h"
#include "tui/screen.h"

// Fuzzes the picker and the custom fields over 400 rounds, each on a freshly powered-on colour or
// mono screen with a random console window. A round records the window and all of text memory,
// queues up to 60 keys, then runs either the picker or one field call. After the picker the memory
// must match the snapshot byte for byte; after a field only cells inside the window may differ.
// The window's corners must survive both.
TEST(PickerBounds, RandomPickersAndCustomFieldsStayInTheirPlace) {
  const unsigned seed = 5505;
  RandomArgs gen(seed);
  const uint16_t named[] = {charKey(13), charKey(27), scanKey(kScanUp), scanKey(kScanDown), scanKey(kScanLeft),
                            scanKey(kScanRight), scanKey(kScanPgDn), functionKey(3), charKey('x')};
  HeadlessHost host;
  // Once the scripted keys run out, each further wait gets Esc, so a dialog still waiting can end
  // instead of stalling the round.
  host.setOutOfKeysHandler([&] { host.addKey(charKey(27)); });
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", round " << round);
    const bool mono = gen.in(0, 1) == 0;
    powerOn(mono ? Adapter::Hercules : Adapter::Vga, mono ? 7 : 3);
    applyBuiltInSetup();
    paintDesktop();
    fillTextMemory();
    conSetWindow(gen.coord(), gen.coord(), gen.coord(), gen.coord());
    conGoto(gen.coord(), gen.coord());
    // Read back rather than kept from the random corners, since the checks below need the window
    // actually in force.
    const ConsoleInfo window = consoleInfo();
    const std::vector<uint8_t> before = textMemorySnapshot();
    for (int k = gen.in(0, 60); k > 0; --k) host.addKey(named[gen.in(0, static_cast<int>(std::size(named)) - 1)]);

    if (gen.in(0, 1) == 0) {
      const int16_t count = static_cast<int16_t>(gen.in(-1, 60));
      const int16_t cellWidth = static_cast<int16_t>(gen.in(-1, 30));
      // Exactly count slots of random bytes, NULs included or not: nothing past them may be read.
      std::vector<char> items(static_cast<std::size_t>(std::max(count * std::max<int>(cellWidth, 0), 1)));
      for (char& c : items) c = static_cast<char>(gen.in(0, 4) == 0 ? 0 : gen.in(1, 255));
      // One round in four draws from the whole 16-bit range; the others stay near the item count,
      // where off-by-one starts are likelier.
      int16_t selected = static_cast<int16_t>(gen.in(0, 3) == 0 ? gen.in(-32768, 32767) : gen.in(-2, 70));
      const int16_t left = gen.coord();
      const int16_t top = gen.coord();
      std::string title(static_cast<std::size_t>(gen.in(0, 90)), '\n');
      std::string note(static_cast<std::size_t>(gen.in(0, 90)), '\r');
      GridPick pick{items.data(), count, cellWidth, left, top, static_cast<int16_t>(left + gen.in(-1, 40)),
                    static_cast<int16_t>(top + gen.in(-1, 20)), 0x3F, 0x3E, 0x07, title.c_str(), note.c_str(),
                    &selected};
      const KeyCode key = pickFromGrid(pick);
      ASSERT_TRUE(key == 13 || key == 27);
      ASSERT_TRUE(textMemorySnapshot() == before);
    } else {
      // The exponents reach both ends of double: 1 * 2^-1070 is subnormal, and 16 * 2^1020
      // overflows to infinity.
      double number = gen.in(0, 3) == 0 ? std::nan("") : std::ldexp(gen.in(-1000, 1000), gen.in(-1070, 1020));
      int16_t colour = static_cast<int16_t>(gen.in(0, 2) == 0 ? gen.in(-32768, 32767) : gen.in(0, 15));
      const int16_t width = static_cast<int16_t>(gen.in(-3, 70));
      // The sign of the width selects the type behind the pointer: negative goes with the int16_t
      // colour, zero or more with the double.
      void* value = width < 0 ? static_cast<void*>(&colour) : static_cast<void*>(&number);
      if (gen.in(0, 1) == 0)
        displayCustomField(value, width);
      else
        editCustomField(value, width, static_cast<uint8_t>(gen.in(0, 255)), static_cast<int16_t>(gen.in(0, 1)),
                        static_cast<int16_t>(gen.in(0, 10)));
      const uint32_t first = activePageLinear() - kTextMemoryBase;
      const std::vector<uint8_t> now = textMemorySnapshot();
      for (uint32_t a = 0; a < kTextMemorySize; ++a) {
        bool inside = false;
        // Offsets below the active page stay outside; without this test the unsigned subtraction
        // would wrap.
        if (a >= first) {
          const uint32_t cell = (a - first) / 2;
          // A cell takes two bytes, 80 to a row: 164 bytes into the page is cell 82, so column 3,
          // row 2.
          const int x = static_cast<int>(cell % 80) + 1;
          const int y = static_cast<int>(cell / 80) + 1;
          inside = x >= window.windowLeft && x <= window.windowRight && y >= window.windowTop && y <= window.windowBottom;
        }
        ASSERT_TRUE(inside || now[a] == before[a]) << "text memory offset " << a;
      }
    }
    const ConsoleInfo after = consoleInfo();
    ASSERT_EQ(after.windowLeft, window.windowLeft);
    ASSERT_EQ(after.windowRight, window.windowRight);
    ASSERT_EQ(after.windowTop, window.windowTop);
    ASSERT_EQ(after.windowBottom, window.windowBottom);
  }
}
