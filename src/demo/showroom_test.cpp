// The showroom scene rendered offscreen: the ball, the trail and the panel show where they should,
// and clicking the panel's button rewrites its text.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/fx/trail_renderer.h"
#include "platform/host/host.h"
#include "platform/render/render_test_util.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "umbrella/all_components.h"

namespace engine {
namespace {

// The showroom as the program runs it: the host's systems drawing into an offscreen window of the
// phone's portrait proportions, at half size.
class ShowroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = testing::SharedOffscreenWindow(270, 480);
    if (!window_) GTEST_SKIP() << "NO OFFSCREEN GL: SDL's offscreen driver with Mesa EGL could not open a window";
    snowroll::RegisterAllComponents();
    HostOptions options;
    options.window = window_;
    host_ = std::make_unique<Host>(options);
    host_->ui().readDeviceInput = false;
    SceneManager::Attach(host_->world());
  }
  Image Frame() {
    host_->Step();
    return host_->renderer()->ReadPixels();
  }
  static Color Pixel(const Image& image, int x, int y) { return testing::ImagePixel(image, x, y); }
  static Color PixelAt(const Image& image, Vector3 screen) { return testing::ImagePixelAt(image, screen); }
  static Vector2 ScreenSize() { return Vector2(270, 480); }

  Window* window_ = nullptr;
  std::unique_ptr<Host> host_;
};

TEST_F(ShowroomTest, ShowsTheBallTheTrailAndThePanel) {
  LogCapture log(false);
  ASSERT_TRUE(SceneManager::LoadNow(host_->world(), "showroom"));
  host_->Step(45);
  Image image = Frame();
  EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
  if (const char* shot = std::getenv("SNOWROLL_SHOWROOM_SHOT")) host_->renderer()->SaveScreenshot(shot);

  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  Color ball = PixelAt(image, camera->WorldToScreenPoint({0, 0.6f, 0}, ScreenSize()));
  EXPECT_GT(ball.r, 0.6f);
  EXPECT_LT(ball.g, 0.4f);

  auto* trail = host_->world().FindObject("Trail")->GetComponent<TrailRenderer>();
  ASSERT_GT(trail->points().size(), 10u);
  Color ribbon = PixelAt(image, camera->WorldToScreenPoint(trail->points()[trail->points().size() / 2].position, ScreenSize()));
  EXPECT_GT(ribbon.b, ribbon.r + 0.15f);  // the trail's blue over white snow

  auto* panel = host_->world().FindObject("Panel")->GetComponent<RectTransform>();
  Rect rect = panel->WorldRect();
  Color inside = Pixel(image, static_cast<int>(rect.x + 4), static_cast<int>(rect.y + 4));
  EXPECT_LT(inside.r, 0.3f);  // the dark panel over the light snow
  EXPECT_LT(inside.g, 0.3f);
}

TEST_F(ShowroomTest, ClickingTheButtonChangesTheText) {
  ASSERT_TRUE(SceneManager::LoadNow(host_->world(), "showroom"));
  host_->world().Step();
  auto* message = host_->world().FindObject("Message")->GetComponent<ui::Text>();
  EXPECT_EQ(message->text(), "Snowroll showroom");
  Rect button = host_->world().FindObject("Button")->GetComponent<RectTransform>()->WorldRect();
  Vector2 centre(button.x + button.width / 2, button.y + button.height / 2);
  for (int click = 1; click <= 2; ++click) {
    host_->ui().InjectPointer(-1, centre, true);
    host_->world().Step();
    host_->ui().InjectPointer(-1, centre, false);
    host_->world().Step();
  }
  EXPECT_EQ(message->text(), "Clicked 2 times");
}

}  // namespace
}  // namespace engine
