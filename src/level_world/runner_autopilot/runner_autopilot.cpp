#include "level_world/runner_autopilot/runner_autopilot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

#include "game_flow/game.h"
#include "level_world/autopilot/autopilot.h"
#include "level_world/runner/runner_body.h"
#include "level_world/runner/runner_contacts.h"
#include "level_world/terrain/gift.h"
#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/terrain_objects.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "snowball/doors/door.h"
#include "toolkit/touch/touch_utility.h"

namespace Dashline2 {

namespace {

constexpr int64_t kFingerId = 11;
constexpr float kStep = 0.5f;         // units between two looks along a path
constexpr float kGroundCheck = 8;     // units between two looks down along a path
constexpr float kClearance = 0.9f;    // how close to an obstacle's box a path may pass
constexpr float kReach = 0.5f;        // how far beside a gate the runner still goes through it

engine::Vector3 Direction(float headingDegrees) {
  const float r = headingDegrees * engine::Mathf::Deg2Rad;
  return {std::sin(r), 0, std::cos(r)};
}

// The stick's own measure of the glass, so that a drag means to it what the autopilot meant.
float PixelsPerCentimeter() { return UniButton::TouchUtility::CentimetersToPixel(); }

// The label a player reads on a gate: on its own object or below it, else on its parent's.
const engine::TextLabel* LabelOf(const engine::GameObject* go) {
  if (auto* label = go->GetComponentInChildren<engine::TextLabel>()) return label;
  const engine::Transform* parent = go->transform()->parent();
  return parent ? parent->gameObject()->GetComponentInChildren<engine::TextLabel>() : nullptr;
}

}  // namespace

float RunnerAutopilot::Judge(const std::vector<Sighting>& seen, const engine::Vector3& from, float headingDegrees,
                             int value, int maxValue, float lookAhead, const std::vector<bool>& groundAhead) {
  const engine::Vector3 dir = Direction(headingDegrees);
  float score = -std::abs(headingDegrees) * 0.3f;
  std::unordered_set<const Sighting*> crossed;
  for (float s = kStep; s <= lookAhead; s += kStep) {
    const engine::Vector3 q = from + dir * s;
    const float nearness = 1 - s / lookAhead;
    for (const Sighting& it : seen) {
      if (it.kind == Sighting::EKind::Obstacle) {
        if (q.x > it.xMin - kClearance && q.x < it.xMax + kClearance && q.z > it.zMin - kClearance &&
            q.z < it.zMax + kClearance) {
          return score - 5000 - 10000 * nearness;
        }
      } else if (!crossed.count(&it) && q.x >= it.xMin - kReach && q.x <= it.xMax + kReach && q.z >= it.zMin - kStep &&
                 q.z <= it.zMax + kStep) {
        crossed.insert(&it);
        const DoorValue door{it.number, it.operation == 'x' || it.operation == '/' ? OperationType::Multiplication
                                                                                    : OperationType::Addition,
                             it.operation == '-' || it.operation == '/'};
        value = Runner_CrossDoor::ComputeCrossResult(value, door, maxValue);
      }
    }
  }
  for (size_t i = 0; i < groundAhead.size(); ++i) {
    if (!groundAhead[i]) return score - 4000 - 8000 * (1 - (i + 1) * kGroundCheck / lookAhead);
  }
  return score + static_cast<float>(value) * 4;
}

std::vector<RunnerAutopilot::Sighting> RunnerAutopilot::Look(const engine::Vector3& at) const {
  using engine::Physics;
  std::vector<Sighting> seen;
  const engine::Vector3 centre(at.x, at.y, at.z + lookAhead / 2);
  std::unordered_set<const void*> gates;
  // Only what the screen shows counts: off to the side, or behind a crest, it is not known yet.
  const engine::Camera* camera = engine::Camera::main();
  const int terrain = engine::LayerMask::GetMask({"Terrain"});
  const auto visible = [&](const engine::Bounds& b) {
    if (!camera) return true;
    const engine::Vector3 eye = camera->transform()->position();
    const engine::Vector3 top(b.center.x, b.max().y, b.center.z);
    const engine::Vector3 v = camera->WorldToViewportPoint(top);
    if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;  // off the screen
    const engine::Vector3 d = top - eye;
    return !Physics::Raycast(eye, d, glm::length(d), terrain, engine::QueryTriggerInteraction::Ignore);
  };
  // What stands on the strip, within the look ahead: the things the player's eye runs over. (A
  // physics overlap of that size would test every triangle of the hills under it.)
  const InfiniteTerrain* strip = InfiniteTerrainManager::Terrain();
  if (!strip || !strip->patchesRoot) return seen;
  const engine::Bounds ahead{centre, {lookAhead, 30, lookAhead / 2 + 2}};
  for (engine::Collider* c : strip->patchesRoot->gameObject()->GetComponentsInChildren<engine::Collider>()) {
    const engine::GameObject* go = c->gameObject();
    const bool obstacle = go->GetComponent<Obstacle_Collider>() != nullptr;
    if (!c->enabled() || (!obstacle && !go->GetComponent<Door_Collider>())) continue;
    const engine::Bounds b = c->bounds();
    if (!ahead.Contains(b.center) || !visible(b)) continue;
    Sighting s;
    s.id = c->GetInstanceID();
    s.xMin = b.min().x;
    s.xMax = b.max().x;
    s.zMin = b.min().z;
    s.zMax = b.max().z;
    if (obstacle) {
      s.kind = Sighting::EKind::Obstacle;
      seen.push_back(s);
    } else {
      const engine::TextLabel* label = LabelOf(go);
      char op = '=';
      int n = 0;
      if (!label || !gates.insert(label).second || !Avalanche2::Autopilot::ReadLabel(label->text, op, n) || op == '=') {
        continue;  // a gate it cannot read is passed over
      }
      s.kind = Sighting::EKind::Gate;
      s.operation = op;
      s.number = n;
      seen.push_back(s);
    }
  }
  return seen;
}

std::vector<bool> RunnerAutopilot::GroundAlong(const engine::Vector3& at, float headingDegrees) const {
  const int ground = engine::LayerMask::GetMask({"Terrain", "Ground"});
  std::vector<bool> found;
  for (float s = kGroundCheck; s <= lookAhead; s += kGroundCheck) {
    const engine::Vector3 q = at + Direction(headingDegrees) * s;
    found.push_back(engine::Physics::Raycast({q.x, q.y + 40, q.z}, {0, -1, 0}, 120, ground,
                                             engine::QueryTriggerInteraction::Ignore));
  }
  return found;
}

float RunnerAutopilot::Facing(const Runner& runner) const {
  const engine::Transform* t = runner.body ? runner.body->orientationTransformY.get() : nullptr;
  if (!t) return 0;
  const engine::Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

void RunnerAutopilot::Awake() {
  // Its own generator, seeded from the game's without drawing from it.
  const engine::Random::State s = engine::Random::state();
  std::seed_seq seq{s.s0, s.s1, s.s2, s.s3};
  rng_.seed(seq);
  tapAfter_ = tapDelay * (1 + Uniform());
}

float RunnerAutopilot::Uniform() { return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f); }

float RunnerAutopilot::Normal() {
  // Box-Muller by hand: the standard library's distributions differ between libraries.
  const float u = 1 - Uniform();
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * engine::Mathf::PI * Uniform());
}

void RunnerAutopilot::Update() {
  if (!autoplay && !Avalanche2::Autopilot::EnabledForRun()) return;
  if (tapping_) {
    Release();
    tapping_ = false;
    return;
  }
  const GameFramework::Game* game = GameFramework::Game::Instance();
  if (!game) return;
  const float dt = engine::Time::deltaTime();
  clock_ += dt;
  waited_ += dt;
  if (!game->IsGamePlay()) {
    if (fingerDown_) Release();
    pending_.clear();
    const bool ended = game->IsGameOver() || game->IsLevelCompleted();
    if (waited_ >= tapAfter_ && (game->IsCover() || (ended && game->CanRestart()))) {
      Press({engine::Screen::width() / 2.0f, engine::Screen::height() * 0.45f});
      tapping_ = true;
      waited_ = 0;
      tapAfter_ = tapDelay * (1 + Uniform());
    }
    return;
  }
  waited_ = 0;
  const Runner* runner = runnerManager ? runnerManager->runner.get() : nullptr;
  if (!runner || runner->IsDead() || !runner->body) return;
  const engine::Vector3 at = runner->body->Position();
  sinceDecision_ += dt;
  lapseLeft_ -= dt;
  if (sinceDecision_ >= decisionInterval) {
    if (lapseLeft_ <= 0 && Uniform() < lapseChance * sinceDecision_) lapseLeft_ = lapseDuration;
    sinceDecision_ = 0;
    if (lapseLeft_ <= 0) pending_.push_back({clock_ + reactionTime, Decide(*runner, at)});
  }
  while (!pending_.empty() && pending_.front().at <= clock_ + 1e-4f) {
    targetHeading_ = pending_.front().heading;
    pending_.pop_front();
  }
  SteerTo(targetHeading_, Facing(*runner), dt);
}

float RunnerAutopilot::Decide(const Runner& runner, const engine::Vector3& at) {
  // The value it carries: the gifts it sees on its back.
  const int value = static_cast<int>(runner.gameObject()->GetComponentsInChildren<Gift>().size());
  std::vector<Sighting> seen = Look(at);
  Misjudge(seen, at);
  const int maxValue = runnerManager->maxValue;
  const float current =
      Judge(seen, at, plannedHeading_, value, maxValue, lookAhead, GroundAlong(at, plannedHeading_));
  float best = current + 1;  // another line must be clearly better: less weaving
  for (float h = -maxTurn; h <= maxTurn + 0.01f; h += 5) {
    const float score = Judge(seen, at, h, value, maxValue, lookAhead, GroundAlong(at, h));
    if (score > best) {
      best = score;
      plannedHeading_ = h;
    }
  }
  return plannedHeading_;
}

void RunnerAutopilot::Misjudge(std::vector<Sighting>& seen, const engine::Vector3& at) {
  // Each thing keeps the error it was first seen with, so the eye does not flicker between
  // readings; it shrinks as the thing comes nearer.
  std::unordered_map<uint64_t, float> kept;
  for (Sighting& it : seen) {
    const auto found = misjudged_.find(it.id);
    const float error = found != misjudged_.end() ? found->second : Normal() * judgementError;
    kept.emplace(it.id, error);
    const float shift = error * std::max(0.0f, (it.zMin + it.zMax) / 2 - at.z);
    it.xMin += shift;
    it.xMax += shift;
  }
  misjudged_ = std::move(kept);
}

void RunnerAutopilot::SteerTo(float headingDegrees, float facing, float dt) {
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (!fingerDown_) {
    Press({width / 2, height * 0.3f});
    headingAtPress_ = facing;
    return;
  }
  const float turn = engine::Mathf::DeltaAngle(headingAtPress_, headingDegrees);
  if (std::abs(turn) > 85) {
    Release();  // beyond a full deflection: lift the thumb and put it down again
    return;
  }
  // A full stick (half a centimetre of drag) turns a quarter of a circle from the touch-down; the
  // thumb slides at most turnRate's worth of it per second.
  const float perDegree = 0.5f * PixelsPerCentimeter() / 90;
  const float wanted = pressPoint_.x + turn * perDegree;
  const float most = turnRate * perDegree * dt;
  const float step = std::clamp(wanted - finger_.x, -most, most);
  if (step != 0) Move({finger_.x + step, finger_.y});
}

void RunnerAutopilot::Press(engine::Vector2 at) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) return;
  finger_ = pressPoint_ = at;
  input->Inject({engine::InputEvent::EType::Press, engine::InputEvent::EDevice::Finger, kFingerId,
                 engine::kScriptTouchSurface, finger_});
  fingerDown_ = true;
}

void RunnerAutopilot::Move(engine::Vector2 to) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) return;
  finger_ = to;
  input->Inject({engine::InputEvent::EType::Move, engine::InputEvent::EDevice::Finger, kFingerId,
                 engine::kScriptTouchSurface, finger_});
}

void RunnerAutopilot::Release() {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (input && fingerDown_) {
    input->Inject({engine::InputEvent::EType::Release, engine::InputEvent::EDevice::Finger, kFingerId,
                   engine::kScriptTouchSurface, finger_});
  }
  fingerDown_ = false;
}

void RegisterRunnerAutopilotComponents() { engine::ComponentRegistry::Instance().Add<RunnerAutopilot>(); }

}  // namespace Dashline2
