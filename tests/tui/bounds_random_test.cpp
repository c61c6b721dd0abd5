// Whatever arguments arrive, the toolkit writes only to the cells of the screen it shows: random
// sequences of console, screen and window operations on every kind of text screen (fixed seed).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/video_bios.h"
#include "tui/screen.h"
#include "tui/window.h"
#include "tui_fixture.h"

// Random operations, many with coordinates far off the screen, never change a byte of text memory
// outside the active page's visible cells.
TEST(ToolkitBounds, RandomOperationsStayOnTheScreen) {
  struct Screen {
    const char* id;
    Adapter adapter;
    uint16_t mode;
  };
  const Screen screens[] = {
      {"vga 80x25", Adapter::Vga, 3},       {"vga 40x25", Adapter::Vga, 1},
      {"vga 80x50", Adapter::Vga, 0x103},   {"ega 80x43", Adapter::Ega, 0x103},
      {"herc 80x25", Adapter::Hercules, 7}, {"ega mono 80x43", Adapter::EgaMono, 0x107},
      {"cga 40x25", Adapter::Cga, 1},
  };
  const unsigned seed = 6602;
  std::mt19937 rng(seed);
  const auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Mostly on or near the screen, sometimes just before it, sometimes anywhere in 16 bits.
  const auto coord = [&]() -> int16_t {
    const int kind = rnd(0, 9);
    if (kind == 0) return static_cast<int16_t>(rnd(-32768, 32767));
    if (kind == 1) return static_cast<int16_t>(rnd(-3, 0));
    return static_cast<int16_t>(rnd(1, 90));
  };
  HeadlessHost headless;
  for (const Screen& s : screens) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(::testing::Message() << s.id << ", seed " << seed << ", round " << round);
      powerOn(s.adapter, s.mode);
      directVideoRefresh();  // putCell writes where the last refresh found the page
      const uint32_t first = activePageLinear() - kTextMemoryBase;
      const uint32_t last = first + static_cast<uint32_t>(screenColumns() * screenRows() * 2);
      for (uint32_t a = 0; a < kTextMemorySize; ++a) textMemory()[a] = static_cast<uint8_t>(a * 13 + 5);
      const std::vector<uint8_t> before = textMemorySnapshot();
      for (int op = 0; op < 60; ++op) {
        switch (rnd(0, 15)) {
          case 0: conSetWindow(coord(), coord(), coord(), coord()); break;
          case 1: conGoto(coord(), coord()); break;
          case 2: conPutChar(static_cast<uint8_t>(rnd(0, 255))); break;
          case 3: conPrintf("%s", std::string(static_cast<std::size_t>(rnd(0, 500)), 'p').c_str()); break;
          case 4: conClearEol(); break;
          case 5: conInsertLine(); break;
          case 6: conDeleteLine(); break;
          case 7: {
            const int16_t left = coord();
            const int16_t top = coord();
            const int16_t right = static_cast<int16_t>(left + rnd(0, 20));
            const int16_t bottom = static_cast<int16_t>(top + rnd(0, 10));
            if (right < left || bottom < top) break;  // wrapped round 16 bits
            std::vector<uint16_t> cells(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)));
            conSaveRect(left, top, right, bottom, cells.data());
            conRestoreRect(left, top, right, bottom, cells.data());
            break;
          }
          case 8: putCell(coord(), coord(), 'P', 0x4F); break;
          case 9: drawBox(coord(), coord(), coord(), coord()); break;
          case 10: {
            const int16_t left = coord();
            const int16_t top = coord();
            drawFrame(left, top, static_cast<int16_t>(left + rnd(-1, 30)), static_cast<int16_t>(top + rnd(-1, 12)),
                      0x17, 0x1F, static_cast<int16_t>(rnd(-1, 3)));
            break;
          }
          case 11: {
            const int16_t left = coord();
            const int16_t top = coord();
            setWindowZoom(static_cast<int16_t>(rnd(0, 1)));
            setWindowShadow(static_cast<int16_t>(rnd(0, 1)));
            const std::string title(static_cast<std::size_t>(rnd(0, 300)), 'T');
            openWindow(left, top, static_cast<int16_t>(left + rnd(-1, 40)), static_cast<int16_t>(top + rnd(-1, 15)),
                       0x17, 0x1F, title.c_str(), static_cast<int16_t>(rnd(-1, 3)));
            break;
          }
          case 12: closeWindow(); break;
          case 13: printCentered("%s", std::string(static_cast<std::size_t>(rnd(0, 450)), 'c').c_str()); break;
          case 14:  // other code moving the cursor through the BIOS, anywhere
            biosSetCursorPos(0, static_cast<uint8_t>(rnd(0, 255)), static_cast<uint8_t>(rnd(0, 255)));
            break;
          case 15: conPutString("\r\n\b\a\t"); break;
        }
      }
      while (openWindowCount() > 0) closeWindow();
      const std::vector<uint8_t> after = textMemorySnapshot();
      for (uint32_t a = 0; a < kTextMemorySize; ++a) {
        if (a >= first && a < last) continue;
        ASSERT_EQ(after[a], before[a]) << "text memory offset " << a;
      }
    }
  }
}
