#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace engine {
namespace {

TEST(ScreenDensityTest, AWindowIsAFourteenCentimetreTallPhone) {
  struct Case {
    int height;
    float dpi;
  };
  const Case cases[] = {{960, 174.17f}, {1920, 348.34f}, {700, 127.0f}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) EXPECT_NEAR(Screen::PhoneDpiForHeight(c.height), c.dpi, 0.01f) << c.height;
  // Whatever the window, its height then measures 14 cm.
  const float dpi = Screen::PhoneDpiForHeight(1234);
  EXPECT_NEAR(1234 * 2.54f / dpi, Screen::kPhoneScreenHeightCentimeters, 1e-3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ScreenTest, ARequestedResolutionLastsUntilTheWindowReallyChangesSize) {
  Screen::SetSize(1080, 1920);
  Screen::SetResolution(810, 1440, false);
  Screen::SetSize(1080, 1920);  // the window reports its size again, every frame
  EXPECT_EQ(Screen::width(), 810);
  EXPECT_EQ(Screen::height(), 1440);
  Screen::SetSize(1920, 1080);  // turned sideways: the old request no longer fits
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace engine
