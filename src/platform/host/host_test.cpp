// The host runs the frame in its documented order, and the same seed and input give the same game.
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event_log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// Writes every hook it sees, and starts one routine and one delayed call per frame.
class FrameProbe final : public Component {
  SNOWROLL_COMPONENT("FrameProbe")

 public:
  Trace* trace = nullptr;
  void FixedUpdate() override { trace->push_back("FixedUpdate"); }
  void Update() override {
    trace->push_back("Update");
    Invoke("due", 0, [this] { trace->push_back("delayed call"); });
    StartCoroutine(Resume());
  }
  void LateUpdate() override {
    trace->push_back("LateUpdate");
    if (doomed) Object::Destroy(doomed);
  }
  void OnTriggerEnter(Collider&) override { trace->push_back("OnTriggerEnter"); }
  GameObject* doomed = nullptr;

 private:
  Routine Resume() {
    co_await WaitForNextFrame{};
    trace->push_back("routine");
  }
};

class DestroyProbe final : public Component {
  SNOWROLL_COMPONENT("DestroyProbe")

 public:
  Trace* trace = nullptr;
  void OnDestroy() override { trace->push_back("OnDestroy"); }
};

// Stands where the engine's own systems stand in each phase.
class SystemProbe final : public WorldSystem {
 public:
  explicit SystemProbe(Trace& t) : trace(t) {}
  void BeginFrame() override { trace.push_back("BeginFrame"); }
  void Simulate(float) override { trace.push_back("Simulate"); }
  void Animate(float) override { trace.push_back("Animate"); }
  void EndFrame() override { trace.push_back("EndFrame"); }
  void Render() override { trace.push_back("Render"); }
  Trace& trace;
};

const char* PhaseName(EFramePhase p) {
  switch (p) {
    case EFramePhase::Input: return "Input";
    case EFramePhase::FixedUpdate: return "FixedUpdate";
    case EFramePhase::Physics: return "Physics";
    case EFramePhase::Update: return "Update";
    case EFramePhase::Routines: return "Routines";
    case EFramePhase::Animation: return "Animation";
    case EFramePhase::LateUpdate: return "LateUpdate";
    case EFramePhase::Destruction: return "Destruction";
    case EFramePhase::SceneLoad: return "SceneLoad";
    case EFramePhase::EndFrame: return "EndFrame";
    case EFramePhase::Render: return "Render";
  }
  return "?";
}

TEST(HostTest, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
  HostOptions options;
  options.world.fixedFrameTime = 0.02;  // one fixed step per frame
  Host host(options);
  World& world = host.world();
  Trace trace;
  world.AdoptSystem(std::make_unique<SystemProbe>(trace));

  // A ball that falls into a trigger during the traced frame's physics step.
  auto* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({0, 0.62f, 0});
  ball->AddComponent<SphereCollider>();
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetVelocity({0, -10, 0});
  auto* probe = ball->AddComponent<FrameProbe>([&](FrameProbe& p) { p.trace = &trace; });
  auto* zone = GameObject::Create("zone");
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  zone->transform()->SetPosition({0, -0.5f, 0});
  host.Step();  // settles starts; the ball is still above the trigger

  auto* doomed = GameObject::Create("doomed");
  doomed->AddComponent<DestroyProbe>([&](DestroyProbe& d) { d.trace = &trace; });
  probe->doomed = doomed;
  world.SetPhaseObserver([&](EFramePhase phase, bool begin) {
    if (begin) trace.push_back(std::string("[") + PhaseName(phase));
  });
  trace.clear();
  host.Step();

  const Trace expected = {
      "[Input", "BeginFrame",
      "[FixedUpdate", "FixedUpdate",
      "[Physics", "Simulate", "OnTriggerEnter",
      "[Update", "Update",
      "[Routines", "routine", "delayed call",
      "[Animation", "Animate",
      "[LateUpdate", "LateUpdate",
      "[Destruction", "OnDestroy",
      "[SceneLoad",
      "[EndFrame", "EndFrame",
      "[Render", "Render",
  };
  EXPECT_EQ(trace, expected);
}

// A small game of chance: draws on the global generator and records them.
class Gambler final : public Component {
  SNOWROLL_COMPONENT("Gambler")

 public:
  void Update() override {
    if (Time::frameCount() % 10 == 0) EventLog::Record("draw", {{"value", Random::Range(0, 1000)}});
  }
};

std::vector<std::string> PlayGame(std::optional<uint32_t> seed) {
  std::vector<std::string> lines;
  Subscription s = EventLog::onRecord.Subscribe([&](const EventRecord& r) { lines.push_back(r.ToJson()); });
  HostOptions options;
  options.seed = seed;
  Host host(options);
  GameObject::Create("gambler")->AddComponent<Gambler>();
  host.Step(100);
  return lines;
}

TEST(HostTest, TheSameSeedGivesTheSameEventLog) {
  const auto first = PlayGame(std::nullopt);
  EXPECT_EQ(first.size(), 10u);
  EXPECT_EQ(PlayGame(std::nullopt), first);  // headless runs repeat without a seed
  EXPECT_EQ(PlayGame(Host::kDefaultSeed), first);
  EXPECT_EQ(PlayGame(77), PlayGame(77));
  EXPECT_NE(PlayGame(77), first);
}

}  // namespace
}  // namespace engine
