// The start-up probe's replies: kitty, sixel and the cell size picked out of the raw input, the
// keys typed meanwhile kept in order, and the choice of mode.
#include <gtest/gtest.h>

#include "host/terminal/caps/terminal_caps.h"

// Reply sets of real terminals, cut short or mixed with typed keys, as a table.
TEST(TerminalCaps, ParsesReplies) {
  const TermKey a{0x1E61, false}, up{0x4800, false}, q{0x1071, false}, ret{0x1C0D, false};
  struct Case {
    const char* id;
    const char* bytes;
    int attributes;
    bool kitty, sixel;
    int cw, ch;
    std::vector<TermKey> typed;
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", 1, true, false, 10, 20, {}},
      {"xterm vt340, both rounds", "\x1b[6;13;6t\x1b[?63;1;2;4;6;9;15;22c\x1b[?2;0;800;480S\x1b[?63;1;2;4;6;9;15;22c", 2,
       false, true, 6, 13, {}},
      {"VT420 class", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", 1, false, false, 0, 0, {}},
      {"no graphics", "\x1b[?1;2c", 1, false, false, 0, 0, {}},
      {"kitty error", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62c", 1, false, false, 0, 0, {}},
      {"class 4 is not sixel", "\x1b[?4;6c", 1, false, false, 0, 0, {}},
      {"cursor style reply among them", "\x1bP1$r2 q\x1b\\\x1b[?62;4c", 1, false, true, 0, 0, {}},
      {"keys around", "a\x1b[A\x1b[?62;4cq\r", 1, false, true, 0, 0, {a, up, q, ret}},
      {"cut short", "a\x1b_Gi=31;O", 0, false, false, 0, 0, {a}},
      {"cut in CSI", "\x1b[6;20", 0, false, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<TermKey> typed;
    const ProbeReplies r = parseProbeReplies(c.bytes, &typed);
    EXPECT_EQ(r.attributes, c.attributes) << c.id;
    EXPECT_EQ(r.kitty, c.kitty) << c.id;
    EXPECT_EQ(r.sixel, c.sixel) << c.id;
    EXPECT_EQ(r.cell_width_px, c.cw) << c.id;
    EXPECT_EQ(r.cell_height_px, c.ch) << c.id;
    EXPECT_EQ(typed, c.typed) << c.id;
  }
  const ProbeReplies xterm = parseProbeReplies("\x1b[?2;0;800;480S\x1b[?63;4c");
  EXPECT_EQ(xterm.sixel_max_width_px, 800);
  EXPECT_EQ(xterm.sixel_max_height_px, 480);
}

// The sixel size is asked only of a terminal whose attributes list sixel, and only when sixel
// can be the mode used.
TEST(TerminalCaps, AsksTheSixelSizeOnlyOfSixelTerminals) {
  ProbeReplies sixel;
  sixel.sixel = true;
  ProbeReplies both = sixel;
  both.kitty = true;
  EXPECT_TRUE(sixelSizeWanted(GraphicsMode::Auto, sixel));
  EXPECT_TRUE(sixelSizeWanted(GraphicsMode::Sixel, both));
  EXPECT_FALSE(sixelSizeWanted(GraphicsMode::Auto, both));
  EXPECT_FALSE(sixelSizeWanted(GraphicsMode::Kitty, sixel));
  EXPECT_FALSE(sixelSizeWanted(GraphicsMode::Auto, ProbeReplies{}));
  EXPECT_FALSE(sixelSizeWanted(GraphicsMode::Sixel, ProbeReplies{}));
}

// Auto takes kitty before sixel, needs a cell size, and stays with cells inside a multiplexer or
// on the Linux console (which are not even probed); a mode asked for is taken as it is.
TEST(TerminalCaps, ChoosesTheMode) {
  ProbeReplies both;
  both.kitty = both.sixel = true;
  both.cell_width_px = 10;
  both.cell_height_px = 20;
  ProbeReplies sixel = both;
  sixel.kitty = false;
  ProbeReplies no_size = both;
  no_size.cell_width_px = 0;
  const TerminalEnvironment plain, tmux{true, false}, console{false, true};
  EXPECT_EQ(chooseGraphicsMode(GraphicsMode::Auto, plain, both), GraphicsMode::Kitty);
  EXPECT_EQ(chooseGraphicsMode(GraphicsMode::Auto, plain, sixel), GraphicsMode::Sixel);
  EXPECT_EQ(chooseGraphicsMode(GraphicsMode::Auto, plain, no_size), GraphicsMode::Cells);
  EXPECT_EQ(chooseGraphicsMode(GraphicsMode::Auto, tmux, both), GraphicsMode::Cells);
  EXPECT_EQ(chooseGraphicsMode(GraphicsMode::Sixel, tmux, ProbeReplies{}), GraphicsMode::Sixel);
  EXPECT_FALSE(probeWanted(GraphicsMode::Auto, tmux));
  EXPECT_FALSE(probeWanted(GraphicsMode::Auto, console));
  EXPECT_FALSE(probeWanted(GraphicsMode::Cells, plain));
  EXPECT_TRUE(probeWanted(GraphicsMode::Kitty, tmux));
  for (const char* name : {"auto", "kitty", "sixel", "cells"})
    EXPECT_STREQ(graphicsModeName(*graphicsModeFromName(name)), name);
  EXPECT_FALSE(graphicsModeFromName("png").has_value());
}
