/*
 * Steps a bare engine through three frames and checks its counter.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

TEST(CoreSmoke, Frame) {
  engine::Engine e;
  e.RunFrames(3);
  EXPECT_EQ(e.time().frameCount(), 3);
}
