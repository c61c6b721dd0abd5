// Every test of the expression engine starts from the engine's power-on state, whatever the
// tests before it (in any order, any number of repeats) left behind.
#include <gtest/gtest.h>

#include "expr/expr.h"

namespace {

struct EngineReset : testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { resetExpressionEngine(); }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EngineReset);
  return true;
}();

}  // namespace
