/*
 * Turns clicks, toggles, animation events, collisions and elapsed time into calls to
 * HapticFeedbackManager::TriggerHapticFeedback, which decides whether anything is played. The
 * interface components find their widget in Awake and subscribe to it; the collision and timer
 * components keep their own countdowns in Update. Two components work on the settings instead: one
 * ties a toggle to the player's stored choice, the other removes an object where haptics are
 * unsupported.
 */
#include "toolkit/haptics/haptic_triggers.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace UniHaptics {

void ButtonHapticFeedback::Awake() {
  if (!button) button = GetComponent<engine::ui::Button>();
  if (engine::ui::Button* b = button.get()) {
    // The type is read at each click, so changing feedbackType later takes effect without
    // subscribing again.
    subscription_ = b->onClick.Subscribe([this] { HapticFeedbackManager::TriggerHapticFeedback(feedbackType); });
  }
}

void ToggleButtonHapticFeedback::Awake() {
  if (!button) button = GetComponent<engine::ui::Toggle>();
  if (engine::ui::Toggle* t = button.get()) {
    subscription_ = t->onValueChanged.Subscribe(
        [this](bool on) { HapticFeedbackManager::TriggerHapticFeedback(on ? feedbackTypeOn : feedbackTypeOff); });
  }
}

void AnimationEventHapticFeedback::HapticFeedback() {
  if (!mute) HapticFeedbackManager::TriggerHapticFeedback(feedbackType);
}

// The result says whether the name was recognised, so a muted component still returns true.
bool AnimationEventHapticFeedback::HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg&) {
  if (name != "HapticFeedback") return false;
  HapticFeedback();
  return true;
}

void CollisionHapticFeedback::Update() {
  if (canTrigger) return;
  remaingTimeBeforeCanTriggerAgain -= engine::Time::deltaTime();
  if (remaingTimeBeforeCanTriggerAgain <= 0) canTrigger = true;
}

void CollisionHapticFeedback::OnCollisionEnter(const engine::Collision& collision) {
  if (!active) return;
  auto tagged = [&](const engine::GameObject* go) {
    return go && std::find(tags.begin(), tags.end(), go->tag) != tags.end();
  };
  const engine::Collider* other = collision.collider();
  const engine::Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  // The tag may be on the collider's own object or on the object of its rigidbody, so a body made
  // of child colliders needs just one tag.
  const bool matched = (other && tagged(other->gameObject())) || (body && tagged(body->gameObject()));
  if (matched == excludeTag) return;
  const float v = glm::length(collision.relativeVelocity());
  debug_collisionVelocity = v;
  // The first range that fits wins, so order matters where ranges overlap; a speed in no range
  // triggers nothing.
  auto it = std::find_if(feedbackTypesByVelocity.begin(), feedbackTypesByVelocity.end(),
                         [&](const FeedbackTypeByVelocity& e) { return e.IsInRange(v); });
  if (it != feedbackTypesByVelocity.end()) TryTriggerFeedback(it->feedbackType);
}

void CollisionHapticFeedback::TryTriggerFeedback(EHapticFeedbackType type) {
  if (!canTrigger) return;
  if (debug_logTriggerFeedback) {
    engine::Debug::Log(std::string("CollisionHapticFeedback : TryTriggerFeedback : ") + engine::EnumNameOf(type));
  }
  HapticFeedbackManager::TriggerHapticFeedback(type);
  // The cool-down starts even when the manager's switches kept the feedback silent. At zero or
  // below there is none.
  if (minDurationBetweenTrigger > 0) {
    canTrigger = false;
    remaingTimeBeforeCanTriggerAgain = minDurationBetweenTrigger;
  }
}

void HapticPlayTime::Update() {
  const float dt = engine::Time::deltaTime();
  loopTime -= dt;
  timer += dt;
  // timer keeps growing, so after waitTime the pace is set by loopTime alone. With loopWaitTime 0
  // a looping timer fires on every update.
  if (timer < waitTime || loopTime > 0 || flag) return;
  HapticFeedbackManager::TriggerHapticFeedback(feedbackType);
  loopTime = loopWaitTime;
  if (!loopCheck) engine::Object::Destroy(this);
}

void ToggleEnableHapticFeedbackButton::Awake() {
  if (!button) button = GetComponent<engine::ui::Toggle>();
  engine::ui::Toggle* toggle = button.get();
  if (!toggle) return;
  // Subscribed before SetIsOn, so a change made by showing the stored choice is itself stored.
  subscription_ = toggle->onValueChanged.Subscribe([](bool on) { HapticFeedbackManager::SetUserHapticFeedbackEnable(on); });
  toggle->SetIsOn(HapticFeedbackManager::UserHapticFeedbackEnable());
}

void DestroyWhenHapticNotSupported::Start() {
  // Without a manager there is nothing to play haptics with: unsupported.
  const HapticFeedbackManager* manager = HapticFeedbackManager::Instance();
  // The player's own switch is not consulted: turning haptics off must not remove the option that
  // turns them on again.
  const bool supported = manager && manager->simulateHapticWithVibrationOnAndroid;
  if (gameObjectToDestroy && !supported) engine::Object::Destroy(gameObjectToDestroy.get());
}

}  // namespace UniHaptics
