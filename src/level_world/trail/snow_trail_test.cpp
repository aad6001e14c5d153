#include "level_world/trail/snow_trail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/physics/physics_test_support.h"
#include "platform/render/material.h"

namespace Avalanche2 {
namespace {

using engine::GameObject;
using engine::Vector3;
using Updater = SnowTrail_SnowMeshTrailUpdater;

constexpr int kSnow = 14;   // the ground's layer in these tests
constexpr int kPlank = 10;  // a raycast layer that is not snow

engine::HostOptions OneStepPerFrame() {
  engine::HostOptions o;
  o.world = engine::physics_test::OneStepPerFrame();
  return o;
}

class SnowTrailTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ClassWide::ResetAll(); }

  // A ball at `ballPosition` with the trail as a child at its centre.
  Updater* MakeTrail(Vector3 ballPosition, std::function<void(Updater&)> setup = {}) {
    ball_ = GameObject::Create("Ball")->transform();
    ball_->SetPosition(ballPosition);
    auto* go = GameObject::Create("Trail");
    go->transform()->SetParent(ball_, false);
    trail_ = go->AddComponent<engine::TrailRenderer>([](engine::TrailRenderer& t) { t.minVertexDistance = 0.01f; });
    return go->AddComponent<Updater>([&](Updater& u) {
      u.RAYCAST_LAYERS = (1 << kSnow) | (1 << kPlank);
      u.SNOW_LAYERS = 1 << kSnow;
      if (setup) setup(u);
    });
  }

  engine::Host host_{OneStepPerFrame()};
  engine::Transform* ball_ = nullptr;
  engine::TrailRenderer* trail_ = nullptr;
};

TEST_F(SnowTrailTest, DrawsOverSnowJustAboveTheGroundAndStopsWhereASurfaceHidesIt) {
  engine::physics_test::MakeBox("Snow", {0, -0.5f, 0}, {20, 1, 200}, false, kSnow);            // top at y = 0
  engine::physics_test::MakeBox("Plank", {0, 0.1f, 20}, {20, 0.2f, 4}, false, kPlank);          // z 18..22, top 0.2
  Updater* u = MakeTrail({0, 0.5f, 0});
  host_.Step(2);
  EXPECT_TRUE(trail_->emitting);
  EXPECT_TRUE(u->IsDrawing());
  EXPECT_NEAR(trail_->transform()->position().y, 0.05f, 1e-4f);
  // Over the plank (the snow beneath it is within reach): no furrow.
  ball_->SetPosition({0, 0.7f, 20});
  host_.Step();
  EXPECT_FALSE(trail_->emitting);
  EXPECT_NEAR(trail_->transform()->localPosition().y, 0, 1e-5f) << "put back where it started";
  // Back over snow, it resumes at once.
  ball_->SetPosition({0, 0.5f, 30});
  host_.Step();
  EXPECT_TRUE(trail_->emitting);
  // In the air (beyond reach): nothing, and IsDrawing reads false.
  ball_->SetPosition({0, 5, 40});
  host_.Step();
  EXPECT_FALSE(u->IsDrawing());
}

TEST_F(SnowTrailTest, TheReachGrowsWithTheObjectsHeightScale) {
  // Scale 2 on y: MAX_DISTANCE_TO_SNOW 1.45 reaches 2.9 + 1 from one unit above the object.
  struct Case {
    float groundBelow;
    bool draws;
  };
  for (const Case& c : {Case{2.8f, true}, Case{2.95f, false}}) {
    engine::physics_test::MakeBox("Snow", {0, -0.5f - c.groundBelow, 0}, {20, 1, 20}, false, kSnow);
    Updater* u = MakeTrail({0, 0, 0});
    trail_->transform()->SetLocalScale({1, 2, 1});
    host_.Step();
    EXPECT_FLOAT_EQ(u->MaxDistanceToSnow(), 2.9f);
    EXPECT_EQ(trail_->emitting, c.draws) << c.groundBelow;
    for (auto* go : host_.world().RootObjects()) engine::Object::Destroy(go);
    host_.Step();
  }
}

TEST_F(SnowTrailTest, IsDrawingFalseStopsTheTrailAtTheNextUpdateEvenOverSnow) {
  engine::physics_test::MakeBox("Snow", {0, -0.5f, 0}, {20, 1, 20}, false, kSnow);
  Updater* u = MakeTrail({0, 0.5f, 0});
  host_.Step();
  ASSERT_TRUE(trail_->emitting);
  u->SetIsDrawing(false);
  EXPECT_FALSE(u->IsDrawing());
  EXPECT_TRUE(trail_->emitting) << "the renderer follows at the next update";
  host_.Step();
  EXPECT_FALSE(trail_->emitting);
}

TEST_F(SnowTrailTest, OnASlopeUpFollowsTheGroundAndTheHeadingStays) {
  auto* slope = engine::physics_test::MakeBox("Slope", {0, -0.5f, 0}, {20, 1, 20}, false, kSnow);
  slope->transform()->SetRotation(engine::Euler(0, 0, 20));  // the normal leans 20 degrees towards -x
  MakeTrail({0, 0.8f, 0});
  trail_->transform()->SetLocalRotation(engine::Euler(0, 90, 0));  // heading +x, across the lean
  host_.Step();
  ASSERT_TRUE(trail_->emitting);
  engine::Transform* t = trail_->transform();
  const Vector3 normal = slope->transform()->up();
  EXPECT_NEAR(glm::dot(t->up(), normal), 1.0f, 1e-4f);
  // The heading +x laid onto the ground's plane: (cos 20, sin 20, 0).
  const float a = 20 * engine::Mathf::Deg2Rad;
  EXPECT_NEAR(glm::length(t->forward() - Vector3(std::cos(a), std::sin(a), 0)), 0, 1e-3f);
}

TEST_F(SnowTrailTest, TurnsTowardsItsMovementOnceTheRendererHasDrawn) {
  engine::physics_test::MakeBox("Snow", {0, -0.5f, 0}, {200, 1, 200}, false, kSnow);
  Updater* u = MakeTrail({0, 0.5f, 0}, [](Updater& u) {
    u.IS_ROTATE_TOWARDS_MOVEMENT_DIRECTION = true;
    u.IS_ROTATION_BY_RAYCAST = false;
    u.IS_POSITION_BY_RAYCAST = false;
  });
  trail_->turnTowardsMovement = true;
  host_.Step();  // start: the renderer's own turning is switched off; the first point is laid
  EXPECT_FALSE(trail_->turnTowardsMovement);
  ball_->SetPosition({3, 0.5f, 3});
  host_.Step();
  // The turn is towards the movement, measured from the last update's position.
  EXPECT_NEAR(trail_->transform()->forward().x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(trail_->transform()->forward().z, std::sqrt(0.5f), 1e-3f);
  // A movement of at most 0.00001 squared does not turn, but the last position moves on.
  const Vector3 before = trail_->transform()->forward();
  ball_->SetPosition(ball_->position() + Vector3(-0.002f, 0, 0));
  host_.Step();
  EXPECT_NEAR(glm::dot(trail_->transform()->forward(), before), 1.0f, 1e-5f);
  EXPECT_NEAR(u->m_lastPosition.x, 2.998f, 1e-4f);
}

TEST_F(SnowTrailTest, EachTrailOwnsACopyOfItsMaterialWithTheNextQueueOffset) {
  auto source = engine::Material::Create("Trail", "Furrow");
  source->SetRenderQueue(3000);
  std::vector<int> queues;
  std::weak_ptr<engine::Material> firstCopy;
  for (int i = 0; i < 72; ++i) {
    MakeTrail({0, 0.5f, 0});
    trail_->SetSharedMaterial(source);
    host_.Step();
    ASSERT_NE(trail_->sharedMaterial(), source);
    EXPECT_TRUE(trail_->hasOwnMaterial());
    queues.push_back(trail_->sharedMaterial()->renderQueue() - 3000);
    if (i == 0) firstCopy = trail_->sharedMaterial();
  }
  EXPECT_EQ(queues[0], 0);
  EXPECT_EQ(queues[70], 70);
  EXPECT_EQ(queues[71], 0) << "the 72nd trail wraps to offset 0";
  EXPECT_EQ(source->renderQueue(), 3000) << "the source is untouched";
  // The copy dies with the trail that owns it.
  ASSERT_FALSE(firstCopy.expired());
  for (auto* go : host_.world().RootObjects()) engine::Object::Destroy(go);
  host_.Step();
  EXPECT_TRUE(firstCopy.expired());
  // A renderer without a material gets none and does not move the counter.
  MakeTrail({0, 0.5f, 0});
  host_.Step();
  EXPECT_EQ(trail_->sharedMaterial(), nullptr);
  EXPECT_EQ(Updater::s_materialRenderQueueOffset.get(), 1);
}

TEST_F(SnowTrailTest, WithoutARendererOrAParentTheUpdaterRemovesItself) {
  engine::LogCapture log;
  auto* lonely = GameObject::Create("No renderer");
  lonely->transform()->SetParent(GameObject::Create("Parent")->transform());
  lonely->AddComponent<Updater>();
  auto* root = GameObject::Create("No parent");
  root->AddComponent<engine::TrailRenderer>();
  root->AddComponent<Updater>();
  host_.Step(2);
  EXPECT_EQ(lonely->GetComponent<Updater>(), nullptr);
  EXPECT_EQ(root->GetComponent<Updater>(), nullptr);
  EXPECT_TRUE(log.ContainsPart("SnowTrail_SnowMeshTrailUpdater : Start : no mesh trail renderer component was found"));
  EXPECT_TRUE(log.ContainsPart("SnowTrail_SnowMeshTrailUpdater : Start : the updater needs a parent"));
}

TEST_F(SnowTrailTest, TheRayGoesAlongTheChosenDownAxis) {
  Updater* u = MakeTrail({0, 0, 0});
  trail_->transform()->SetLocalRotation(engine::Euler(90, 0, 0));  // its own up no longer world up
  EXPECT_EQ(u->RaycastUp(), engine::kUp);
  u->SetRaycastMode(Updater::ERaycastMode::LOCAL_DOWN_AXIS);
  EXPECT_NEAR(glm::length(u->RaycastUp() - trail_->transform()->up()), 0, 1e-6f);
  u->SetRaycastMode(Updater::ERaycastMode::CUSTOM_AXIS);
  u->SetRaycastCustomAxis({1, 0, 0});
  EXPECT_EQ(u->RaycastUp(), Vector3(-1, 0, 0));
  EXPECT_EQ(u->RaycastDown(), Vector3(1, 0, 0));
  // Snow to the side is found along a custom axis.
  engine::physics_test::MakeBox("Wall of snow", {1.5f, 0, 0}, {1, 4, 4}, false, kSnow);
  host_.Step();
  EXPECT_TRUE(trail_->emitting);
  EXPECT_NEAR(trail_->transform()->position().x, 1 - 0.05f, 1e-4f);
}

}  // namespace
}  // namespace Avalanche2
