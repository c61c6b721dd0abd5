// The screens the main-function and shown-functions choice tests run on: one fixture for both
// files, since its colour and mono instances are made once, next to the main-function tests.
#pragma once

#include <gtest/gtest.h>

#include "dialog_fixture.h"

class OnScreen : public ::testing::TestWithParam<ScreenKind> {};
