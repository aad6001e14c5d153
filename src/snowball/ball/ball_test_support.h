// Shared by the ball's tests: a host stepping one 0.02 s physics step per frame, the game hub
// (started) and the snowball manager, and a ball built from its parts the way a scene builds it.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "level_world/cameras/camera_components.h"
#include "platform/core/class_wide.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vcam/vcam_system.h"
#include "snowball/ball/ball_components.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_movement.h"
#include "snowball/ball/snow_ball_shape.h"
#include "snowball/value_counter/value_counter.h"
#include "snowball/value_counter/value_counter_components.h"

namespace Avalanche2::testing {

// MakeBall puts the ball's root on this layer and Ground puts its box on the next one.
inline constexpr int kBallLayer = 13;    // "SnowBall"
inline constexpr int kGroundLayer = 14;  // "Ground"
inline constexpr int kGateLayer = 11;    // "Door"

// What MakeBall hands back. These are plain pointers that own nothing, so dropping the struct
// leaves the ball in the world; use them only while the fixture's host is alive.
struct TestBall {
  engine::GameObject* root = nullptr;
  SnowBall* ball = nullptr;
  engine::Rigidbody* rigidbody = nullptr;
  SnowBall_Body* body = nullptr;
  SnowBall_Movement* movement = nullptr;
  SnowBall_MovementInput* input = nullptr;
  SnowBall_Shape* shape = nullptr;
  SnowBall_Gravity* gravity = nullptr;
  ValueCounter_Value* value = nullptr;
};

class BallTest : public ::testing::Test {
 protected:
  // Frame time and physics step are equal, so Step(n) advances n physics steps: Step(50) is 50 ×
  // 0.02 = 1 second. It is static because the host member is initialised from it.
  static engine::HostOptions OneStepPerFrame() {
    engine::HostOptions o;
    o.world.fixedFrameTime = 0.02;
    o.world.fixedDeltaTime = 0.02f;
    return o;
  }

  // Component types are registered before the first AddComponent. The hub and the manager are
  // created here, so both exist before a test builds its ball.
  void SetUp() override {
    engine::ClassWide::ResetAll();
    GameFramework::RegisterGameFlowComponents();
    RegisterValueCounterComponents();
    engine::RegisterVcamComponents();
    UniCamera::RegisterCameraComponents();
    RegisterSnowBallComponents();
    game = engine::GameObject::Create("Game")->AddComponent<GameFramework::Game>();
    manager = engine::GameObject::Create("SnowBallManager")->AddComponent<SnowBallManager>();
  }

  // A flat static ground whose top is at y = 0.
  engine::GameObject* Ground(float length = 400) {
    auto* go = engine::GameObject::Create("Ground");
    go->layer = kGroundLayer;
    // The box is 1 high and centred at y = -0.5, which puts its top at 0. Along z it runs from -20
    // to length - 20: with 400 the centre is 180 and the span -20 to 380, leaving 20 units behind
    // the origin.
    go->transform()->SetPosition({0, -0.5f, length / 2 - 20});
    go->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.SetSize({40, 1, length}); });
    return go;
  }

  // A ball resting on the ground at (x, radius, z), built in one batch so every reference is in
  // place before anything wakes. `extra` may add components to the root inside the batch.
  TestBall MakeBall(engine::Vector3 position, int value = 1, float radius = 0.5f,
                    const std::function<void(TestBall&)>& extra = {}) {
    engine::World& w = host.world();
    TestBall t;
    w.BeginBatch();
    t.root = engine::GameObject::Create("Ball");
    t.root->layer = kBallLayer;
    t.root->transform()->SetPosition(position);
    auto* referential = engine::GameObject::Create("Gravity referential");
    referential->transform()->SetParent(t.root->transform(), false);
    // SnowBall_Body adds gravity itself, so the rigid body's own gravity would pull the ball a
    // second time. Rotation is frozen because the gravity referential is a child of the root: a
    // rolling root would turn the ball's down and forward with it.
    t.rigidbody = t.root->AddComponent<engine::Rigidbody>([](engine::Rigidbody& r) {
      r.SetUseGravity(false);
      r.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    });
    t.root->AddComponent<engine::SphereCollider>([&](engine::SphereCollider& s) { s.SetRadius(radius); });
    t.value = t.root->AddComponent<ValueCounter_Value>([&](ValueCounter_Value& v) { v.value = value; });
    auto* counter = t.root->AddComponent<ValueCounter>([&](ValueCounter& c) { c.value = t.value; });
    // The shape takes the same radius as the sphere collider, so what is drawn from the shape and
    // what collides start out equal.
    t.shape = t.root->AddComponent<SnowBall_Shape>([&](SnowBall_Shape& s) { s.radius = radius; });
    t.gravity = t.root->AddComponent<SnowBall_Gravity>(
        [&](SnowBall_Gravity& g) { g.gravityReferential = referential->transform(); });
    t.input = t.root->AddComponent<SnowBall_MovementInput>();
    t.ball = t.root->AddComponent<SnowBall>();
    t.movement = t.root->AddComponent<SnowBall_Movement>([&](SnowBall_Movement& m) { m.snowBall = t.ball; });
    t.body = t.root->AddComponent<SnowBall_Body>([&](SnowBall_Body& b) {
      b.snowBall = t.ball;
      b.rigidbodyComponent = t.rigidbody;
    });
    // Movement and body need the ball while the ball needs them, so the ball's side is filled in
    // once all of them exist. No levelFinish or respawn is set, so unless `extra` adds them Kill
    // ends in a game over.
    t.ball->gravity = t.gravity;
    t.ball->body = t.body;
    t.ball->movementInput = t.input;
    t.ball->movement = t.movement;
    t.ball->shape = t.shape;
    t.ball->valueCounter = counter;
    // The marker sits on the same object as the sphere collider, where SnowBall_Collider::Of looks
    // for it.
    t.root->AddComponent<SnowBall_Collider>([&](SnowBall_Collider& c) { c.snowBall = t.ball; });
    if (extra) extra(t);
    w.EndBatch();
    // The manager learns of the ball only after the batch has ended. A main-ball binding added
    // through `extra` would wake earlier and read the previous main ball, null for the first one,
    // so create such bindings after MakeBall returns.
    manager->mainSnowBall = t.ball;
    return t;
  }

  // Neither SetUp nor MakeBall starts the game; a test that needs it running calls this.
  void Start() { game->GameStart(); }
  void Step(int frames = 1) { host.Step(frames); }

  // GoogleTest builds a new fixture for each test, so each gets its own host. It is constructed
  // before SetUp runs, which already creates objects.
  engine::Host host{OneStepPerFrame()};
  GameFramework::Game* game = nullptr;
  SnowBallManager* manager = nullptr;
};

}  // namespace Avalanche2::testing
