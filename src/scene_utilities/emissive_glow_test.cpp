/*
 * Checks how a controller tints the emissive materials of the hooks under its root. Each test
 * builds a small hierarchy inside a world batch, closes the batch and, after stepping the world,
 * reads the result from a renderer's property block or its shared material. The fixture owns the
 * world and resets class-wide state before each test, since that state outlives a single one.
 */
#include "scene_utilities/emissive_glow.h"

#include <gtest/gtest.h>

#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "platform/render/renderer_component.h"

namespace UniUtilities {
namespace {

class EmissiveGlowTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ClassWide::ResetAll(); }

  static std::shared_ptr<engine::Material> Emissive(engine::Color c) {
    auto m = engine::Material::Create("Standard", "glow test");
    m->SetColor("_EmissionColor", c);
    return m;
  }
  // The renderer gets its material before the hook is added, so the hook joins an object that
  // already has a base colour to read.
  engine::MeshRenderer* Hooked(engine::GameObject* parent, std::shared_ptr<engine::Material> m) {
    auto* go = engine::GameObject::Create("Hooked");
    go->transform()->SetParent(parent->transform(), false);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    go->AddComponent<EmissiveIntensityHook>();
    return r;
  }

  engine::World world;
};

TEST_F(EmissiveGlowTest, BlendsEachBaseTowardItsBrightColour) {
  auto* root = engine::GameObject::Create("Glow");
  world.BeginBatch();
  auto* red = Hooked(root, Emissive({0.2f, 0, 0, 1}));
  auto* controller = root->AddComponent<EmissiveIntensityController>([&](EmissiveIntensityController& c) {
    c.hooksRoot = root->transform();
    c.emissionPercent = 0.5f;
    c.baseColorIntensity = 2;
  });
  world.EndBatch();
  world.Step(1);
  const engine::Color got = red->propertyBlock().GetColor("_EmissionColor");
  // The expected values lie halfway between the base and base × 2 + white: red 0.2 heads for 1.4
  // and gives 0.8, alpha 1 heads for 3 and gives 2.
  EXPECT_NEAR(got.r, 0.8f, 1e-6);
  EXPECT_NEAR(got.g, 0.5f, 1e-6);
  EXPECT_NEAR(got.b, 0.5f, 1e-6);
  EXPECT_NEAR(got.a, 2.0f, 1e-6);
  EXPECT_EQ(controller->GlowColor({0, 0, 0, 0}), (engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(EmissiveGlowTest, SameBaseColoursShareABatchAndNothingIsRewrittenWithoutAChange) {
  auto* root = engine::GameObject::Create("Glow");
  world.BeginBatch();
  auto green = Emissive({0, 0.3f, 0, 1});
  auto* a = Hooked(root, green);
  Hooked(root, green);
  Hooked(root, Emissive({0.3f, 0, 0, 1}));
  auto* controller = root->AddComponent<EmissiveIntensityController>([&](EmissiveIntensityController& c) {
    c.hooksRoot = root->transform();
    c.emissionPercent = 1;
  });
  world.EndBatch();
  world.Step(1);
  EXPECT_EQ(controller->hooks.size(), 3u);
  // Three hooks but two distinct base colours, so two batches.
  EXPECT_EQ(controller->hookBatches.size(), 2u);
  EXPECT_EQ(a->propertyBlock().GetColor("_EmissionColor"), (engine::Color{1, 1.3f, 1, 2})) << "base + white";
  // Emptying the block by hand makes a rewrite in the next step visible.
  a->SetPropertyBlock({});
  world.Step(1);
  EXPECT_FALSE(a->HasPropertyBlock()) << "nothing changed, nothing written";
  controller->emissionPercent = 0;
  world.Step(1);
  EXPECT_EQ(a->propertyBlock().GetColor("_EmissionColor"), (engine::Color{0, 0.3f, 0, 1})) << "its own colour at 0";
  EXPECT_EQ(a->sharedMaterial(), green);
}

TEST_F(EmissiveGlowTest, AHookSwapsToItsGlowingMaterialWhileGlowing) {
  auto* root = engine::GameObject::Create("Glow");
  world.BeginBatch();
  auto base = Emissive({0, 0, 0, 1});
  auto glowing = Emissive({1, 1, 1, 1});
  auto* r = Hooked(root, base);
  r->GetComponent<EmissiveIntensityHook>()->forcedOtherMaterial = glowing;
  world.EndBatch();
  world.Step(1);
  auto* hook = r->GetComponent<EmissiveIntensityHook>();
  // No controller takes part here: the hook is given its percent directly.
  hook->SetEmissionPercent(0.3f);
  EXPECT_EQ(r->sharedMaterial(), glowing);
  hook->SetEmissionPercent(0);
  EXPECT_EQ(r->sharedMaterial(), base);
}

}  // namespace
}  // namespace UniUtilities
