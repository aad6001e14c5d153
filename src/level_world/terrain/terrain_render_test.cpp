// The strip as a player sees it: drawn through the real renderer offscreen and read back.
#include <gtest/gtest.h>

#include "level_world/terrain/terrain_test_support.h"
#include "platform/render/light.h"
#include "platform/render/render_test_util.h"

namespace Dashline2 {
namespace {

class TerrainRenderTest : public engine::testing::OffscreenTest {
 protected:
  void SetUp() override {
    engine::testing::OffscreenTest::SetUp();
    if (!window_) return;
    engine::ClassWide::ResetAll();
    testing::RegisterForTerrainTests();
    auto* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>([](engine::Light& l) { l.intensity = 0.6f; });
    // Dim enough that the slopes do not all saturate to white.
    engine::GameObject::Create("Environment")->AddComponent<engine::RenderSettings>([](engine::RenderSettings& r) {
      r.settings.ambientIntensity = 0.45f;
    });
  }
};

// Bright and cold: white on the flat, blue-grey in the shade of a slope.
bool Snowy(const engine::Color& c) { return c.r > 0.45f && c.g > 0.5f && c.b > 0.55f && c.b >= c.r - 0.02f; }

TEST_F(TerrainRenderTest, PatchesDrawAsLitSnowFromAbove) {
  testing::MakeStrip();
  // Straight down onto the edge between patches 0 and 1.
  engine::Camera* camera = AddCamera({0, 60, 72}, {0, -10, 72.01f});
  camera->backgroundColor = engine::Color(1, 0, 1, 1);
  Frame();
  Frame();
  const engine::Image image = Frame();
  int snowy = 0, total = 0;
  float darkest = 1, brightest = 0;
  for (int y = 10; y < engine::testing::kHeight - 10; y += 10) {
    for (int x = 10; x < engine::testing::kWidth - 10; x += 10) {
      const engine::Color c = Pixel(image, x, y);
      ++total;
      snowy += Snowy(c);
      darkest = std::min(darkest, c.g);
      brightest = std::max(brightest, c.g);
    }
  }
  // Every sampled pixel is snow (none shows the magenta background through a hole or a
  // back-facing triangle), and the slopes shade it.
  EXPECT_EQ(snowy, total);
  EXPECT_GT(brightest - darkest, 0.03f);
}

}  // namespace
}  // namespace Dashline2
