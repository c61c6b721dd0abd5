// State of the virtual PC: adapter profiles, the BIOS data area, text memory and the graphics
// screen. The services that act on it are in video_bios.cpp and keyboard_bios.cpp.
#include "platform/machine.h"

#include <cstring>

#include "platform/close_request.h"
#include "platform/keyboard_bios.h"
#include "platform/pointer_bios.h"
#include "platform/video_bios.h"

namespace {

// ORDER ADAPTERS
//                           name      drv  mode width  height col  mono   ega    vga    8x8
const AdapterProfile kProfiles[] = {
    /* Vga      */ {"vga",     9,  2, 640, 480, 16, false, true,  true,  50},
    /* Ega      */ {"ega",     3,  1, 640, 350, 16, false, true,  false, 43},
    /* Ega64    */ {"ega64",   4,  1, 640, 350, 4,  false, true,  false, 43},
    /* EgaMono  */ {"egamono", 5,  3, 640, 350, 2,  true,  true,  false, 43},
    /* Mcga     */ {"mcga",    2,  5, 640, 480, 2,  false, false, true,  0},
    /* Cga      */ {"cga",     1,  4, 640, 200, 2,  false, false, false, 0},
    /* Hercules */ {"herc",    7,  0, 720, 348, 2,  true,  false, false, 0},
    /* Ibm8514  */ {"8514",    6,  0, 1024, 768, 256, false, false, false, 0},
    /* Att      */ {"att",     8,  0, 640, 400, 2,  false, false, false, 0},
    /* Pc3270   */ {"pc3270",  10, 0, 720, 350, 2,  false, false, false, 0},
    /* None     */ {"none",    -2, 0, 0,   0,   0,  false, false, false, 0},
};

struct MachineState {
  MachineConfig config;
  uint8_t bios_data[256] = {};
  uint8_t text[kTextMemorySize] = {};
  GraphicsScreen graphics;
  uint32_t power_ons = 0;
};

MachineState& state() {
  static MachineState* s = new MachineState();  // lives for the whole run
  return *s;
}

}  // namespace

const AdapterProfile& adapterProfile(Adapter adapter) { return kProfiles[static_cast<int>(adapter)]; }

bool adapterFromName(const char* name, Adapter* adapter) {
  for (int i = 0; i <= static_cast<int>(Adapter::None); ++i) {
    if (std::strcmp(kProfiles[i].name, name) == 0) {
      *adapter = static_cast<Adapter>(i);
      return true;
    }
  }
  return false;
}

uint8_t biosByte(uint16_t offset) { return offset < 256 ? state().bios_data[offset] : 0; }
uint16_t biosWord(uint16_t offset) {
  return static_cast<uint16_t>(biosByte(offset) | (biosByte(static_cast<uint16_t>(offset + 1)) << 8));
}
void setBiosByte(uint16_t offset, uint8_t value) {
  if (offset < 256) state().bios_data[offset] = value;
}
void setBiosWord(uint16_t offset, uint16_t value) {
  setBiosByte(offset, static_cast<uint8_t>(value & 0xFF));
  setBiosByte(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t* textMemory() { return state().text; }

uint8_t peekText(uint32_t linear) {
  if (linear < kTextMemoryBase || linear >= kTextMemoryBase + kTextMemorySize) return 0;
  return state().text[linear - kTextMemoryBase];
}

void pokeText(uint32_t linear, uint8_t value) {
  if (linear < kTextMemoryBase || linear >= kTextMemoryBase + kTextMemorySize) return;
  state().text[linear - kTextMemoryBase] = value;
}

uint16_t peekTextWord(uint32_t linear) {
  return static_cast<uint16_t>(peekText(linear) | (peekText(linear + 1) << 8));
}

void pokeTextWord(uint32_t linear, uint16_t cell) {
  pokeText(linear, static_cast<uint8_t>(cell & 0xFF));
  pokeText(linear + 1, static_cast<uint8_t>(cell >> 8));
}

uint32_t activePageLinear() {
  const uint32_t segment_base = biosByte(kBiosVideoMode) == 7 ? 0xB0000 : 0xB8000;
  return segment_base + biosWord(kBiosPageStart);
}

GraphicsScreen& graphicsScreen() { return state().graphics; }

const std::array<uint32_t, 16>& pcPalette() {
  static const std::array<uint32_t, 16> palette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return palette;
}

void machineReset(const MachineConfig& config) {
  MachineState& s = state();
  s.config = config;
  ++s.power_ons;
  std::memset(s.bios_data, 0, sizeof s.bios_data);
  std::memset(s.text, 0, sizeof s.text);
  s.graphics = GraphicsScreen{};
  videoHardwareReset();
  const AdapterProfile& profile = adapterProfile(config.adapter);
  if (profile.ega_info) {
    setBiosByte(kBiosEgaInfo, 0x60);      // 256 KiB, cursor emulation on, adapter active
    setBiosByte(kBiosEgaSwitches, 0x09);  // colour display switch setting
  }
  clearKeyQueue();
  clearPointerQueue();
  closeRequestReset();
  const uint8_t fallback = profile.mono_text ? 7 : 3;
  const uint8_t mode = static_cast<uint8_t>(config.start_text_mode & 0xFF);
  biosSetVideoMode(fallback);
  biosSetVideoMode(mode);  // ignored when the adapter has no such text mode
  if ((config.start_text_mode & 0x100) != 0) biosLoad8x8CharSet();
}

const MachineConfig& machineConfig() { return state().config; }
Adapter machineAdapter() { return state().config.adapter; }
uint32_t machinePowerOns() { return state().power_ons; }
