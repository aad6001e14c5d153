// The strip as a player sees it: drawn through the real renderer offscreen and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "level_world/terrain/terrain_test_support.h"
#include "platform/render/light.h"
#include "platform/render/render_test_util.h"
#include "platform/scene/resources.h"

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

// A gift seen from its shaded side under the runner's cold sky light still reads as a present:
// all but its blended edges are a clear red or a light ribbon, none of the dull olive or brown
// that a yellow ribbon and a dark red turn into in the shade.
TEST_F(TerrainRenderTest, AGiftStaysRedAndWhiteInTheShade) {
  for (auto* r : world_.FindObject("Environment")->GetComponents<engine::RenderSettings>()) {
    r->settings.ambientSkyColor = engine::Color(0.74f, 0.85f, 0.97f, 1);
    r->settings.ambientGroundColor = engine::Color(0.55f, 0.58f, 0.68f, 1);
    r->settings.ambientIntensity = 0.72f;
  }
  engine::GameObject* gift = engine::Instantiate("templates/terrain/gift.json");
  ASSERT_NE(gift, nullptr);
  gift->transform()->SetLocalScale(engine::Vector3(3));
  // The sun comes from behind the camera's left; the camera sees the box's right, shaded side too.
  engine::Camera* camera = AddCamera({2.2f, 3.4f, -3.2f}, {0, 0.9f, 0});
  camera->backgroundColor = engine::Color(0, 0, 1, 1);
  Frame();
  const engine::Image image = Frame();
  int red = 0, light = 0, dull = 0;
  for (int y = 0; y < engine::testing::kHeight; y += 3) {
    for (int x = 0; x < engine::testing::kWidth; x += 3) {
      const engine::Color c = Pixel(image, x, y);
      if (c.b > 0.9f && c.r < 0.1f && c.g < 0.1f) continue;  // the background
      const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      if (c.r > 0.3f && c.r > 2.2f * c.g && c.r > 2.2f * c.b) {
        ++red;
      } else if (lo > 0.4f && lo > 0.7f * hi) {
        ++light;
      } else {
        ++dull;
      }
    }
  }
  EXPECT_GT(red, 200);
  EXPECT_GT(light, 20);
  // Edges blend box and ribbon; a handful of such pixels is all there may be.
  EXPECT_LT(dull, (red + light) / 20) << red << " red, " << light << " light";
}

}  // namespace
}  // namespace Dashline2
