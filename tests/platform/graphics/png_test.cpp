// The PNG writer and reader of the graphics screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/graphics/png_io.h"

// Pixels (every index 0 to 15) and the colour table come back exactly, duplicate colours included.
TEST(GraphicsPng, RoundTripKeepsIndicesAndColours) {
  GraphicsScreen screen;
  screen.width_px = 37;
  screen.height_px = 11;
  std::mt19937 rng(7);
  for (int i = 0; i < screen.width_px * screen.height_px; ++i) screen.pixels.push_back(static_cast<uint8_t>(rng() % 16));
  screen.rgb = pcPalette();
  screen.rgb[9] = 0xFFFFFF;
  screen.rgb[15] = 0xFFFFFF;  // two indices with one colour, as on a two-colour mode
  const std::string path = std::string(::testing::TempDir()) + "kurvana-roundtrip.png";
  ASSERT_EQ(writeGraphicsPng(screen, path.c_str()), 0);
  GraphicsScreen back;
  ASSERT_EQ(readGraphicsPng(path.c_str(), &back), 0);
  EXPECT_EQ(back.width_px, 37);
  EXPECT_EQ(back.height_px, 11);
  EXPECT_EQ(back.pixels, screen.pixels);
  EXPECT_EQ(back.rgb, screen.rgb);
}

// Bad screens, unwritable paths and files that are not indexed PNGs are refused with a result.
TEST(GraphicsPng, FailuresAreReported) {
  GraphicsScreen empty;
  EXPECT_EQ(writeGraphicsPng(empty, "unused.png"), 1);
  GraphicsScreen bad;
  bad.width_px = 2;
  bad.height_px = 2;
  bad.pixels = {0, 1, 2, 16};  // an index beyond the table
  EXPECT_EQ(writeGraphicsPng(bad, "unused.png"), 1);
  bad.pixels = {0, 1, 2};  // too few pixels
  EXPECT_EQ(writeGraphicsPng(bad, "unused.png"), 1);
  bad.pixels = {0, 1, 2, 3};
  EXPECT_EQ(writeGraphicsPng(bad, "/nonexistent-directory/x.png"), 2);

  GraphicsScreen out;
  EXPECT_EQ(readGraphicsPng("/nonexistent-directory/x.png", &out), 2);
  const std::string junk = std::string(::testing::TempDir()) + "kurvana-junk.png";
  std::ofstream(junk) << "not a png";
  EXPECT_EQ(readGraphicsPng(junk.c_str(), &out), 2);
  EXPECT_EQ(out.width_px, 0);
}
