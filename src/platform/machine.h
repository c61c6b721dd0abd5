// The virtual PC: adapter profile, text memory, the BIOS data area, the graphics screen and the
// millisecond clock, as a real PC holds them. The BIOS and DOS services that act on this state live
// in video_bios.h, keyboard_bios.h and dos.h; the host that shows it is reached through host.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// ---- adapter profiles ------------------------------------------------------------------------

enum class Adapter : uint8_t { Vga, Ega, Ega64, EgaMono, Mcga, Cga, Hercules, Ibm8514, Att, Pc3270, None };

struct AdapterProfile {
  const char* name = "";    // the host option's spelling: "vga", "ega", ...
  int16_t driver = 0;       // graphics driver code detection reports; negative: detection fails
  int16_t best_mode = 0;    // graphics mode detection reports
  int16_t width_px = 0;     // best mode's resolution
  int16_t height_px = 0;
  int16_t colours = 0;      // colours the best mode shows at once
  bool mono_text = false;   // text modes: only 7 (true) or 0 to 3 (false)
  bool ega_info = false;    // the EGA information service answers
  bool vga_combination = false;  // the display-combination service answers
  uint8_t rows_8x8 = 0;     // rows with the 8x8 character set; 0: no such mode
};

// ORDER ADAPTERS: rows follow the enumerators.
const AdapterProfile& adapterProfile(Adapter adapter);
// Adapter named by its host option spelling; false when unknown.
bool adapterFromName(const char* name, Adapter* adapter);

// ---- BIOS data area (segment 0040h), as bytes at their offsets -----------------------------

inline constexpr uint16_t kBiosVideoMode = 0x49;     // byte: current video mode
inline constexpr uint16_t kBiosColumns = 0x4A;       // word: columns
inline constexpr uint16_t kBiosPageSize = 0x4C;      // word: bytes per display page
inline constexpr uint16_t kBiosPageStart = 0x4E;     // word: offset of the active page in text memory
inline constexpr uint16_t kBiosCursorPos = 0x50;     // 8 words: cursor of pages 0-7, low column, high row
inline constexpr uint16_t kBiosCursorShape = 0x60;   // word: low end line, high start line (bit 5 off)
inline constexpr uint16_t kBiosActivePage = 0x62;    // byte
inline constexpr uint16_t kBiosCrtcPort = 0x63;      // word: 3D4h colour, 3B4h mono
inline constexpr uint16_t kBiosModeControl = 0x65;   // byte: last value written to the mode register
inline constexpr uint16_t kBiosCtrlBreak = 0x71;     // byte: bit 7 set by Ctrl-Break
inline constexpr uint16_t kBiosRows = 0x84;          // byte: rows - 1 (EGA and later)
inline constexpr uint16_t kBiosCharHeight = 0x85;    // word: scan lines per character
inline constexpr uint16_t kBiosEgaInfo = 0x87;       // byte: bit 0 set = cursor emulation off
inline constexpr uint16_t kBiosEgaSwitches = 0x88;   // byte
// 0x00-0x48 (ports, equipment, keyboard buffer) and the rest of the area are reserved: the program
// never reads them, so the machine keeps them zero.

uint8_t biosByte(uint16_t offset);
uint16_t biosWord(uint16_t offset);
void setBiosByte(uint16_t offset, uint8_t value);
void setBiosWord(uint16_t offset, uint16_t value);

// ---- text memory: segment B000h, 64 KiB; B800h:0000 is offset 8000h ------------------------

inline constexpr uint32_t kTextMemoryBase = 0xB0000;  // linear address of B000h:0000
inline constexpr uint32_t kTextMemorySize = 0x10000;

struct FarAddress {
  uint16_t offset = 0;
  uint16_t segment = 0;
};
inline uint32_t linearAddress(FarAddress a) { return static_cast<uint32_t>(a.segment) * 16u + a.offset; }

// Text memory as bytes. Reads outside B000h..BFFFFh give 0; writes there are dropped, so no
// address the program computes can reach anything but text memory.
uint8_t* textMemory();  // kTextMemorySize bytes
uint8_t peekText(uint32_t linear);
void pokeText(uint32_t linear, uint8_t value);
uint16_t peekTextWord(uint32_t linear);             // little-endian cell: low char, high attribute
void pokeTextWord(uint32_t linear, uint16_t cell);
// Where the active page of the current mode starts (B800h or B000h plus the page offset).
uint32_t activePageLinear();

// ---- graphics screen ------------------------------------------------------------------------

// What a graphics mode shows. The graphics library fills it; hosts show it instead of text memory
// while `active` is set. Every text-mode set clears `active`.
struct GraphicsScreen {
  bool active = false;
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> pixels;           // one palette index per pixel, rows top to bottom
  std::array<uint32_t, 16> rgb = {};     // 0xRRGGBB shown for each palette index in this mode
  uint32_t generation = 0;               // bumped by every change, so hosts can skip a repaint
};
GraphicsScreen& graphicsScreen();

// The screen has a size and one pixel for each of its dots; anything else shows as nothing.
inline bool pixelsWhole(const GraphicsScreen& s) {
  return s.width_px > 0 && s.height_px > 0 &&
         s.pixels.size() == static_cast<std::size_t>(s.width_px) * static_cast<std::size_t>(s.height_px);
}

// The standard 16-colour PC palette (levels 00h/55h/AAh/FFh, brown AA5500h), 0xRRGGBB.
const std::array<uint32_t, 16>& pcPalette();

// ---- the machine as a whole -------------------------------------------------------------------

struct MachineConfig {
  Adapter adapter = Adapter::Vga;
  uint16_t start_text_mode = 3;  // BIOS mode; +256: 8x8 character set (43 or 50 rows)
};

// Powers the machine on: clears memory, sets the start-up text mode as the BIOS would, empties the
// key queue. Tests call it first; the hosts call it once at start.
void machineReset(const MachineConfig& config);
const MachineConfig& machineConfig();
Adapter machineAdapter();
// How many times the machine has been powered on. State kept outside the machine (the graphics
// library's) compares it with the count it was set up under to see that a power-on wiped it.
uint32_t machinePowerOns();

// Border (overscan) colour, set through the video BIOS; hosts paint it around the screen.
uint8_t borderColour();
