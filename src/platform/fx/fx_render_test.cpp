/*
 * Renders particles and a trail offscreen and judges them by the pixels that come out. The fixture
 * adds its own FxSystem to the world, so stepping the world also advances the effects, and takes
 * it out again before the base class tears down. One test counts coloured pixels over the whole
 * image; the other samples points projected through the camera.
 */
#include <gtest/gtest.h>

#include "platform/fx/fx_system.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/trail_renderer.h"
#include "platform/render/render_test_util.h"

namespace engine {
namespace {

class FxRenderTest : public testing::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTestOfSize::SetUp();
    world_.AddSystem(&fx_);
  }
  void TearDown() override {
    world_.RemoveSystem(&fx_);
    OffscreenTestOfSize::TearDown();
  }
  static int Bright(const Image& image, Color channel) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        Color c = Pixel(image, x, y);
        n += (c.r * channel.r + c.g * channel.g + c.b * channel.b) > 0.5f ? 1 : 0;
      }
    }
    return n;
  }
  FxSystem fx_;
};

TEST_F(FxRenderTest, ParticlesAreDrawnUntilTheyDie) {
  AddCamera({0, 0, -6});
  auto* go = GameObject::Create("Burst");
  // OnEnable reads playOnAwake, so the object stays inactive until the fields are set. Otherwise
  // the default looping emission would start and the image would never become empty.
  go->SetActive(false);
  auto* p = go->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->startSpeed = 0;
  p->startSize = 0.6f;
  p->startLifetime = 0.5f;
  p->shape = EParticleSystemShape::Sphere;
  p->startColor = Color::green();
  go->SetActive(true);
  p->Emit(20);
  EXPECT_GT(Bright(Frame(), Color::green()), 100);
  // 40 frames are about 0.67 s, past the 0.5 s lifetime.
  world_.Step(40);
  EXPECT_EQ(Bright(Frame(), Color::green()), 0);
}

TEST_F(FxRenderTest, TrailRibbonIsDrawnWithAGap) {
  Camera* camera = AddCamera({0, 8, 3}, {0, 0, 3});  // looking down at the path
  auto* go = GameObject::Create("Trail");
  auto* trail = go->AddComponent<TrailRenderer>();
  auto material = std::make_shared<Material>(Shader::Find("Unlit"));
  material->SetColor(Color::red());
  trail->SetSharedMaterial(material);
  trail->minVertexDistance = 0.2f;
  for (int i = 0; i <= 60; ++i) {
    trail->emitting = i < 20 || i > 40;  // off between z = 2 and z = 4
    go->transform()->SetPosition(Vector3(0, 0, i * 0.1f));
    world_.Step();
  }
  Image image = renderer_->ReadPixels();
  auto at = [&](float z) { return PixelAt(image, camera->WorldToScreenPoint({0, 0, z}, ScreenSize())); };
  EXPECT_TRUE(testing::Near(at(1.0f), Color::red()));
  EXPECT_TRUE(testing::Near(at(3.0f), Color::black()));
  EXPECT_TRUE(testing::Near(at(5.0f), Color::red()));
}

}  // namespace
}  // namespace engine
