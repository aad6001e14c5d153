// Shared by the runner's tests: a host stepping one 0.02 s physics step per frame, the game hub
// and the runner manager, flat static ground boxes on the terrain layer, and a runner built from
// its parts the way the scene builds it (body, orientation transforms, inputs, jumps, detectors).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "level_world/cameras/camera_components.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/runner/runner_components.h"
#include "level_world/runner/runner_contacts.h"
#include "level_world/runner/runner_run.h"
#include "platform/core/class_wide.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "snowball/ball/ball_components.h"
#include "snowball/doors/door_components.h"
#include "snowball/value_counter/value_counter_components.h"

namespace Dashline2::testing {

// These constants are layer indices, not masks. A mask for one is made by shifting, as SetUp does
// for the manager.
inline constexpr int kTerrainLayer = 16;
inline constexpr int kRunnerLayer = 17;
inline constexpr int kDoorLayer = 11;

// Plain pointers into one built runner, with no ownership. MakeRunner fills every field before it
// calls `extra`, so a test's hook may use any of them.
struct TestRunner {
  engine::GameObject* root = nullptr;
  Runner* runner = nullptr;
  Runner_Body* body = nullptr;
  Runner_MovementInput* input = nullptr;
  Runner_JumpInput* jumpInput = nullptr;
  Runner_Movement* movement = nullptr;
  engine::Rigidbody* rigidbody = nullptr;
  engine::Transform* normal = nullptr;
  engine::Transform* heading = nullptr;
  Avalanche2::ValueCounter_Value* value = nullptr;
};

class RunnerTest : public ::testing::Test {
 protected:
  // Frame time and physics step must stay equal for Step(n) to mean n physics steps: Step(50)
  // covers one second. The function is static because it supplies the initializer of `host`, while
  // the fixture is still being constructed.
  static engine::HostOptions OneStepPerFrame() {
    engine::HostOptions o;
    o.world.fixedFrameTime = 0.02;
    o.world.fixedDeltaTime = 0.02f;
    return o;
  }

  // The reset comes first and the registrations precede the first object, so nothing created here
  // is built on state left by an earlier test.
  void SetUp() override {
    engine::ClassWide::ResetAll();
    engine::RegisterPhysicsComponents();
    GameFramework::RegisterGameFlowComponents();
    Avalanche2::RegisterValueCounterComponents();
    Avalanche2::RegisterSnowBallComponents();
    RegisterDoorComponents();
    RegisterRunnerComponents();
    game = engine::GameObject::Create("Game")->AddComponent<GameFramework::Game>();
    // `groundLayer` is a bit mask: 1 << 16 is 65536, which matches the boxes from Ground() but not
    // the runner's own layer 17.
    manager = engine::GameObject::Create("RunnerManager")->AddComponent<RunnerManager>(
        [](RunnerManager& m) { m.groundLayer = 1 << kTerrainLayer; });
  }

  // A static box of ground whose top is at `topY`, spanning z from `fromZ` to `toZ`.
  engine::GameObject* Ground(float fromZ, float toZ, float topY = 0) {
    auto* go = engine::GameObject::Create("Ground");
    go->layer = kTerrainLayer;
    // The box is one unit thick, so its centre lies half a unit under the top: topY 2 gives a
    // centre at 1.5 and a box from 1 to 2. Spanning z 0 to 100 gives centre 50 and depth 100;
    // `toZ` must be greater than `fromZ`.
    go->transform()->SetPosition({0, topY - 0.5f, (fromZ + toZ) / 2});
    go->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.SetSize({60, 1, toZ - fromZ}); });
    return go;
  }

  // A runner with its feet at `feet`, built in one batch so every reference is in place before
  // anything wakes. `extra` may add parts inside the batch.
  TestRunner MakeRunner(engine::Vector3 feet, int value = 10, const std::function<void(TestRunner&)>& extra = {}) {
    engine::World& w = host.world();
    TestRunner t;
    w.BeginBatch();
    t.root = engine::GameObject::Create("Runner");
    t.root->layer = kRunnerLayer;
    // The lift equals the sphere's radius set below, so the sphere's lowest point rests at `feet`.
    // Change both together.
    t.root->transform()->SetPosition(feet + engine::Vector3(0, 0.5f, 0));
    t.rigidbody = t.root->AddComponent<engine::Rigidbody>([](engine::Rigidbody& r) {
      r.SetUseGravity(false);
      r.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    });
    auto* sphere = t.root->AddComponent<engine::SphereCollider>([](engine::SphereCollider& s) { s.SetRadius(0.5f); });
    auto* normal = engine::GameObject::Create("Normal");
    normal->transform()->SetParent(t.root->transform(), false);
    auto* heading = engine::GameObject::Create("Heading");
    // Heading hangs under Normal, so tilting Normal carries the heading with it, while turning
    // Heading leaves Normal alone.
    heading->transform()->SetParent(normal->transform(), false);
    t.normal = normal->transform();
    t.heading = heading->transform();
    t.value = t.root->AddComponent<Avalanche2::ValueCounter_Value>([&](auto& v) { v.value = value; });
    // The chain is built in order, value, counter, ball, because each initializer reads the
    // pointer made before it.
    auto* counter = t.root->AddComponent<Avalanche2::ValueCounter>([&](auto& c) { c.value = t.value; });
    auto* ball = t.root->AddComponent<Avalanche2::SnowBall>([&](auto& b) { b.valueCounter = counter; });
    t.runner = t.root->AddComponent<Runner>();
    t.body = t.root->AddComponent<Runner_Body>([&](Runner_Body& b) {
      b.runner = t.runner;
      b.rigidbodyComponent = t.rigidbody;
      b.sphereCollider = sphere;
      b.orientationTransformY = t.heading;
      b.orientationTransformNormal = t.normal;
    });
    t.input = t.root->AddComponent<Runner_MovementInput>([&](auto& i) { i.runner = t.runner; });
    t.jumpInput = t.root->AddComponent<Runner_JumpInput>([&](auto& i) { i.runner = t.runner; });
    // The runner and its parts point at each other. The parts needed the runner first, so its own
    // references can only be filled once they exist, and still before the batch ends.
    t.runner->body = t.body;
    t.runner->movementInput = t.input;
    t.runner->jumpInput = t.jumpInput;
    t.runner->snowBall = ball;
    t.movement = t.root->AddComponent<Runner_Movement>([&](auto& m) { m.runner = t.runner; });
    t.root->AddComponent<Runner_AutoJump>([&](auto& a) { a.runner = t.runner; });
    t.root->AddComponent<Runner_Jump>([&](auto& j) { j.runner = t.runner; });
    t.runner->crossDoor = t.root->AddComponent<Runner_CrossDoor>([&](auto& c) { c.runner = t.runner; });
    // An empty function is skipped. Otherwise the hook runs last in the batch, so what it adds
    // wakes together with the rest.
    if (extra) extra(t);
    w.EndBatch();
    // The manager holds a single runner, so a second MakeRunner call in one test replaces the
    // first here.
    manager->runner = t.runner;
    // This takes the feet position, not the raised centre given to the root, and runs after the
    // batch has ended.
    t.body->SetStartPosition(feet, true);
    return t;
  }

  // Kept apart from SetUp so that a test can lay ground and build a runner before play begins.
  void Start() { game->GameStart(); }
  void Step(int frames = 1) { host.Step(frames); }

  // Constructed with the fixture, before SetUp creates the first objects, and new for each test.
  engine::Host host{OneStepPerFrame()};
  GameFramework::Game* game = nullptr;
  RunnerManager* manager = nullptr;
};

}  // namespace Dashline2::testing
