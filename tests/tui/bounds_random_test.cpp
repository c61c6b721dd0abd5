// Whatever arguments arrive, the toolkit writes only to the cells of the screen it shows: random
// sequences of console, screen and window operations on every kind of text screen (fixed seed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video_bios.h"
#include "tui/screen.h"
#include "tui/window.h"
#include "random_args.h"
#include "tui_fixture.h"

// Random operations, many with coordinates far off the screen, never change a byte of text memory
// outside the active page's visible cells.
TEST(ToolkitBounds, RandomOperationsStayOnTheScreen) {
  // Modes 0x103 and 0x107 are 3 + 256 and 7 + 256, the 256 asking for the 43- or 50-row variant,
  // so the table mixes 25, 43 and 50 rows with 40 and 80 columns.
  const TextScreenCase screens[] = {
      {"vga 80x25", Adapter::Vga, 3},       {"vga 40x25", Adapter::Vga, 1},
      {"vga 80x50", Adapter::Vga, 0x103},   {"ega 80x43", Adapter::Ega, 0x103},
      {"herc 80x25", Adapter::Hercules, 7}, {"ega mono 80x43", Adapter::EgaMono, 0x107},
      {"cga 40x25", Adapter::Cga, 1},
  };
  const unsigned seed = 6602;
  // One generator runs through every screen and round, so a failing round depends on all draws
  // before it and can't be replayed alone from the seed.
  RandomArgs gen(seed);
  HeadlessHost headless;
  for (const TextScreenCase& s : screens) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(::testing::Message() << s.id << ", seed " << seed << ", round " << round);
      powerOn(s.adapter, s.mode);
      directVideoRefresh();  // putCell writes where the last refresh found the page
      // Both limits are offsets into the snapshot, two bytes per cell and the end exclusive: in
      // VGA 80x25 the page runs from 0x8000 up to 0x8000 + 4000.
      const uint32_t first = activePageLinear() - kTextMemoryBase;
      const uint32_t last = first + static_cast<uint32_t>(screenColumns() * screenRows() * 2);
      fillTextMemory();
      // Must follow the fill, or the fill itself would show up as stray writes.
      const std::vector<uint8_t> before = textMemorySnapshot();
      for (int op = 0; op < 60; ++op) {
        switch (gen.in(0, 15)) {
          case 0: conSetWindow(gen.coord(), gen.coord(), gen.coord(), gen.coord()); break;
          case 1: conGoto(gen.coord(), gen.coord()); break;
          case 2: conPutChar(static_cast<uint8_t>(gen.in(0, 255))); break;
          // Lengths up to 500 go past the 399 characters conPrintf writes at most.
          case 3: conPrintf("%s", std::string(static_cast<std::size_t>(gen.in(0, 500)), 'p').c_str()); break;
          case 4: conClearEol(); break;
          case 5: conInsertLine(); break;
          case 6: conDeleteLine(); break;
          case 7: {
            const int16_t left = gen.coord();
            const int16_t top = gen.coord();
            const int16_t right = static_cast<int16_t>(left + gen.in(0, 20));
            const int16_t bottom = static_cast<int16_t>(top + gen.in(0, 10));
            if (right < left || bottom < top) break;  // wrapped round 16 bits
            // Both corners are inclusive, so at most 21 * 11 = 231 cells; off-screen cells need
            // room too, because saving stores blanks for them.
            std::vector<uint16_t> cells(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)));
            conSaveRect(left, top, right, bottom, cells.data());
            conRestoreRect(left, top, right, bottom, cells.data());
            break;
          }
          case 8: putCell(gen.coord(), gen.coord(), 'P', 0x4F); break;
          case 9: drawBox(gen.coord(), gen.coord(), gen.coord(), gen.coord()); break;
          case 10: {
            const int16_t left = gen.coord();
            const int16_t top = gen.coord();
            // A draw of -1 puts the right edge one column left of the left edge, so crossed frames
            // are tried as well.
            drawFrame(left, top, static_cast<int16_t>(left + gen.in(-1, 30)),
                      static_cast<int16_t>(top + gen.in(-1, 12)), 0x17, 0x1F, static_cast<int16_t>(gen.in(-1, 3)));
            break;
          }
          case 11: {
            const int16_t left = gen.coord();
            const int16_t top = gen.coord();
            setWindowZoom(static_cast<int16_t>(gen.in(0, 1)));
            setWindowShadow(static_cast<int16_t>(gen.in(0, 1)));
            // Up to 300 characters, far wider than the widest window drawn here (41 columns).
            const std::string title(static_cast<std::size_t>(gen.in(0, 300)), 'T');
            openWindow(left, top, static_cast<int16_t>(left + gen.in(-1, 40)),
                       static_cast<int16_t>(top + gen.in(-1, 15)), 0x17, 0x1F, title.c_str(),
                       static_cast<int16_t>(gen.in(-1, 3)));
            break;
          }
          // The random order can reach this with no window open.
          case 12: closeWindow(); break;
          case 13: printCentered("%s", std::string(static_cast<std::size_t>(gen.in(0, 450)), 'c').c_str()); break;
          case 14:  // other code moving the cursor through the BIOS, anywhere
            // The console re-reads this position when it next writes, so later output may start
            // from a cursor off the screen.
            biosSetCursorPos(0, static_cast<uint8_t>(gen.in(0, 255)), static_cast<uint8_t>(gen.in(0, 255)));
            break;
          case 15: conPutString("\r\n\b\a\t"); break;
        }
      }
      while (openWindowCount() > 0) closeWindow();
      // Taken after the remaining windows are closed, so what closing writes is checked too.
      const std::vector<uint8_t> after = textMemorySnapshot();
      for (uint32_t a = 0; a < kTextMemorySize; ++a) {
        if (a >= first && a < last) continue;
        // The first stray byte ends the whole test, leaving the later rounds and screens unrun.
        ASSERT_EQ(after[a], before[a]) << "text memory offset " << a;
      }
    }
  }
}
