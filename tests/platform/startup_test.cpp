/*
 * Checks only that the layer hands out a program instance.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

TEST(Startup, LayerIsRunning) { EXPECT_NE(GetProgramInstance(), nullptr); }
