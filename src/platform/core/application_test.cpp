/*
 * Checks that a positive frame rate is kept, a negative one becomes 0, and the version is not
 * empty.
 */
#include "platform/core/application.h"

#include <gtest/gtest.h>

TEST(ApplicationTest, TargetFrameRateRefusesNegativeValues) {
  engine::Application::SetTargetFrameRate(30);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  engine::Application::SetTargetFrameRate(-5);
  EXPECT_EQ(engine::Application::targetFrameRate(), 0) << "0 leaves the pace to the display";
  EXPECT_FALSE(engine::Application::version().empty());
}
