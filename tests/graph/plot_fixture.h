// The fixture of the picture tests: a fresh PC on the headless host with the built-in set-up, and
// the absolute column and row of the axes once a picture is drawn. Shared by the picture, legend
// and sampling tests, whose tests make one suite.
#pragma once

#include <gtest/gtest.h>

#include "graph_test_support.h"
#include "host/headless/headless_host.h"

class Plot : public ::testing::Test {
 protected:
  void SetUp() override { powerOnForGraph(Adapter::Vga); }
  HeadlessHost host;
  const GraphState& g = graphState;
  int ox() const { return g.plotLeft + toPixel(g.xOrigin); }  // absolute column of the Y axis
  int oy() const { return g.plotTop + toPixel(g.yOrigin); }   // absolute row of the X axis
};
