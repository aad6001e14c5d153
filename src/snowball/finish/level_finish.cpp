/*
 * Runs the finish as a chain of events. The line's trigger calls StartLevelFinish, which stores
 * the crossing value and then changes the state. Activators subscribed in Awake pass the new state
 * on as an index, while the speed and melting parts act for as long as they are enabled. The
 * melting reads the stored value back for its floor, so the crossing must be recorded before the
 * first melting step.
 */
#include "snowball/finish/level_finish.h"

#include <cmath>

#include "platform/core/event_log.h"
#include "platform/core/time.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_movement.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

using UniHaptics::EHapticFeedbackType;
using UniHaptics::HapticFeedbackManager;

namespace {

// Falls back to a default-built manager when there is no instance, so the finish parts still have
// tuning to run on.
const SnowBallManager& Tuning() {
  static const SnowBallManager defaults;
  const SnowBallManager* m = SnowBallManager::Instance();
  return m ? *m : defaults;
}

SnowBall_LevelFinish* FinishOf(const engine::Ref<SnowBall>& ball) { return ball ? ball->levelFinish.get() : nullptr; }

}  // namespace

void SnowBall_LevelFinish_State::SetState(LevelFinishState value) {
  if (state == value) return;
  // Assigned before the event, since listeners call State() again to get the new value.
  state = value;
  onStateChange();
}

void SnowBall_LevelFinish_Perfect::SetPerfect(bool value) {
  if (perfect == value) return;
  perfect = value;
  onPerfectChange();
}

void SnowBall_LevelFinish::StartLevelFinish() {
  if (!state || Crossed()) return;
  const int value = snowBall ? snowBall->Value() : 0;
  // Stored before SetState, so that onStateChange listeners find the crossing value in place.
  if (crossLineValue) crossLineValue->Value = value;
  engine::EventLog::Record("finishCrossed", {{"value", value}});
  state->SetState(LevelFinishState::LevelEndGame);
  HapticFeedbackManager::TriggerHapticFeedback(EHapticFeedbackType::Heavy);
}

void SnowBall_LevelFinish::NotifyPerfect() {
  if (perfect && !perfect->Perfect()) {
    engine::EventLog::Record("perfect");
    perfect->SetPerfect(true);
  }
  HapticFeedbackManager::TriggerHapticFeedback(EHapticFeedbackType::Heavy);
}

int SnowBall_LevelFinish_LoseValueBySecond::MinValue() const {
  const SnowBall_LevelFinish* finish = FinishOf(snowBall);
  const int crossed = finish && finish->crossLineValue ? finish->crossLineValue->Value : 0;
  return crossed >= Tuning().radius_valueMax ? 1 : 0;
}

void SnowBall_LevelFinish_LoseValueBySecond::FixedUpdate() {
  // A dead ball's run is over: its counter may be on its way out with it.
  if (!snowBall || snowBall->IsDead() || !snowBall->valueCounter || !snowBall->valueCounter->value) return;
  const float dt = engine::Time::fixedDeltaTime();
  timeElapsed += dt;
  const SnowBallManager& m = Tuning();
  const float rate = m.levelFinish_ValueLossProgressionByTime.Evaluate(timeElapsed) * m.levelFinish_ValueLossMaxBySeconds;
  // Whole units go now and the rest waits: at 2.7 a step the first takes 2 and keeps 0.7, the next
  // takes floor(3.4) = 3 and keeps 0.4. Without the carry, a rate below one unit a step would
  // never melt anything.
  const float a = rate * dt + lossRemainder;
  const float loss = std::floor(a);
  lossRemainder = a - loss;
  snowBall->valueCounter->value->SubtractValueClamped(static_cast<int>(loss), MinValue());
  timeSinceLastHaptic += dt;
  if (timeSinceLastHaptic >= hapticPeriod) {
    // Subtracting the period keeps the overshoot, so pulses average one per period; resetting to
    // zero would make them drift later.
    timeSinceLastHaptic -= hapticPeriod;
    HapticFeedbackManager::TriggerHapticFeedback(EHapticFeedbackType::SelectionChange);
  }
}

void SnowBall_LevelFinish_OverrideSpeed::OnEnable() {
  if (!snowBall || !snowBall->movement) return;
  snowBall->movement->OverrideSpeed = true;
  // Read once on enabling: a later change of levelFinish_Speed waits for the next enable.
  snowBall->movement->SpeedOverride = Tuning().levelFinish_Speed;
}

void SnowBall_LevelFinish_OverrideSpeed::OnDisable() {
  if (snowBall && snowBall->movement) snowBall->movement->OverrideSpeed = false;
}

namespace {

// Index = the ball's finish state, first at creation, then on each change.
engine::Subscription FollowFinishState(SnowBall* ball, const engine::Ref<UniActivation::Activator>& activator) {
  SnowBall_LevelFinish* finish = ball ? ball->levelFinish.get() : nullptr;
  if (!finish || !finish->state) return {};
  auto index = [finish] { return static_cast<int>(finish->state->State()); };
  if (activator) activator->SetFirstActiveState(index());
  // The handler holds references that it checks on each event, not the raw finish pointer, because
  // it runs long after this call has returned.
  engine::Ref<SnowBall_LevelFinish_State> state = finish->state;
  return finish->state->onStateChange.Subscribe([activator, state] {
    if (activator && state) activator->SetSelectedIndex(static_cast<int>(state->State()));
  });
}

// Fills an empty reference from the manager and keeps it in the caller's field; a ball already
// assigned wins. The result is null when neither gives one.
SnowBall* MainBall(engine::Ref<SnowBall>& mainSnowBall) {
  if (!mainSnowBall && SnowBallManager::Instance()) mainSnowBall = SnowBallManager::Instance()->mainSnowBall;
  return mainSnowBall.get();
}

}  // namespace

void SnowBall_LevelFinish_Activator::Awake() { subscription_ = FollowFinishState(snowBall.get(), activator); }

void MainSnowBall_LevelFinish_Activator::Awake() { subscription_ = FollowFinishState(MainBall(mainSnowBall), activator); }

void MainSnowBall_LevelFinish_Perfect_Activator::Awake() {
  SnowBall_LevelFinish* finish = FinishOf(engine::Ref<SnowBall>(MainBall(mainSnowBall)));
  if (!finish || !finish->perfect) return;
  engine::Ref<SnowBall_LevelFinish_Perfect> perfect = finish->perfect;
  if (activator) activator->SetFirstActiveState(perfect->Perfect() ? 1 : 0);
  // The handler captures this, so the subscription must not outlive the component; OnDestroy
  // resets it.
  subscription_ = perfect->onPerfectChange.Subscribe([this, perfect] {
    if (activator && perfect) activator->SetSelectedIndex(perfect->Perfect() ? 1 : 0);
  });
}

void FinishLine_CrossFinishLineTrigger::OnTriggerEnter(engine::Collider& other) {
  SnowBall* ball = SnowBall_Collider::Of(other);
  if (ball && ball->levelFinish) ball->levelFinish->StartLevelFinish();
}

}  // namespace Avalanche2
