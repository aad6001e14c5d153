/*
 * Checks the banner strip in two ways: the layout arithmetic alone, from a table of screens, and
 * the live component inside a started SDK. The second test is one sequence, from hidden to shown,
 * through a turned screen, to an explicit hide and show, so its steps depend on the state left by
 * earlier ones.
 */
#include "sdk/core/banner_insert.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

TEST(BannerInsertLayoutTest, TheStripIsTheBannerPlusTheInsetAndTheLogoSitsAboveTheInset) {
  struct Case {
    int width, height;
    float dpi, inset;
    engine::Vector2 banner;
    float stripHeight, logoCenterY;
  };
  // In the third row 300 dpi gives 1.875 px per dp, so 320 x 50 dp becomes 600 x 93.75. In the
  // tablet rows 320 dpi gives 2 px per dp.
  const Case cases[] = {
      {1080, 1920, 480, 0, {960, 150}, 150, 75},        // phone, 3 px per dp
      {1080, 1920, 480, 48, {960, 150}, 198, 123},      // with a gesture bar
      {1080, 1920, 0, 0, {600, 93.75f}, 93.75f, 46.875f},  // unknown density: 300 dpi
      {1600, 2560, 320, 0, {1456, 180}, 180, 90},       // 9.4-inch tablet: 728 x 90 dp
      {2560, 1600, 320, 0, {1456, 180}, 180, 90},       // the same tablet turned
  };
  for (const Case& c : cases) {
    const BannerInsertLayout layout = BannerInsert::ComputeLayout(c.width, c.height, c.dpi, c.inset);
    EXPECT_NEAR(layout.banner.x, c.banner.x, 0.01) << c.width << "x" << c.height;
    EXPECT_NEAR(layout.banner.y, c.banner.y, 0.01);
    EXPECT_NEAR(layout.height, c.stripHeight, 0.01);
    EXPECT_NEAR(layout.logoCenterY, c.logoCenterY, 0.01);
  }
}

class BannerInsertTest : public testing::SdkTreeTest {};

TEST_F(BannerInsertTest, TheInsertComesAndGoesWithTheBannerAndFollowsTheScreen) {
  // Size and density are set before the tree exists, so the first layout already uses them.
  engine::Screen::SetSize(1080, 1920);
  engine::Screen::SetDpi(480);
  StartServices();
  engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
  BannerInsert* insert = BannerInsert::Instance();
  ASSERT_NE(insert, nullptr);
  EXPECT_FALSE(insert->IsShown()) << "hidden until there is a banner";
  Welcomed();
  Frame();
  EXPECT_TRUE(insert->IsShown()) << "the banner is wished from the start";
  EXPECT_NEAR(insert->strip->WorldRect().height, 150, 0.01);
  EXPECT_NEAR(insert->strip->WorldRect().width, 1080, 0.01);
  EXPECT_NEAR(insert->BriskLogo->WorldRect().width, 960, 0.01);
  EXPECT_NEAR(insert->BriskLogo->WorldRect().center().y, 75, 0.01);

  engine::Screen::SetSize(1920, 1080);
  // The new size is noticed in Update, so without this frame the strip would keep its width of
  // 1080.
  Frame();
  EXPECT_NEAR(insert->strip->WorldRect().width, 1920, 0.01);
  EXPECT_NEAR(insert->BriskLogo->WorldRect().center().x, 960, 0.01);

  // No frame runs between these calls and their checks: hiding and showing must take effect at
  // once.
  BriskSDK::HideBanner();
  EXPECT_FALSE(insert->IsShown());
  BriskSDK::ShowBanner();
  EXPECT_TRUE(insert->IsShown());
}

}  // namespace
}  // namespace Brisk
