// What the snowball costs per physics step and its furrow per frame. Each repetition builds its
// scene afresh and warms it up outside the timed loop, so every repetition replays the same run;
// the figure is the median over the repetitions.
//
//   BM_BallPhysicsStep: the ball test scene (data/scenes/ball_test.json) with the ball carrying
//     three box-sweep detectors (gates, obstacles, checkpoints), steered by a finger that swings
//     from side to side. Only the physics step is timed: every physics-step hook of the scene (the
//     ball's movement, body and detectors, the camera target, the cameras' bodies and blend, the
//     radius smoothing), the simulation and its contact callbacks. Figure: median µs per step.
//   BM_TrailUpdate_FullSpeed: a furrow behind a ball at the level finish's 30 units/s over snow:
//     the updater's ground ray, pin and tilt, and the trail renderer laying its points and
//     rebuilding its ribbon. Figure: median µs per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "game_flow/game.h"
#include "platform/core/transform.h"
#include "platform/fx/trail_renderer.h"
#include "platform/host/host.h"
#include "platform/physics/collider.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "level_world/trail/snow_trail.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_cast_collider.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_movement.h"
#include "umbrella/all_components.h"

namespace {

using Clock = std::chrono::steady_clock;


engine::HostOptions OneStepPerFrame() {
  engine::HostOptions o;
  o.world.fixedFrameTime = 0.02;
  o.world.fixedDeltaTime = 0.02f;
  return o;
}

// A second and third detector beside the scene's gate detector, as a level's ball carries.
void AddDetector(Avalanche2::SnowBall& ball, const char* layer) {
  auto* go = engine::GameObject::Create(std::string("Detector ") + layer);
  go->transform()->SetParent(ball.transform(), false);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->SetEnabled(false);
  go->AddComponent<Avalanche2::SnowBall_DebugCastCollider>([&](Avalanche2::SnowBall_DebugCastCollider& d) {
    d.snowBall = &ball;
    d.boxCollider = box;
    d.layerMask = engine::LayerMask::GetMask({layer});
  });
}

constexpr int kWarmupSteps = 50;
constexpr int kTimedSteps = 1000;  // 20 s of running: the whole track

void BM_BallPhysicsStep(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  engine::Host host(OneStepPerFrame());
  engine::World& world = host.world();
  engine::SceneManager::Attach(world);
  if (!engine::SceneManager::LoadNow(world, "ball_test")) {
    state.SkipWithError("the ball test scene did not load");
    return;
  }
  Avalanche2::SnowBall* ball = Avalanche2::SnowBallManager::Instance()->mainSnowBall.get();
  AddDetector(*ball, "Obstacle");
  AddDetector(*ball, "Checkpoint");
  GameFramework::Game::Instance()->GameStart();
  Avalanche2::SnowBall_MovementInput* input = ball->movementInput.get();
  input->SetPressed(true);
  int step = 0;
  auto steer = [&] { input->Stick = 8.0f * std::sin(static_cast<float>(step++) * 0.05f); };
  for (int i = 0; i < kWarmupSteps; ++i) {
    steer();
    host.Step();
  }
  // Time the physics step's two phases only: the hooks, then the simulation with its callbacks.
  Clock::time_point began;
  double seconds = 0;
  world.SetPhaseObserver([&](engine::EFramePhase phase, bool begin) {
    if (phase != engine::EFramePhase::FixedUpdate && phase != engine::EFramePhase::Physics) return;
    if (begin) {
      began = Clock::now();
    } else {
      seconds += std::chrono::duration<double>(Clock::now() - began).count();
    }
  });
  for (auto _ : state) {
    seconds = 0;
    steer();
    host.Step();
    state.SetIterationTime(seconds);
  }
  world.SetPhaseObserver(nullptr);
}
BENCHMARK(BM_BallPhysicsStep)
    ->UseManualTime()
    ->Iterations(kTimedSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_TrailUpdate_FullSpeed(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  engine::Host host(OneStepPerFrame());
  auto* ground = engine::GameObject::Create("Snow");
  ground->layer = engine::LayerMask::NameToLayer("Ground");
  ground->transform()->SetPosition({0, -0.5f, 2000});
  ground->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.SetSize({12, 1, 4000}); });
  auto* ball = engine::GameObject::Create("Ball");
  ball->transform()->SetPosition({0, 1, 0});
  auto* go = engine::GameObject::Create("Trail");
  go->transform()->SetParent(ball->transform(), false);
  go->transform()->SetLocalScale({1.5f, 1.5f, 1});
  auto* trail = go->AddComponent<engine::TrailRenderer>([](engine::TrailRenderer& t) {
    t.time = 4;
    t.minVertexDistance = 0.25f;
  });
  const int snow = ground->layer;
  auto* updater = go->AddComponent<Avalanche2::SnowTrail_SnowMeshTrailUpdater>(
      [&](Avalanche2::SnowTrail_SnowMeshTrailUpdater& u) {
        u.RAYCAST_LAYERS = 1 << snow;
        u.SNOW_LAYERS = 1 << snow;
      });
  host.Step();  // starts the updater
  constexpr float kSpeed = 30, kFrame = 1.0f / 60;
  float z = 0;
  auto frame = [&] {
    z += kSpeed * kFrame;
    ball->transform()->SetPosition({std::sin(z * 0.1f) * 4, 1, z});
    updater->UpdateTrail();
    trail->Sample(kFrame);
  };
  for (int i = 0; i < 300; ++i) frame();  // a full four seconds of furrow
  for (auto _ : state) frame();
  if (!trail->emitting) state.SkipWithError("the trail found no snow");
}
BENCHMARK(BM_TrailUpdate_FullSpeed)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
