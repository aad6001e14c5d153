/*
 * Runs walls, a ball, a loose fragment and an explosion blow in a stepped test world and checks
 * the outcome through component state and logged events. MakeWall builds a complete wall in one
 * batch, and the wall tests either send a ball into it or call Kill on it directly. The fragment
 * and blow tests build bare objects of their own.
 */
#include <gtest/gtest.h>

#include "platform/core/event_log.h"
#include "snowball/items/track_test_support.h"
#include "snowball/obstacles/explosion.h"
#include "snowball/obstacles/obstacle.h"

namespace Avalanche2 {
namespace {

using testing::TestBall;

class ObstacleTest : public testing::TrackTest {
 protected:
  // A wall with its price, its trigger on the obstacle layer while intact (index 0) and no
  // collider once crushed.
  Obstacle* MakeWall(float z, int price, float x = 0) {
    engine::World& w = host.world();
    w.BeginBatch();
    auto* root = engine::GameObject::Create("Wall");
    root->transform()->SetPosition({x, 0, z});
    auto* v = root->AddComponent<ValueCounter_Value>([&](ValueCounter_Value& x) { x.value = price; });
    auto* st = root->AddComponent<ValueCounter_State>();
    auto* counter = root->AddComponent<ValueCounter>([&](ValueCounter& c) {
      c.value = v;
      c.state = st;
    });
    auto* o = root->AddComponent<Obstacle>([&](Obstacle& x) { x.valueCounter = counter; });
    o->state = root->AddComponent<Obstacle_State>();
    o->hit = root->AddComponent<Obstacle_Hit>([&](Obstacle_Hit& h) { h.obstacle = o; });
    root->AddComponent<Obstacle_CutOffValueCounterOnCrushed>([&](Obstacle_CutOffValueCounterOnCrushed& c) { c.obstacle = o; });
    auto* collider = engine::GameObject::Create("Collider");
    collider->layer = testing::kObstacleLayer;
    collider->transform()->SetParent(root->transform(), false);
    collider->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.SetIsTrigger(true);
      b.SetCenter({0, 1.2f, 0});
      b.SetSize({4, 2.4f, 1});
    });
    collider->AddComponent<Obstacle_Collider>([&](Obstacle_Collider& c) { c.obstacle = o; });
    // Group 1, the crushed look, stays empty, so switching to it takes the collider away and the
    // ball's detector cannot report the wall a second time.
    auto* activator = root->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
      a.activationGroups.resize(2);
      a.activationGroups[0].sceneObjects.emplace_back(collider);
    });
    root->AddComponent<Obstacle_StateActivator>([&](Obstacle_StateActivator& s) {
      s.obstacle = o;
      s.activator = activator;
    });
    // By the end of the batch the references between the wall's parts are set, including state and
    // hit, which are assigned after the Obstacle itself was added.
    w.EndBatch();
    return o;
  }
};

TEST_F(ObstacleTest, TheBallPaysThePriceOnceAndCrushesTheWall) {
  // The ball ends with its value less |price|: 50 - 20 = 30, then 20 - 20 = 0, which kills it, and
  // 50 - 15 = 35 for the negative price.
  struct Case {
    int value, price, expected;
    bool dies;
  } cases[] = {{50, 20, 30, false}, {20, 20, 0, true}, {50, -15, 35, false}};
  Ground();
  // The lanes come out at x = -12, 0 and 12; a wall is 4 wide, so it does not reach into its
  // neighbour's lane.
  float lane = -12;
  for (const Case& c : cases) {
    lane += 12;  // each case in its own lane
    Obstacle* wall = MakeWall(6, c.price, lane - 12);
    TestBall t = TrackBall({lane - 12, 0.5f, 0}, c.value);
    engine::EventCapture events;
    Start();
    Step(60);
    EXPECT_EQ(t.value->Value(), c.expected) << c.price;
    EXPECT_EQ(t.ball->IsDead(), c.dies) << c.price;
    EXPECT_EQ(wall->state->State(), ObstacleState::Crushed) << "crushed even when the ball died on it";
    EXPECT_EQ(wall->valueCounter->state->State(), ValueCounterState::CutOff);
    EXPECT_EQ(events.Count("obstaclePaid"), 1);
    ASSERT_EQ(events.Count("obstacleCrushed"), 1);
    // The log keeps the price as written, so the third case expects -15 and not 15.
    EXPECT_EQ(*events.Last("obstacleCrushed")->Find("price"), engine::EventValue(c.price));
  }
}

TEST_F(ObstacleTest, ASecondKillChangesNothing) {
  Obstacle* wall = MakeWall(6, 10);
  int events = 0;
  auto sub = wall->state->onStateChange.Subscribe([&] { ++events; });
  wall->Kill();
  wall->Kill();
  // Kill acts once and SetState raises on a change only, so the second call is silent.
  EXPECT_EQ(events, 1);
}

TEST_F(ObstacleTest, AFragmentShrinksToAtLeastATinyScaleAndIsGone) {
  auto* go = engine::GameObject::Create("Fragment");
  auto* fragment = go->AddComponent<Obstacle_Fragment>();
  fragment->SetScale(-1);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, Obstacle_Fragment::minimumScale);
  // With the default tuning the earliest end is 0.444 + 0.167 = 0.611 s, later than the first
  // check at 0.52 s. The latest is 1.221 s, before the second check after 66 steps, 1.32 s.
  engine::Ref<engine::GameObject> alive(go);
  Step(26);  // 0.52 s: at most 0.444 s of wait, so the shrink has begun
  EXPECT_TRUE(alive);
  Step(40);  // past 0.888 + 0.333 s
  EXPECT_FALSE(alive);
}

TEST_F(ObstacleTest, ABlowOfRadiusZeroPushesAtAnyDistance) {
  auto* blowObject = engine::GameObject::Create("Explosion");
  blowObject->transform()->SetLocalScale({0, 0, 0});
  auto* blow = blowObject->AddComponent<Explosion_PhysicalBlow>();
  auto* body = engine::GameObject::Create("Body");
  body->transform()->SetPosition({30, 0, 0});
  auto* rb = body->AddComponent<engine::Rigidbody>([](engine::Rigidbody& r) { r.SetUseGravity(false); });
  body->AddComponent<engine::SphereCollider>();
  blow->ApplyPhysicalBlow(*rb);
  Step(1);
  // The body lies on the +x side of the blow, so the push must show in x; the bound is 12 * 0.66 *
  // 0.9 = 7.128.
  EXPECT_GT(rb->velocity().x, 12 * (1 - 0.34f) * 0.9f);
}

}  // namespace
}  // namespace Avalanche2
