// What keeps physics fast as scenes grow, checked for what it must not change: contact work only
// for pairs a component listens to (and none of it allocating once a scene is steady), layers
// read where they matter, kinematic bodies asleep unless moved, broadphase trees rebuilt after
// objects arrive in bulk.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_test_support.h"

// Every allocation of this test program is counted, so a test can see that a stretch of steps
// made none. (GCC takes the free of what this new returned for a mismatch once both are inlined.)
namespace {
std::atomic<long> g_allocations{0};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
void* Allocate(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace
// The whole family, so that nothing this program frees came from another allocator.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

using physics_test::ContactRecorder;
using physics_test::MakeBall;
using physics_test::MakeBox;

class Silent : public Component {
  SNOWROLL_COMPONENT("ScaleTestSilent")
 public:
  void Update() override {}
};
class TriggerListener : public Component {
  SNOWROLL_COMPONENT("ScaleTestTriggerListener")
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};
class StayListener : public Component {
  SNOWROLL_COMPONENT("ScaleTestStayListener")
 public:
  void OnCollisionStay(const Collision&) override {}
};
class DerivedListener final : public TriggerListener {
  SNOWROLL_COMPONENT("ScaleTestDerivedListener")
};
// Counts the stays it hears without allocating.
class StayCounter : public Component {
 public:
  long stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnCollisionStay(const Collision& c) override { stays += c.contactCount() > 0; }
};
class HiddenListener : public Component {
  SNOWROLL_COMPONENT("ScaleTestHiddenListener")
 private:
  void OnCollisionExit(const Collision&) override {}
};

TEST(ContactHooks, KnownFromTheTypeWhetherAddedInCodeOrMadeByName) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Add<Silent>();
  registry.Add<TriggerListener>();
  registry.Add<StayListener>();
  registry.Add<DerivedListener>();
  registry.Add<HiddenListener>();
  World world;
  GameObject* go = GameObject::Create("go");
  struct Case {
    Component* added;
    const char* name;
    uint8_t hooks;
  };
  const Case cases[] = {
      {go->AddComponent<Silent>(), "ScaleTestSilent", kNoContactHooks},
      {go->AddComponent<BoxCollider>(), "BoxCollider", kNoContactHooks},
      {go->AddComponent<TriggerListener>(), "ScaleTestTriggerListener", kTriggerHooks},
      {go->AddComponent<StayListener>(), "ScaleTestStayListener", kCollisionHooks},
      {go->AddComponent<DerivedListener>(), "ScaleTestDerivedListener", kTriggerHooks},
      // An override physics cannot name still counts.
      {go->AddComponent<HiddenListener>(), "ScaleTestHiddenListener", kCollisionHooks},
      {go->AddComponent<ContactRecorder>(), nullptr, kAllContactHooks},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.added->contactHooks(), c.hooks) << c.added->TypeName();
    if (c.name) {
      EXPECT_EQ(registry.Create(c.name)->contactHooks(), c.hooks) << c.name;
    }
  }
}

class ScaleTest : public ::testing::Test {
 protected:
  PhysicsSystem::Impl& Impl() { return PhysicsSystem::For(world)->impl(); }
  World world{physics_test::OneStepPerFrame()};
};

TEST_F(ScaleTest, PairsNobodyListensToGetNoContactWork) {
  MakeBox("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f, true);
  ball->gameObject()->AddComponent<Silent>();
  ball->gameObject()->AddComponent<TriggerListener>();  // a solid pair: trigger hooks do not count
  world.Step(10);
  EXPECT_TRUE(Impl().touches.empty());
  EXPECT_TRUE(Impl().contacts.empty());
  // Someone starts listening while the ball rests on the floor: it hears an enter, then stays.
  std::vector<std::string> log;
  ball->gameObject()->AddComponent<ContactRecorder>()->log = &log;
  world.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"ball CollisionEnter floor", "ball CollisionStay floor"}));
  EXPECT_FALSE(Impl().contacts.empty());
}

TEST_F(ScaleTest, SteadyContactsAllocateNothing) {
  MakeBox("floor", {0, -0.5f, 0}, {30, 1, 30});
  auto* zone = MakeBox("zone", {0, 0.5f, 0}, {30, 1, 30}, true)->AddComponent<StayCounter>();
  std::vector<Rigidbody*> balls;
  std::vector<StayCounter*> counters;
  for (int i = 0; i < 20; ++i) {
    balls.push_back(MakeBall("ball", {i * 1.5f - 15.0f, 0.5f, 0}, 0.5f, true));
    counters.push_back(balls.back()->gameObject()->AddComponent<StayCounter>());
    balls.back()->SetSleepThreshold(0);  // kept awake: their contacts are found again every step
  }
  PhysicsSystem* physics = PhysicsSystem::For(world);
  auto roll = [&] {
    for (Rigidbody* b : balls) b->SetVelocity({0, b->velocity().y, 0.5f});
    physics->Simulate(0.02f);
  };
  for (int i = 0; i < 30; ++i) roll();  // settled, every buffer grown to what the scene needs
  const long zoneBefore = zone->stays, ballBefore = counters[0]->stays;
  const long before = g_allocations.load();
  for (int i = 0; i < 50; ++i) roll();
  EXPECT_EQ(g_allocations.load() - before, 0);
  // Every ball's contacts with the floor and the zone, and the zone's with every ball, were heard
  // every step.
  EXPECT_EQ(counters[0]->stays - ballBefore, 2 * 50);
  EXPECT_EQ(zone->stays - zoneBefore, 50 * 20);
}

constexpr int kGhost = 29;

TEST_F(ScaleTest, LayerChangesCountFromTheNextStepBothWays) {
  struct Restore {
    ~Restore() { Physics::IgnoreLayerCollision(kGhost, 0, false); }
  } restore;
  Physics::IgnoreLayerCollision(kGhost, 0);
  MakeBox("floor", {0, -0.5f, 0}, {10, 1, 10});
  // Resting on the floor, then moved to a layer the floor ignores: it falls through.
  Rigidbody* dropped = MakeBall("dropped", {-3, 0.5f, 0}, 0.5f, true);
  // Falling through the floor, then moved to a layer the floor meets while they overlap: held.
  Rigidbody* caught = MakeBall("caught", {3, 0.5f, 0}, 0.5f, true);
  caught->gameObject()->layer = kGhost;
  world.Step(18);
  EXPECT_NEAR(dropped->position().y, 0.5f, 0.02f);
  EXPECT_LT(caught->position().y, 0.3f);
  EXPECT_GT(caught->position().y, -0.4f);
  dropped->gameObject()->layer = kGhost;
  caught->gameObject()->layer = 0;
  // Queries see the new layers at once.
  EXPECT_TRUE(Physics::Raycast({-3, 5, 0}, {0, -1, 0}, 10, 1 << kGhost));
  EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, 10, 1 << kGhost));
  world.Step(30);
  EXPECT_LT(dropped->position().y, -1.0f);
  EXPECT_GT(caught->position().y, 0.3f);
}

TEST_F(ScaleTest, KinematicBodiesSleepUntilMovedAndFindWhatTheyArriveIn) {
  std::vector<std::string> log;
  GameObject* zone = MakeBox("zone", {0, 0, 0}, {4, 4, 4}, true);
  zone->AddComponent<ContactRecorder>()->log = &log;
  GameObject* box = MakeBox("box", {0, 0, 0}, {1, 1, 1});
  auto* body = box->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  world.Step(1);
  EXPECT_EQ(log, std::vector<std::string>{"zone TriggerEnter box"});
  EXPECT_TRUE(body->IsSleeping());  // it stood still for its first step
  log.clear();
  world.Step(3);
  EXPECT_EQ(log, std::vector<std::string>(3, "zone TriggerStay box"));
  // Moved, it wakes and stays awake while it moves, then sleeps after a step standing still.
  for (int i = 1; i <= 3; ++i) {
    body->MovePosition({0, 0, 0.1f * i});
    world.Step(1);
    EXPECT_FALSE(body->IsSleeping()) << i;
  }
  EXPECT_NEAR(body->velocity().z, 5.0f, 1e-3f);
  world.Step(1);  // standing still: no velocity left, asleep
  EXPECT_NEAR(body->velocity().z, 0.0f, 1e-3f);
  EXPECT_TRUE(body->IsSleeping());
  log.clear();
  body->MovePosition({0, 0, 5});
  world.Step(1);
  EXPECT_EQ(log, std::vector<std::string>{"zone TriggerExit box"});
}

TEST_F(ScaleTest, ObjectsAddedInBulkAreAllFoundAfterTheTreesAreRebuilt) {
  constexpr int kGates = 400;
  for (int i = 0; i < kGates; ++i) MakeBox("gate", {0, 0, 2.0f + i}, {2, 2, 0.1f}, true);
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.3f);
  auto* listener = ball->gameObject()->AddComponent<TriggerListener>();
  world.Step(3);
  const auto& trees = Impl().broadphase->m_sets;
  // A tree grown one gate at a time along the line would be about as deep as it holds gates.
  EXPECT_LT(trees[1].maxdepth(trees[1].m_root), 16);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 1}, {0, 0, 1}, 1000).size(), static_cast<size_t>(kGates));
  ball->SetVelocity({0, 0, 25});
  world.Step(30 + kGates * 2);
  EXPECT_EQ(listener->enters, kGates);
}

}  // namespace
}  // namespace engine
