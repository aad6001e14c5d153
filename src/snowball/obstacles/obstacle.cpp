/*
 * Crushes obstacles and clears away their fragments. A hit kills the obstacle, which records the
 * event and changes its state; the state's listeners then switch the activator and cut the counter
 * off. Fragments run separately: each waits, shrinks along the manager's curve and destroys
 * itself.
 */
#include "snowball/obstacles/obstacle.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

namespace {

// A base of 2 with variance 0.25 gives a value between 1.5 and 2.5.
float WithVariation(float base, float variance) { return base * engine::Random::Range(1 - variance, 1 + variance); }

// The scene's manager, or its defaults without one.
const ObstacleManager& Tuning() {
  // Static, so the returned reference stays valid after the call.
  static const ObstacleManager defaults;
  const ObstacleManager* m = ObstacleManager::Instance();
  return m ? *m : defaults;
}

}  // namespace

void Obstacle_State::SetState(ObstacleState value) {
  if (state == value) return;
  state = value;
  onStateChange();
}

void Obstacle_Hit::Hit() {
  if (obstacle) obstacle->Kill();
  // The pulse is given on each call, even when the obstacle is already dead and Kill does nothing.
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::Medium);
}

int Obstacle::Price() const { return valueCounter && valueCounter->value ? valueCounter->value->Value() : 0; }

void Obstacle::Kill() {
  if (dead) return;
  // Set first, so the event is recorded once however many hits arrive. The object is not destroyed
  // here; only its state changes.
  dead = true;
  engine::EventLog::Record("obstacleCrushed", {{"price", Price()}});
  if (state) state->SetState(ObstacleState::Crushed);
}

Obstacle* Obstacle_Collider::Of(const engine::Component& collider) {
  const auto* marker = collider.GetComponent<Obstacle_Collider>();
  return marker ? marker->obstacle.get() : nullptr;
}

int Obstacle_StateActivator::ActivationIndex() const {
  return obstacle && obstacle->state ? static_cast<int>(obstacle->state->State()) : 0;
}

void Obstacle_StateActivator::Awake() {
  if (!obstacle || !obstacle->state) return;
  subscription_ = obstacle->state->onStateChange.Subscribe([this] {
    if (activator) activator->SetSelectedIndex(ActivationIndex());
  });
  // The starting state raises no change event, so its index is applied directly.
  if (activator) activator->SetFirstActiveState(ActivationIndex());
}

void Obstacle_CutOffValueCounterOnCrushed::Awake() {
  if (!obstacle || !obstacle->state) return;
  subscription_ = obstacle->state->onStateChange.Subscribe([this] {
    if (!obstacle || !obstacle->state || obstacle->state->State() != ObstacleState::Crushed) return;
    if (obstacle->valueCounter && obstacle->valueCounter->state) {
      obstacle->valueCounter->state->SetState(ValueCounterState::CutOff);
    }
  });
}

float ObstacleManager::Fragment_StartDisappearDelayWithVariation() const {
  return WithVariation(fragment_startDisappearDelay, fragment_startDisappearDelay_variancePercent);
}

float ObstacleManager::Fragment_DisappearDurationWithVariation() const {
  return WithVariation(fragment_disappearDuration, fragment_disappearDuration_variancePercent);
}

void Obstacle_Fragment::SetScale(float value) {
  // The floor keeps the scale from reaching zero when the curve does; the fragment disappears by
  // being destroyed, not by shrinking to nothing.
  const float s = std::max(value, minimumScale);
  transform()->SetLocalScale({s, s, s});
}

void Obstacle_Fragment::Start() { StartCoroutine(Disappear()); }

engine::Routine Obstacle_Fragment::Disappear() {
  co_await engine::WaitForSeconds{Tuning().Fragment_StartDisappearDelayWithVariation()};
  // Drawn once, after the delay, so the length stays fixed while the fragment shrinks.
  const float duration = Tuning().Fragment_DisappearDurationWithVariation();
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    // With a duration of 0.5 and 0.2 elapsed, t is 0.4. A duration of zero or less gives 1, so the
    // fragment goes at once without a division by zero.
    const float t = duration > 0 ? elapsed / duration : 1;
    if (t >= 1) {
      engine::Object::Destroy(gameObject());
      co_return;
    }
    // The manager is looked up again each frame rather than held across the wait, during which it
    // could go away.
    SetScale(Tuning().fragment_disappearScaleAnimationCurve.Evaluate(t));
    co_await engine::WaitForNextFrame{};
  }
}

}  // namespace Avalanche2
