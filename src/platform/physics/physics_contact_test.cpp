#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"

namespace engine {
namespace {

using physics_test::ContactRecorder;
using physics_test::MakeBall;
using physics_test::MakeBox;
using physics_test::MakeSphere;

class ContactTest : public ::testing::Test {
 protected:
  ContactRecorder* Record(GameObject* go) {
    auto* r = go->AddComponent<ContactRecorder>();
    r->log = &log;
    return r;
  }
  // The log lines of one frame at a time, so sequences read step by step.
  std::vector<std::string> StepLog() {
    log.clear();
    world.Step(1);
    return log;
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

  World world{physics_test::OneStepPerFrame()};
  std::vector<std::string> log;
};

TEST_F(ContactTest, TriggerEnterStayExitReachBothSidesInOrder) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  GameObject* gate = MakeBox("gate", {0, 0, 2}, {4, 4, 0.5f}, true);
  Record(ball->gameObject());
  Record(gate);
  ball->SetVelocity({0, 0, 5});  // 0.1 per step: touches the gate from z 1.25 to 2.75
  std::vector<std::vector<std::string>> steps;
  for (int i = 0; i < 40; ++i) steps.push_back(StepLog());
  std::vector<std::string> all;
  for (const auto& s : steps) all.insert(all.end(), s.begin(), s.end());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "ball TriggerEnter gate");
  EXPECT_EQ(all[1], "gate TriggerEnter ball");  // the older collider's side first
  EXPECT_EQ(all.back(), "gate TriggerExit ball");
  EXPECT_EQ(std::count(all.begin(), all.end(), "ball TriggerEnter gate"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "gate TriggerExit ball"), 1);
  int stays = static_cast<int>(std::count(all.begin(), all.end(), "ball TriggerStay gate"));
  EXPECT_GE(stays, 10);
  EXPECT_LE(stays, 17);
  // Velocity is untouched by a trigger.
  EXPECT_NEAR(ball->velocity().z, 5.0f, 1e-4f);
}

TEST_F(ContactTest, TriggersMeetTriggersAndBodiesOnParentsHearTheirChildren) {
  // A kinematic body carrying a trigger child moves into a static trigger.
  GameObject* carrier = GameObject::Create("carrier");
  auto* body = carrier->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  GameObject* sensor = MakeBox("sensor", {0, 0, 0}, {1, 1, 1}, true);
  sensor->transform()->SetParent(carrier->transform(), false);
  GameObject* zone = MakeBox("zone", {0, 0, 3}, {1, 1, 1}, true);
  Record(carrier);
  Record(sensor);
  Record(zone);
  world.Step(1);
  EXPECT_TRUE(log.empty());
  body->MovePosition({0, 0, 2.5f});
  auto lines = StepLog();
  EXPECT_EQ(lines, (std::vector<std::string>{"sensor TriggerEnter zone", "carrier TriggerEnter zone",
                                             "zone TriggerEnter sensor"}));
  EXPECT_EQ(sensor->GetComponent<BoxCollider>()->attachedRigidbody(), body);
  EXPECT_EQ(zone->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

// Turns its own collider off when it is entered.
class DisableOnEnter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { GetComponent<Collider>()->SetEnabled(false); }
};

TEST_F(ContactTest, ColliderDisabledInItsOwnCallbackStopsAtOnce) {
  // The item is older, so its side hears first.
  GameObject* item = MakeBox("item", {0, 0, 0.5f}, {1, 1, 1}, true);
  item->AddComponent<DisableOnEnter>();
  Record(item);
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  Record(ball->gameObject());
  auto first = StepLog();
  // The item's own recorder (after DisableOnEnter) and the ball's side never hear of it.
  EXPECT_EQ(first, std::vector<std::string>{});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StepLog(), std::vector<std::string>{});  // no stay, no exit
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quaternion(1, 0, 0, 0), Physics::AllLayers,
                                  QueryTriggerInteraction::Collide)
                  .size() == 1);  // only the ball
  // Enabled again while still overlapping: a fresh enter (and it turns itself off again).
  item->GetComponent<BoxCollider>()->SetEnabled(true);
  item->GetComponent<DisableOnEnter>()->SetEnabled(false);
  auto again = StepLog();
  EXPECT_EQ(again, (std::vector<std::string>{"item TriggerEnter ball", "ball TriggerEnter item"}));
}

// Destroys the other side's object on contact.
class DestroyOther : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { Object::Destroy(other.gameObject()); }
};

TEST_F(ContactTest, SideDestroyedEarlierInTheStepGetsNoFurtherCallbacks) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  ball->gameObject()->AddComponent<DestroyOther>();
  Record(ball->gameObject());
  GameObject* gem1 = MakeBox("gem1", {0, 0, 0.2f}, {0.5f, 0.5f, 0.5f}, true);
  GameObject* gem2 = MakeBox("gem2", {0, 0, -0.2f}, {0.5f, 0.5f, 0.5f}, true);
  Record(gem1);
  Record(gem2);
  auto lines = StepLog();
  // The ball's DestroyOther runs before its recorder, so each gem is gone before anything else hears.
  EXPECT_EQ(lines, std::vector<std::string>{});
  EXPECT_EQ(GameObject::Find("gem1"), nullptr);
  EXPECT_EQ(GameObject::Find("gem2"), nullptr);
}

TEST_F(ContactTest, CollisionsCarryRelativeVelocityAndContactNormals) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  GameObject* wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});
  auto* ballLog = Record(ball->gameObject());
  auto* wallLog = Record(wall);
  ball->SetVelocity({0, 0, 8});
  for (int i = 0; i < 30 && ballLog->relativeVelocities.empty(); ++i) world.Step(1);
  ASSERT_EQ(ballLog->relativeVelocities.size(), 1u);
  ASSERT_EQ(wallLog->relativeVelocities.size(), 1u);
  EXPECT_NEAR(ballLog->relativeVelocities[0].z, 8.0f, 1e-3f);
  EXPECT_NEAR(wallLog->relativeVelocities[0].z, -8.0f, 1e-3f);
  ASSERT_EQ(ballLog->firstContacts.size(), 1u);
  EXPECT_NEAR(ballLog->firstContacts[0].normal.z, -1.0f, 1e-3f);  // from the wall towards the ball
  EXPECT_NEAR(wallLog->firstContacts[0].normal.z, 1.0f, 1e-3f);
  EXPECT_NEAR(ballLog->firstContacts[0].point.z, 1.9f, 0.05f);
  EXPECT_EQ(ballLog->firstContacts[0].thisCollider, ball->GetComponent<Collider>());
  EXPECT_LT(ball->transform()->position().z, 1.45f);
  // Moving away ends the contact.
  ball->SetVelocity({0, 0, -8});
  log.clear();
  for (int i = 0; i < 5; ++i) world.Step(1);
  EXPECT_EQ(Count("ball CollisionExit wall"), 1);
  EXPECT_EQ(Count("wall CollisionExit ball"), 1);
}

TEST_F(ContactTest, TwoDynamicBodiesSeeTheirClosingSpeed) {
  Rigidbody* left = MakeBall("left", {-2, 0, 0}, 0.5f);
  Rigidbody* right = MakeBall("right", {2, 0, 0}, 0.5f);
  auto* leftLog = Record(left->gameObject());
  auto* rightLog = Record(right->gameObject());
  left->SetVelocity({6, 0, 0});
  right->SetVelocity({-10, 0, 0});
  for (int i = 0; i < 30 && leftLog->relativeVelocities.empty(); ++i) world.Step(1);
  ASSERT_EQ(leftLog->relativeVelocities.size(), 1u);
  ASSERT_EQ(rightLog->relativeVelocities.size(), 1u);
  EXPECT_NEAR(leftLog->relativeVelocities[0].x, 16.0f, 1e-3f);
  EXPECT_NEAR(rightLog->relativeVelocities[0].x, -16.0f, 1e-3f);
  EXPECT_EQ(log[0], "left CollisionEnter right");
  EXPECT_EQ(log[1], "right CollisionEnter left");
  // Momentum is kept through the contact (equal masses).
  EXPECT_NEAR(left->velocity().x + right->velocity().x, -4.0f, 1e-3f);
}

TEST_F(ContactTest, KinematicBodyPushesAndReportsItsMoveVelocity) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 2}, 0.5f);
  GameObject* pusher = MakeBox("pusher", {0, 0, 0}, {1, 1, 1});
  auto* kinematic = pusher->AddComponent<Rigidbody>();
  kinematic->SetIsKinematic(true);
  auto* ballLog = Record(ball->gameObject());
  Record(pusher);
  for (int i = 1; i <= 30; ++i) {
    kinematic->MovePosition({0, 0, 0.1f * i});  // 5 units/s
    world.Step(1);
  }
  ASSERT_FALSE(ballLog->relativeVelocities.empty());
  EXPECT_NEAR(ballLog->relativeVelocities[0].z, -5.0f, 0.05f);
  EXPECT_GT(ball->transform()->position().z, 3.4f);  // pushed along
  // Kinematic bodies meeting static colliders report nothing.
  EXPECT_GE(Count("pusher CollisionEnter ball"), 1);
}

TEST_F(ContactTest, FastBallNeverTunnelsThroughThinWallsOrGates) {
  struct Case {
    Vector3 velocity;
    Vector3 wallCenter, wallSize, wallNormal;
  };
  const Case cases[] = {
      {{0, 0, 48}, {0, 0, 10}, {6, 6, 0.1f}, kForward},
      {{0, 120, 0}, {0, 30, 0}, {6, 0.1f, 6}, kUp},
      {{0, 120, 48}, {0, 30, 12}, {6, 0.1f, 60}, kUp},
  };
  for (bool compound : {false, true}) {
  for (const auto& c : cases) {
    World local(physics_test::OneStepPerFrame());
    Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
    if (compound) {
      // A second solid part off centre makes the body a compound of two shapes.
      GameObject* part = MakeSphere("part", {0, 0, -0.3f}, 0.3f);
      part->transform()->SetParent(ball->transform(), true);
    }
    MakeBox("wall", c.wallCenter, c.wallSize);
    for (int i = 0; i < 60; ++i) {
      ball->SetVelocity(c.velocity);
      local.Step(1);
    }
    float side = glm::dot(ball->transform()->position() - c.wallCenter, c.wallNormal);
    EXPECT_LT(side, 0) << "passed through the wall moving at " << c.velocity.y << ", " << c.velocity.z
                       << (compound ? " as a compound" : "");
  }
  }
  // A thin trigger gate crossed in a single step is still entered, once, then exited; so is a
  // thin solid crossed by a trigger the ball carries.
  World local(physics_test::OneStepPerFrame());
  Rigidbody* ball = MakeBall("ball", {0, 0, 0.3f}, 0.5f);
  GameObject* absorber = MakeSphere("absorber", {0, 3, 0.3f}, 0.4f, true);
  absorber->transform()->SetParent(ball->transform(), true);
  GameObject* gate = MakeBox("gate", {0, 0, 1.5f}, {6, 2, 0.1f}, true);
  GameObject* item = MakeBox("item", {0, 3, 1.5f}, {1, 1, 0.1f});
  std::vector<std::string> lines;
  gate->AddComponent<ContactRecorder>()->log = &lines;
  item->AddComponent<ContactRecorder>()->log = &lines;
  ball->SetVelocity({0, 0, 120});  // 2.4 per step: jumps from 0.3 to 2.7 over the gate
  for (int i = 0; i < 5; ++i) local.Step(1);
  EXPECT_EQ(lines, (std::vector<std::string>{"gate TriggerEnter ball", "item TriggerEnter absorber",
                                             "gate TriggerExit ball", "item TriggerExit absorber"}));
}

TEST_F(ContactTest, IgnoredLayersNeitherCollideNorReport) {
  const int ghostLayer = 30, wallLayer = 31;
  Physics::IgnoreLayerCollision(ghostLayer, wallLayer);
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  ball->gameObject()->layer = ghostLayer;
  MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f}, false, wallLayer);
  MakeBox("gate", {0, 0, 4}, {4, 4, 0.2f}, true, wallLayer);
  Record(ball->gameObject());
  ball->SetVelocity({0, 0, 10});
  for (int i = 0; i < 40; ++i) world.Step(1);
  EXPECT_TRUE(log.empty());
  EXPECT_GT(ball->transform()->position().z, 7.0f);
  // Once allowed again, the layers meet.
  Physics::IgnoreLayerCollision(ghostLayer, wallLayer, false);
  ball->SetPosition({0, 0, 0});
  ball->SetVelocity({0, 0, 10});
  for (int i = 0; i < 20; ++i) world.Step(1);
  EXPECT_EQ(Count("ball CollisionEnter wall"), 1);
  EXPECT_LT(ball->transform()->position().z, 1.5f);
}


// Drives a ball along a floor from its physics-step hook and notes where the ball is in each hook.
class Roller : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<float> stepZ, contactZ;
  void FixedUpdate() override {
    log->push_back("FixedUpdate");
    stepZ.push_back(transform()->position().z);
    Rigidbody* rb = GetComponent<Rigidbody>();
    rb->SetVelocity({0, rb->velocity().y, 5});
  }
  void OnCollisionStay(const Collision& c) override {
    log->push_back("CollisionStay " + c.gameObject()->name);
    contactZ.push_back(transform()->position().z);
  }
};

TEST_F(ContactTest, StepRunsHooksThenSimulationThenCallbacks) {
  MakeBox("floor", {0, -0.5f, 0}, {10, 1, 100});
  Rigidbody* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f, true);
  auto* roller = ball->gameObject()->AddComponent<Roller>();
  roller->log = &log;
  for (int i = 0; i < 5; ++i) world.Step(1);  // settle into a resting contact
  for (int i = 0; i < 10; ++i) {
    roller->stepZ.clear();
    roller->contactZ.clear();
    auto lines = StepLog();
    // Every step: the hook, then the stay of the resting contact, with the ball already moved.
    ASSERT_EQ(lines, (std::vector<std::string>{"FixedUpdate", "CollisionStay floor"})) << i;
    EXPECT_NEAR(roller->contactZ[0] - roller->stepZ[0], 5 * 0.02f, 5e-3f) << i;  // less a little friction
  }
}

// Knocks the other item away as a flying item lands on it, as items hit items.
class KnockOnHit : public Component {
 public:
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override {
    Rigidbody* other = c.rigidbody();
    if (!other || !other->isKinematic()) return;
    ++hits;
    other->SetIsKinematic(false);
    other->AddForce({0, 10, 0}, ForceMode::VelocityChange);
  }
};

TEST_F(ContactTest, FlyingBodyHitsAKinematicOneThatIsFreedInTheCallback) {
  GameObject* resting = MakeBox("resting", {0, 0, 0}, {1, 1, 1});
  auto* restingBody = resting->AddComponent<Rigidbody>();
  restingBody->SetIsKinematic(true);
  Rigidbody* flying = MakeBall("flying", {0, 0, -3}, 0.5f);
  auto* knock = flying->gameObject()->AddComponent<KnockOnHit>();
  flying->SetVelocity({0, 0, 10});
  for (int i = 0; i < 20 && knock->hits == 0; ++i) world.Step(1);
  ASSERT_EQ(knock->hits, 1);
  EXPECT_FALSE(restingBody->isKinematic());
  EXPECT_GT(restingBody->velocity().y, 9.0f);
  world.Step(5);
  EXPECT_GT(restingBody->position().y, 0.5f);
  EXPECT_EQ(knock->hits, 1);
}

}  // namespace
}  // namespace engine
