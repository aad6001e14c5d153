// The components that trigger haptic feedback, and the player's haptics toggle.
#pragma once

#include <string>
#include <vector>

#include "game_flow/game_behaviour.h"
#include "platform/anim/animation_event.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/collision.h"
#include "platform/ui/selectable.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace UniHaptics {

// `feedbackType` on each click of the interface button on its object.
class ButtonHapticFeedback final : public engine::Component {
  SNOWROLL_COMPONENT("ButtonHapticFeedback")

 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::SelectionChange;
  engine::Ref<engine::ui::Button> button;  // found on its object at creation when empty

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, feedbackType, button)

 private:
  engine::Subscription subscription_;
};

// `feedbackTypeOn` when the interface toggle on its object turns on, `feedbackTypeOff` when off.
class ToggleButtonHapticFeedback final : public engine::Component {
  SNOWROLL_COMPONENT("ToggleButtonHapticFeedback")

 public:
  EHapticFeedbackType feedbackTypeOn = EHapticFeedbackType::SelectionChange;
  EHapticFeedbackType feedbackTypeOff = EHapticFeedbackType::SelectionChange;
  engine::Ref<engine::ui::Toggle> button;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, feedbackTypeOn, feedbackTypeOff, button)

 private:
  engine::Subscription subscription_;
};

// `feedbackType` when an animation clip's event calls "HapticFeedback", unless muted.
class AnimationEventHapticFeedback final : public engine::Component, public engine::IAnimationEventHandler {
  SNOWROLL_COMPONENT("AnimationEventHapticFeedback")

 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::SelectionChange;
  bool mute = false;

  void HapticFeedback();
  bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;
  SNOWROLL_FIELDS(engine::Component, feedbackType, mute)
};

// Feedback on collision contacts, chosen by the contact's speed, with an optional cool-down.
// With the defaults (no tags, excludeTag false) nothing ever triggers: list the tags to react to,
// or set excludeTag to list the tags to ignore.
class CollisionHapticFeedback final : public engine::Component {
  SNOWROLL_COMPONENT("CollisionHapticFeedback")

 public:
  struct FeedbackTypeByVelocity {
    EHapticFeedbackType feedbackType = EHapticFeedbackType::Light;
    float minVelocity = 0;
    float maxVelocity = engine::Mathf::Infinity;
    // Half-open: a speed equal to maxVelocity is not in range.
    bool IsInRange(float v) const { return minVelocity <= v && v < maxVelocity; }
    SNOWROLL_RECORD_FIELDS(feedbackType, minVelocity, maxVelocity)
  };

  bool active = false;
  std::vector<FeedbackTypeByVelocity> feedbackTypesByVelocity{FeedbackTypeByVelocity{}};
  bool excludeTag = false;
  std::vector<std::string> tags;
  float minDurationBetweenTrigger = 0;
  float debug_collisionVelocity = 0;
  bool debug_logTriggerFeedback = false;
  bool canTrigger = true;
  float remaingTimeBeforeCanTriggerAgain = 0;

  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  SNOWROLL_FIELDS(engine::Component, active, feedbackTypesByVelocity, excludeTag, tags, minDurationBetweenTrigger,
                  debug_collisionVelocity, debug_logTriggerFeedback, canTrigger, remaingTimeBeforeCanTriggerAgain)

 private:
  void TryTriggerFeedback(EHapticFeedbackType type);
};

// After `waitTime` seconds, `feedbackType`; then every `loopWaitTime` seconds while `loopCheck`,
// or once (the component then removes itself).
class HapticPlayTime final : public engine::Component {
  SNOWROLL_COMPONENT("HapticPlayTime")

 public:
  bool playOnAwake = false;
  bool loopCheck = true;
  float waitTime = 1;
  float loopWaitTime = 0;
  EHapticFeedbackType feedbackType = EHapticFeedbackType::SelectionChange;
  float loopTime = 0;
  bool flag = false;
  float timer = 0;

  void Update() override;
  SNOWROLL_FIELDS(engine::Component, playOnAwake, loopCheck, waitTime, loopWaitTime, feedbackType, loopTime, flag, timer)
};

// Feedback on the hub's game-state changes.
class HapticFeedbackOnLoadGame final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("HapticFeedbackOnLoadGame")
 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::SelectionChange;
  void OnLoadGame() override { HapticFeedbackManager::TriggerHapticFeedback(feedbackType); }
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, feedbackType)
};
class HapticFeedbackOnLoadGameEnd final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("HapticFeedbackOnLoadGameEnd")
 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::SelectionChange;
  void OnLoadGameEnd(bool) override { HapticFeedbackManager::TriggerHapticFeedback(feedbackType); }
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, feedbackType)
};
class HapticFeedbackOnGameStart final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("HapticFeedbackOnGameStart")
 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::SelectionChange;
  void OnGameStart() override { HapticFeedbackManager::TriggerHapticFeedback(feedbackType); }
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, feedbackType)
};
class HapticFeedbackOnGameOver final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("HapticFeedbackOnGameOver")
 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::Failure;
  void OnGameOver() override { HapticFeedbackManager::TriggerHapticFeedback(feedbackType); }
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, feedbackType)
};
class HapticFeedbackOnLevelCompleted final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("HapticFeedbackOnLevelCompleted")
 public:
  void OnLevelCompleted(bool success) override {
    HapticFeedbackManager::TriggerHapticFeedback(success ? EHapticFeedbackType::Success : EHapticFeedbackType::Failure);
  }
};

// The player's haptics switch: the interface toggle on its object shows the stored choice at
// creation and stores every change ("HapticFeedbackUserEnable").
class ToggleEnableHapticFeedbackButton final : public engine::Component {
  SNOWROLL_COMPONENT("ToggleEnableHapticFeedbackButton")

 public:
  engine::Ref<engine::ui::Toggle> button;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, button)

 private:
  engine::Subscription subscription_;
};

// Destroys `gameObjectToDestroy` at start where haptics are not supported (no manager, or one
// whose device support switch is off): the haptics option of a settings screen, for example.
class DestroyWhenHapticNotSupported final : public engine::Component {
  SNOWROLL_COMPONENT("DestroyWhenHapticNotSupported")

 public:
  engine::Ref<engine::GameObject> gameObjectToDestroy;

  void Start() override;
  SNOWROLL_FIELDS(engine::Component, gameObjectToDestroy)
};

}  // namespace UniHaptics
