// The showroom scene rendered offscreen: the ball, the trail and the panel show where they should,
// and clicking the panel's button rewrites its text.
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/fx/fx_system.h"
#include "platform/fx/trail_renderer.h"
#include "platform/render/render_test_util.h"
#include "platform/render/renderer_component.h"
#include "demo/showroom_director.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {

// The phone's portrait proportions, at half size.
class ShowroomTest : public testing::OffscreenTestOfSize<270, 480> {
 protected:
  void SetUp() override {
    OffscreenTestOfSize::SetUp();
    if (!renderer_) return;
    RegisterCoreComponents();
    RegisterRenderComponents();
    RegisterFxComponents();
    RegisterUiComponents();
    RegisterShowroomComponents();
    ui_ = std::make_unique<UiSystem>(world_);
    ui_->readDeviceInput = false;
    world_.AddSystem(ui_.get());
    world_.AddSystem(&fx_);
    renderer_->SetUiSource([this](UiDrawList& list) { ui_->Build(list); });
    SceneManager::Attach(world_);
  }
  void TearDown() override {
    if (ui_) world_.RemoveSystem(ui_.get());
    world_.RemoveSystem(&fx_);
    OffscreenTestOfSize::TearDown();
  }
  std::unique_ptr<UiSystem> ui_;
  FxSystem fx_;
};

TEST_F(ShowroomTest, ShowsTheBallTheTrailAndThePanel) {
  LogCapture log(false);
  ASSERT_TRUE(SceneManager::LoadNow(world_, "showroom"));
  world_.Step(45);
  Image image = Frame();
  EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
  if (const char* shot = std::getenv("SNOWROLL_SHOWROOM_SHOT")) renderer_->SaveScreenshot(shot);

  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  Color ball = PixelAt(image, camera->WorldToScreenPoint({0, 0.6f, 0}, ScreenSize()));
  EXPECT_GT(ball.r, 0.6f);
  EXPECT_LT(ball.g, 0.4f);

  auto* trail = world_.FindObject("Trail")->GetComponent<TrailRenderer>();
  ASSERT_GT(trail->points().size(), 10u);
  Color ribbon = PixelAt(image, camera->WorldToScreenPoint(trail->points()[trail->points().size() / 2].position, ScreenSize()));
  EXPECT_GT(ribbon.b, ribbon.r + 0.15f);  // the trail's blue over white snow

  auto* panel = world_.FindObject("Panel")->GetComponent<RectTransform>();
  Rect rect = panel->WorldRect();
  Color inside = Pixel(image, static_cast<int>(rect.x + 4), static_cast<int>(rect.y + 4));
  EXPECT_LT(inside.r, 0.3f);  // the dark panel over the light snow
  EXPECT_LT(inside.g, 0.3f);
}

TEST_F(ShowroomTest, ClickingTheButtonChangesTheText) {
  ASSERT_TRUE(SceneManager::LoadNow(world_, "showroom"));
  world_.Step();
  auto* message = world_.FindObject("Message")->GetComponent<ui::Text>();
  EXPECT_EQ(message->text(), "Snowroll showroom");
  Rect button = world_.FindObject("Button")->GetComponent<RectTransform>()->WorldRect();
  Vector2 centre(button.x + button.width / 2, button.y + button.height / 2);
  for (int click = 1; click <= 2; ++click) {
    ui_->InjectPointer(-1, centre, true);
    world_.Step();
    ui_->InjectPointer(-1, centre, false);
    world_.Step();
  }
  EXPECT_EQ(message->text(), "Clicked 2 times");
}

}  // namespace
}  // namespace engine
