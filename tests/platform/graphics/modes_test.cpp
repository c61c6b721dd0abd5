// Detection, registration, initgraph and its errors, mode switching and the return to text mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "graphics_test_support.h"
#include "platform/graphics/font_8x8.h"
#include "platform/video_bios.h"

namespace {

void powerOn(Adapter adapter, uint16_t start_text_mode = 3) {
  MachineConfig config;
  config.adapter = adapter;
  config.start_text_mode = start_text_mode;
  machineReset(config);
}

struct DetectCase {
  Adapter adapter;
  int16_t driver;
  int16_t mode;
};

}  // namespace

// detectgraph reports each adapter's driver code and best mode without an error.
TEST(GraphicsModes, DetectionReportsEveryAdapter) {
  const DetectCase cases[] = {
      {Adapter::Vga, DriverVga, ModeVgaHi},          {Adapter::Ega, DriverEga, ModeEgaHi},
      {Adapter::Ega64, DriverEga64, ModeEga64Hi},    {Adapter::EgaMono, DriverEgaMono, ModeEgaMonoHi},
      {Adapter::Mcga, DriverMcga, ModeMcgaHi},       {Adapter::Cga, DriverCga, ModeCgaHi},
      {Adapter::Hercules, DriverHercMono, ModeHercMonoHi}, {Adapter::Ibm8514, DriverIbm8514, 0},
      {Adapter::Att, DriverAtt400, 0},               {Adapter::Pc3270, DriverPc3270, 0},
  };
  for (const DetectCase& c : cases) {
    powerOn(c.adapter);
    int16_t driver = -99;
    int16_t mode = -99;
    detectgraph(&driver, &mode);
    EXPECT_EQ(driver, c.driver) << adapterProfile(c.adapter).name;
    EXPECT_EQ(mode, c.mode) << adapterProfile(c.adapter).name;
    EXPECT_EQ(graphresult(), GraphOk) << adapterProfile(c.adapter).name;
  }
}

// Without an adapter detection fails; graphresult reports it once and is clear on the next read.
TEST(GraphicsModes, NoAdapterFailsDetectionAndResultClearsOnRead) {
  powerOn(Adapter::None);
  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);
  EXPECT_EQ(driver, GraphNoAdapter);
  EXPECT_EQ(graphresult(), GraphNoAdapter);
  EXPECT_EQ(graphresult(), GraphOk);
  EXPECT_STREQ(grapherrormsg(GraphNoAdapter), "No graphics adapter detected");
}

struct InitErrorCase {
  const char* id;
  Adapter adapter;
  int16_t driver;
  int16_t mode;
  int16_t error;
  const char* message;
};

void expectInitgraphFails(const InitErrorCase& c) {
  int16_t driver = c.driver;
  int16_t mode = c.mode;
  initgraph(&driver, &mode, "");
  const int16_t result = graphresult();
  EXPECT_EQ(result, c.error) << c.id;
  EXPECT_EQ(driver, c.error) << c.id;
  EXPECT_STREQ(grapherrormsg(result), c.message) << c.id;
  EXPECT_EQ(graphresult(), GraphOk) << c.id;
  EXPECT_FALSE(graphicsScreen().active) << c.id;
  EXPECT_EQ(biosByte(kBiosVideoMode), 3) << c.id;
}

// Each way initgraph can fail leaves text mode on, reports its code once, puts the code into the
// driver variable and has its own message.
TEST(GraphicsModes, InitgraphErrorPaths) {
  const InitErrorCase cases[] = {
      {"no adapter", Adapter::None, DriverDetect, 0, GraphNoAdapter, "No graphics adapter detected"},
      {"8514 not linked", Adapter::Ibm8514, DriverDetect, 0, GraphDriverMissing,
       "Graphics driver not found (not registered)"},
      {"AT&T not linked", Adapter::Att, DriverAtt400, 0, GraphDriverMissing, "Graphics driver not found (not registered)"},
      {"wrong adapter", Adapter::Vga, DriverCga, ModeCgaHi, GraphWrongAdapter,
       "The display adapter does not support this driver"},
      {"bad mode", Adapter::Cga, DriverCga, 0, GraphInvalidMode, "Invalid graphics mode for the selected driver"},
      {"bad driver", Adapter::Vga, 11, 0, GraphInvalidDriver, "Unknown graphics driver code"},
      {"negative driver", Adapter::Vga, -3, 0, GraphInvalidDriver, "Unknown graphics driver code"},
  };
  for (const InitErrorCase& c : cases) {
    powerOn(c.adapter);
    registerAll();
    expectInitgraphFails(c);
  }
}

// A driver that was not registered fails as if its file were missing, detected or named.
TEST(GraphicsModes, UnregisteredDriverIsMissing) {
  powerOn(Adapter::Vga);
  registerbgidriver(&kHercDriver);
  registerbgidriver(&kCgaDriver);
  registerbgifont(&kSmallFont);
  expectInitgraphFails({"detected", Adapter::Vga, DriverDetect, 0, GraphDriverMissing,
                        "Graphics driver not found (not registered)"});
  powerOn(Adapter::Ega);
  expectInitgraphFails({"named", Adapter::Ega, DriverEga, ModeEgaHi, GraphDriverMissing,
                        "Graphics driver not found (not registered)"});
  registerbgidriver(&kEgaVgaDriver);
  int16_t driver = DriverEga;
  int16_t mode = ModeEgaHi;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GraphOk);
}

// Only our own images can be registered.
TEST(GraphicsModes, ForeignImagesAreRefused) {
  powerOn(Adapter::Vga);
  const GraphDriverImage fake_driver = {"EGAVGA", {DriverVga, 0, 0, 0}};
  const GraphFontImage fake_font = {"SMALL", FontSmall};
  EXPECT_EQ(registerbgidriver(&fake_driver), GraphInvalidImage);
  EXPECT_EQ(graphresult(), GraphInvalidImage);
  EXPECT_EQ(registerbgifont(&fake_font), GraphInvalidImage);
  EXPECT_EQ(registerbgidriver(nullptr), GraphInvalidImage);
  EXPECT_EQ(registerbgidriver(&kEgaVgaDriver), GraphOk);
  EXPECT_EQ(registerbgifont(&kSmallFont), GraphOk);
  EXPECT_STREQ(grapherrormsg(GraphInvalidImage), "Invalid driver or font image");
  EXPECT_STREQ(grapherrormsg(-77), "Unknown graphics error (-77)");
}

struct ModeCase {
  Adapter adapter;
  int width;
  int height;
  uint8_t bios_mode;
  uint32_t rgb_of_1;   // how colour 1 (blue) shows
  uint32_t rgb_of_14;  // how colour 14 (yellow) shows
};

// Every adapter's best mode: its size, BIOS mode byte and colour table; every colour number put
// into a pixel is read back unchanged, so the printer dump can tell ink from paper on any mode.
TEST(GraphicsModes, EveryModeHoldsEveryColour) {
  const ModeCase cases[] = {
      {Adapter::Vga, 640, 480, 0x12, 0x0000AA, 0xFFFF55},      {Adapter::Ega, 640, 350, 0x10, 0x0000AA, 0xFFFF55},
      {Adapter::Ega64, 640, 350, 0x10, 0x55FFFF, 0xFFFFFF},    {Adapter::EgaMono, 640, 350, 0x0F, 0xFFFFFF, 0xFFFFFF},
      {Adapter::Mcga, 640, 480, 0x11, 0xFFFFFF, 0xFFFFFF},     {Adapter::Cga, 640, 200, 0x06, 0xFFFFFF, 0xFFFFFF},
      {Adapter::Hercules, 720, 348, 0x07, 0xFFFFFF, 0xFFFFFF},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(adapterProfile(c.adapter).name);
    startGraphics(c.adapter);
    const GraphicsScreen& s = graphicsScreen();
    EXPECT_TRUE(s.active);
    EXPECT_EQ(getmaxx(), c.width - 1);
    EXPECT_EQ(getmaxy(), c.height - 1);
    EXPECT_EQ(s.width_px, c.width);
    EXPECT_EQ(s.height_px, c.height);
    EXPECT_EQ(biosByte(kBiosVideoMode), c.bios_mode);
    EXPECT_EQ(s.rgb[0], 0x000000u);
    EXPECT_EQ(s.rgb[1], c.rgb_of_1);
    EXPECT_EQ(s.rgb[14], c.rgb_of_14);
    for (int colour = 1; colour < 16; ++colour) EXPECT_NE(s.rgb[colour], 0x000000u) << "colour " << colour;
    const int spots[][2] = {{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}, {c.width / 2, 77}};
    for (int colour = 0; colour < 16; ++colour)
      for (const auto& spot : spots) {
        putpixel(spot[0], spot[1], colour);
        EXPECT_EQ(getpixel(spot[0], spot[1]), colour) << spot[0] << "," << spot[1];
      }
    // Off the screen: nothing is written and nothing is read.
    const uint32_t before = inkOf(s).count;
    putpixel(-1, 0, 15);
    putpixel(c.width, c.height, 15);
    EXPECT_EQ(static_cast<uint32_t>(inkOf(s).count), before);
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(c.width, 5), 0);
    EXPECT_EQ(graphresult(), GraphOk);
  }
}

struct DriverModeCase {
  Adapter adapter;
  int16_t driver;
  int16_t mode;
  int width;
  int height;
  uint8_t bios_mode;
  int colours;  // distinct rgb values the mode shows
};

// Every mode of every driver, chosen explicitly: its size and BIOS mode byte, how many colours it
// shows, and every colour number read back by getpixel as it was put, in each corner.
TEST(GraphicsModes, EveryModeOfEveryDriverReadsBackEveryColour) {
  const DriverModeCase cases[] = {
      {Adapter::Vga, DriverVga, ModeVgaLo, 640, 200, 0x0E, 16},
      {Adapter::Vga, DriverVga, ModeVgaMed, 640, 350, 0x10, 16},
      {Adapter::Vga, DriverVga, ModeVgaHi, 640, 480, 0x12, 16},
      {Adapter::Ega, DriverEga, ModeEgaLo, 640, 200, 0x0E, 16},
      {Adapter::Ega, DriverEga, ModeEgaHi, 640, 350, 0x10, 16},
      {Adapter::Ega64, DriverEga64, ModeEga64Lo, 640, 200, 0x0E, 16},
      {Adapter::Ega64, DriverEga64, ModeEga64Hi, 640, 350, 0x10, 4},
      {Adapter::EgaMono, DriverEgaMono, ModeEgaMonoHi, 640, 350, 0x0F, 2},
      {Adapter::Mcga, DriverMcga, ModeMcgaMed, 640, 200, 0x06, 2},
      {Adapter::Mcga, DriverMcga, ModeMcgaHi, 640, 480, 0x11, 2},
      {Adapter::Cga, DriverCga, ModeCgaHi, 640, 200, 0x06, 2},
      {Adapter::Hercules, DriverHercMono, ModeHercMonoHi, 720, 348, 0x07, 2},
  };
  for (const DriverModeCase& c : cases) {
    SCOPED_TRACE(std::string(adapterProfile(c.adapter).name) + " mode " + std::to_string(c.mode));
    powerOn(c.adapter);
    registerAll();
    int16_t driver = c.driver;
    int16_t mode = c.mode;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), GraphOk);
    const GraphicsScreen& s = graphicsScreen();
    EXPECT_EQ(getmaxx(), c.width - 1);
    EXPECT_EQ(getmaxy(), c.height - 1);
    EXPECT_EQ(biosByte(kBiosVideoMode), c.bios_mode);
    EXPECT_EQ(std::set<uint32_t>(s.rgb.begin(), s.rgb.end()).size(), static_cast<size_t>(c.colours));
    const int corners[][2] = {{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}};
    for (int colour = 0; colour < 16; ++colour)
      for (const auto& p : corners) {
        putpixel(p[0], p[1], colour);
        EXPECT_EQ(getpixel(p[0], p[1]), colour) << p[0] << "," << p[1];
      }
  }
}

// Every driver's other modes can be chosen explicitly and switched to with setgraphmode; a mode
// the driver lacks is refused and the current one stays.
TEST(GraphicsModes, ExplicitModesAndSetgraphmode) {
  powerOn(Adapter::Vga);
  registerAll();
  int16_t driver = DriverVga;
  int16_t mode = ModeVgaLo;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(getmaxy(), 199);
  EXPECT_EQ(biosByte(kBiosVideoMode), 0x0E);
  setgraphmode(ModeVgaMed);
  EXPECT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(getmaxy(), 349);
  setgraphmode(7);
  EXPECT_EQ(graphresult(), GraphInvalidMode);
  EXPECT_EQ(getmaxy(), 349);

  powerOn(Adapter::Ega64);
  driver = DriverEga64;
  mode = ModeEga64Lo;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(graphicsScreen().rgb[14], 0xFFFF55u);  // 640x200 has all 16 colours
  setgraphmode(ModeEga64Hi);
  EXPECT_EQ(graphicsScreen().rgb[14], 0xFFFFFFu);  // 640x350 only four
}

struct TextModeCase {
  Adapter adapter;
  uint16_t start_mode;
  uint8_t mode;
  int columns;
  int rows;
};

// restorecrtmode gives back the text mode from before initgraph, 43/50 rows and 40 columns
// included, with a cleared screen; setgraphmode then brings graphics back with its defaults.
TEST(GraphicsModes, RestorecrtmodeReturnsToTheTextModeBeforeInitgraph) {
  const TextModeCase cases[] = {
      {Adapter::Vga, 3, 3, 80, 25},          {Adapter::Vga, 3 + 256, 3, 80, 50}, {Adapter::Ega, 3 + 256, 3, 80, 43},
      {Adapter::Vga, 1, 1, 40, 25},          {Adapter::Cga, 0, 0, 40, 25},       {Adapter::Hercules, 7, 7, 80, 25},
      {Adapter::EgaMono, 7 + 256, 7, 80, 43},
  };
  for (const TextModeCase& c : cases) {
    SCOPED_TRACE(std::string(adapterProfile(c.adapter).name) + " mode " + std::to_string(c.start_mode));
    startGraphics(c.adapter, c.start_mode);
    std::memset(textMemory(), 0x41, kTextMemorySize);  // whatever text memory holds by now
    restorecrtmode();
    EXPECT_FALSE(graphicsScreen().active);
    EXPECT_EQ(biosByte(kBiosVideoMode), c.mode);
    EXPECT_EQ(biosWord(kBiosColumns), c.columns);
    if (adapterProfile(c.adapter).ega_info) {
      EXPECT_EQ(biosByte(kBiosRows) + 1, c.rows);
    }
    // The video BIOS clears 4 KiB in mode 7, which is 25 rows; see the note on 43-row mono.
    const int cleared_rows = c.mode == 7 ? 25 : c.rows;
    bool cleared = true;
    for (uint32_t a = 0; a < static_cast<uint32_t>(c.columns * cleared_rows * 2); a += 2)
      cleared = cleared && peekTextWord(activePageLinear() + a) == 0x0720;
    EXPECT_TRUE(cleared);

    setgraphmode(adapterProfile(c.adapter).best_mode);
    EXPECT_EQ(graphresult(), GraphOk);
    EXPECT_TRUE(graphicsScreen().active);
    EXPECT_EQ(inkOf(graphicsScreen()).count, 0);
  }
}

// setgraphmode restores the defaults: full-screen viewport, colour 15, font 0 at size 1.
TEST(GraphicsModes, SetgraphmodeRestoresDefaults) {
  startGraphics(Adapter::Vga);
  setviewport(100, 100, 200, 200, 1);
  setcolor(4);
  settextstyle(FontSmall, kHorizontalDir, 3);
  moveto(50, 50);
  restorecrtmode();
  setgraphmode(ModeVgaHi);
  lineto(0, 0);  // from the position (0, 0) of the default viewport: one pixel
  EXPECT_EQ(pixelAt(0, 0), 15);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 1);
  EXPECT_EQ(textheight("0"), 8);
  line(-5, 10, getmaxx() + 5, 10);
  EXPECT_EQ(inkOf(graphicsScreen()).count, 1 + 640);
}

// closegraph returns a shown graphics screen to text mode; afterwards the library refuses
// drawing until initgraph runs again, which needs no new registration.
TEST(GraphicsModes, ClosegraphAndInitgraphAgain) {
  startGraphics(Adapter::Cga);
  closegraph();
  EXPECT_FALSE(graphicsScreen().active);
  EXPECT_EQ(biosByte(kBiosVideoMode), 3);
  EXPECT_EQ(graphresult(), GraphOk);
  putpixel(1, 1, 15);
  EXPECT_EQ(graphresult(), GraphNotInitialised);
  EXPECT_EQ(getpixel(1, 1), 0);
  EXPECT_EQ(getmaxx(), 0);
  EXPECT_STREQ(grapherrormsg(GraphNotInitialised), "Graphics not initialised (initgraph was not called)");
  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(driver, DriverCga);
  EXPECT_EQ(mode, ModeCgaHi);
}

// Drawing and mode calls before initgraph do nothing and say so.
TEST(GraphicsModes, CallsBeforeInitgraphAreRefused) {
  powerOn(Adapter::Vga);
  bar(0, 0, 10, 10);
  line(0, 0, 5, 5);
  outtextxy(0, 0, "A");
  restorecrtmode();
  setgraphmode(ModeVgaHi);
  EXPECT_EQ(graphresult(), GraphNotInitialised);
  EXPECT_EQ(textwidth("A"), 0);
  EXPECT_FALSE(graphicsScreen().active);
  graphresult();
  closegraph();  // the error stop after a failed detection calls it: harmless and silent
  EXPECT_EQ(graphresult(), GraphOk);
}

// Without the console font's data initgraph fails with a message that names the file and why;
// the file is chosen by the program alone.
TEST(GraphicsModes, MissingFontDataFailsInitgraph) {
  const std::string missing = std::string(::testing::TempDir()) + "kurvana-no-such-font.psf.gz";
  setFont8x8Path(missing.c_str());
  // Asked before any load has failed, the message still names the file.
  EXPECT_EQ(std::string(grapherrormsg(GraphFontDataMissing)), "Cannot load the 8x8 font " + missing);
  powerOn(Adapter::Vga);
  registerAll();
  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GraphFontDataMissing);
  EXPECT_EQ(std::string(grapherrormsg(GraphFontDataMissing)),
            "Cannot load the 8x8 font " + missing + ": cannot read the file (is the console-data package installed?)");
  EXPECT_FALSE(graphicsScreen().active);

  const std::string junk = std::string(::testing::TempDir()) + "kurvana-junk-font.psf";
  std::ofstream(junk) << "this is not a font";
  setFont8x8Path(junk.c_str());
  driver = DriverDetect;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GraphFontDataMissing);
  EXPECT_EQ(std::string(grapherrormsg(GraphFontDataMissing)),
            "Cannot load the 8x8 font " + junk + ": not a PSF console font");
  // Another file asked for: the reason the last one failed is no longer given for it.
  setFont8x8Path(missing.c_str());
  EXPECT_EQ(std::string(grapherrormsg(GraphFontDataMissing)), "Cannot load the 8x8 font " + missing);

  // Back to the console-data file; no environment variable redirects the program to another one.
  ASSERT_EQ(setenv("KURVANA_FONT_8X8", missing.c_str(), 1), 0);
  setFont8x8Path(nullptr);
  driver = DriverDetect;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GraphOk);
  EXPECT_TRUE(graphicsScreen().active);
}

// A second initgraph whose font load fails leaves the open library as it was: text in font 0 is
// still drawn with the glyphs it had.
TEST(GraphicsModes, FailedSecondInitgraphKeepsTheFont) {
  startGraphics(Adapter::Vga);
  const std::string missing = std::string(::testing::TempDir()) + "kurvana-no-such-font.psf.gz";
  setFont8x8Path(missing.c_str());
  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GraphFontDataMissing);
  setcolor(15);
  outtextxy(0, 0, "A");
  EXPECT_GT(inkOf(graphicsScreen()).count, 0);
  setFont8x8Path(nullptr);
}

// A machine power-on under an initialised library leaves it closed, as after power-on: drawing is
// refused instead of reaching into the emptied framebuffer, and initgraph works again without new
// registrations.
TEST(GraphicsModes, MachineResetClosesTheLibrary) {
  startGraphics(Adapter::Vga);
  setviewport(10, 10, 100, 100, 1);
  powerOn(Adapter::Cga);
  putpixel(5, 5, 15);
  bar(0, 0, 639, 479);
  line(0, 0, 639, 479);
  outtextxy(0, 0, "A");
  EXPECT_EQ(getpixel(5, 5), 0);
  EXPECT_EQ(getmaxx(), 0);
  EXPECT_EQ(graphresult(), GraphNotInitialised);
  EXPECT_TRUE(graphicsScreen().pixels.empty());
  closegraph();
  EXPECT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(biosByte(kBiosVideoMode), 3);

  int16_t driver = DriverDetect;
  int16_t mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), GraphOk);
  EXPECT_EQ(driver, DriverCga);
  EXPECT_EQ(getmaxy(), 199);
  putpixel(5, 5, 15);  // full-screen viewport again
  EXPECT_EQ(pixelAt(5, 5), 15);
  restorecrtmode();
  EXPECT_EQ(biosByte(kBiosVideoMode), 3);
}
