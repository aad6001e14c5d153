// Shared by the track actors' tests: the ball of ball_test_support.h with every part the track's
// actors talk to (absorber, hits, obstacle payment, door crossing, finish), as a scene builds it.
#pragma once

#include "snowball/ball/ball_test_support.h"
#include "snowball/doors/door_components.h"
#include "snowball/doors/snow_ball_cross_door.h"
#include "snowball/finish/finish_components.h"
#include "snowball/finish/level_finish.h"
#include "snowball/items/absorption.h"
#include "snowball/items/item_components.h"
#include "snowball/items/snow_ball_snow_item.h"
#include "snowball/items/snow_item.h"
#include "snowball/obstacles/obstacle_components.h"
#include "snowball/obstacles/snow_ball_hit_obstacle.h"

namespace Avalanche2::testing {

inline constexpr int kAbsorbableLayer = 8;
// Hit components find their layer by name in Awake, so this number and the obstacle one must be
// those the names "SnowItem" and "Obstacle" resolve to; otherwise contacts fail the layer check
// and are ignored.
inline constexpr int kSnowItemLayer = 9;
inline constexpr int kObstacleLayer = 10;

class TrackTest : public BallTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the track's component types are registered before a
    // test body builds a ball or an item.
    BallTest::SetUp();
    RegisterSnowItemComponents();
    RegisterObstacleComponents();
    Dashline2::RegisterDoorComponents();
    RegisterLevelFinishComponents();
  }

  // A ball with all the track parts; its finish run (melting, speed) is left to the test.
  TestBall TrackBall(engine::Vector3 position, int value) {
    return MakeBall(position, value, 0.5f, [](TestBall& t) {
      SnowBall* b = t.ball;
      auto* root = t.root;
      // Handed to AddComponent as the initialiser, so each part that belongs to the ball gets its
      // reference in the same call that creates it.
      auto own = [b](auto& c) { c.snowBall = b; };
      // The parts that raise hit and absorption events are stored in the ball before the parts
      // that react to them are added. Keep this order when adding a reaction.
      b->hitObstacle = root->AddComponent<SnowBall_HitObstacle>();
      b->hitSnowItem = root->AddComponent<SnowBall_HitSnowItem>();
      b->crossDoor = root->AddComponent<SnowBall_CrossDoor>(own);
      b->absorber = root->AddComponent<Absorber>();
      b->absorbSnowItem = root->AddComponent<SnowBall_AbsorbSnowItem>(own);
      root->AddComponent<SnowBall_AbsorbSnowItem_AddValue>(own);
      root->AddComponent<SnowBall_AbsorbSnowItem_Attraction>(own);
      root->AddComponent<SnowBall_BounceOnHitSnowItem>(own);
      root->AddComponent<SnowBall_LoseValueOnHitSnowItem>(own);
      root->AddComponent<SnowBall_SubtractObstacleValueOnHitObstacle>(own);
      root->AddComponent<SnowBall_HitSnowItem_Collider>(own);
      // Needs the value counter as well as the ball, so it has its own initialiser. Without this
      // part a ball reaching 0 in these tests would have nothing here to end it.
      root->AddComponent<SnowBall_ValueFeature_DieWhenLessThanZero>([b](SnowBall_ValueFeature_DieWhenLessThanZero& d) {
        d.valueCounter = b->valueCounter;
        d.snowBall = b;
      });
      auto* finish = root->AddComponent<SnowBall_LevelFinish>(own);
      finish->state = root->AddComponent<SnowBall_LevelFinish_State>();
      finish->perfect = root->AddComponent<SnowBall_LevelFinish_Perfect>();
      finish->crossLineValue = root->AddComponent<SnowBall_LevelFinish_CrossLineValue>();
      b->levelFinish = finish;
      // The absorber's trigger sits on a child object, apart from the ball's own collider, and
      // passes contacts to the Absorber on the root. At scale 1 its radius of 0.55 meets an item's
      // 0.5 trigger when the centres are 1.05 apart.
      auto* absorber = engine::GameObject::Create("Absorber");
      absorber->layer = kBallLayer;
      absorber->transform()->SetParent(root->transform(), false);
      absorber->AddComponent<engine::SphereCollider>([](engine::SphereCollider& s) {
        s.SetIsTrigger(true);
        s.SetRadius(0.55f);
      });
      absorber->AddComponent<Absorber_Collider>([b](Absorber_Collider& a) { a.absorber = b->absorber; });
      auto* detector = engine::GameObject::Create("Detector");
      detector->transform()->SetParent(root->transform(), false);
      auto* box = detector->AddComponent<engine::BoxCollider>();
      // Disabled so that the box makes no contacts of its own; the component below still receives
      // it by reference.
      box->SetEnabled(false);
      detector->AddComponent<SnowBall_HitObstacle_Collider>([&](SnowBall_HitObstacle_Collider& c) {
        c.snowBall = b;
        c.boxCollider = box;
        // A mask holds one bit per layer, so layer 10 becomes 1 << 10 = 1024 and no other layer
        // matches.
        c.layerMask = 1 << kObstacleLayer;
      });
    });
  }

  // A snow item of `value` lying at `position`: a kinematic body with a solid collider on the
  // snow item layer or an absorbable trigger.
  SnowItem* MakeItem(engine::Vector3 position, int value, bool solid, bool immediate = false) {
    engine::World& w = host.world();
    // The item's parts refer to one another, so the whole item, its child object included, is
    // built inside one batch.
    w.BeginBatch();
    auto* root = engine::GameObject::Create("Item");
    root->transform()->SetPosition(position);
    // Kinematic, so the item stays where it was put until a knock-back frees it.
    auto* rb = root->AddComponent<engine::Rigidbody>([](engine::Rigidbody& r) { r.SetIsKinematic(true); });
    auto* v = root->AddComponent<ValueCounter_Value>([&](ValueCounter_Value& x) { x.value = value; });
    auto* st = root->AddComponent<ValueCounter_State>();
    auto* counter = root->AddComponent<ValueCounter>([&](ValueCounter& c) {
      c.value = v;
      c.state = st;
    });
    // Links run both ways: the item holds its parts, and the parts that act on it hold the item. A
    // new part usually needs both sides set here.
    auto* item = root->AddComponent<SnowItem>();
    item->valueCounter = counter;
    item->body = root->AddComponent<SnowItem_Body>([&](SnowItem_Body& b) { b.rigidbodyComponent = rb; });
    item->hit = root->AddComponent<SnowItem_Hit>([&](SnowItem_Hit& h) { h.snowItem = item; });
    item->attract = root->AddComponent<SnowItem_Attract>([&](SnowItem_Attract& a) {
      a.snowItem = item;
      a.immediateAttractionEnd = immediate;
    });
    item->state = root->AddComponent<SnowItem_State>();
    item->absorbable = root->AddComponent<Absorbable>();
    // Added after item->absorbable is set, because its OnEnable returns without listening when the
    // item has no absorbable.
    root->AddComponent<SnowItem_CutOffValueCounterOnAbsorption>([&](SnowItem_CutOffValueCounterOnAbsorption& c) {
      c.snowItem = item;
    });
    // An item gets only one of the two colliders, chosen by the test, with no activator to switch
    // them. Layer, trigger flag and marker component all follow `solid` and must agree, since a
    // contact is accepted by layer and then resolved through the marker.
    auto* shape = engine::GameObject::Create(solid ? "Solid" : "Absorbable");
    shape->layer = solid ? kSnowItemLayer : kAbsorbableLayer;
    shape->transform()->SetParent(root->transform(), false);
    shape->AddComponent<engine::SphereCollider>([&](engine::SphereCollider& s) {
      s.SetIsTrigger(!solid);
      s.SetRadius(0.5f);
    });
    if (solid) {
      shape->AddComponent<SnowItem_Collider>([&](SnowItem_Collider& c) { c.snowItem = item; });
    } else {
      shape->AddComponent<Absorbable_Collider>([&](Absorbable_Collider& c) { c.absorbable = item->absorbable; });
    }
    w.EndBatch();
    return item;
  }
};

}  // namespace Avalanche2::testing
