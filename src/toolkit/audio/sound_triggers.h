// What plays sounds without game code: animation events, button and toggle clicks, a sound when an
// object starts (the music), and the options panel's sound toggle (the one way the player mutes).
#pragma once

#include "game_flow/game_behaviour.h"
#include "game_flow/menu_button.h"
#include "platform/anim/animation_event.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/selectable.h"
#include "toolkit/audio/sound.h"
#include "toolkit/touch/button.h"

namespace UniAudio {

enum class EPlayFilter { None = 0, DontPlayInReverse = 1, PlayOnlyInReverse = 2 };
SNOWROLL_ENUM(EPlayFilter, None, DontPlayInReverse, PlayOnlyInReverse)

// Plays `sound` once per rise of the animated `playSound`, and on the clip events "PlaySound"
// and "PlaySoundByName" (its string parameter is the name), filtered by the playing direction.
class AnimationEvent_PlaySound final : public engine::Component, public engine::IAnimationEventHandler {
  SNOWROLL_COMPONENT("AnimationEvent_PlaySound")

 public:
  bool playSound = false;  // meant to be animated
  SoundProperty sound;
  EPlayFilter playFilter = EPlayFilter::None;
  engine::Ref<engine::Animator> animator;  // its own object's when not set
  bool soundPlayed = false;
  SNOWROLL_FIELDS(engine::Component, playSound, sound, playFilter, animator, soundPlayed)

  // None: always. DontPlayInReverse: the first layer's state plays forward (speed x multiplier
  // >= 0); PlayOnlyInReverse: <= 0. Without an animator the direction counts as forward.
  bool CanPlay() const;
  void PlaySound();
  void PlaySoundByName(const std::string& soundName);
  void PlaySoundByAsset(engine::Object* soundAssetObject);  // ignored unless it is a SoundAsset

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;
};

// Plays `sound` on each click of the interface button and of the touch button on its object.
class PlaySoundOnClick final : public engine::Component {
  SNOWROLL_COMPONENT("PlaySoundOnClick")

 public:
  SoundProperty sound;
  engine::Ref<engine::ui::Button> button;        // found on its own object at creation
  engine::Ref<UniButton::Button> uniButton;      // likewise
  SNOWROLL_FIELDS(engine::Component, sound, button, uniButton)

  void OnClick();
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription click_, uniClick_;
};

// Plays `sound` on each click of the on/off toggle on its object (a switch or one of a group),
// changed or not: a click on the language already chosen still clicks; a toggle set by code does
// not. Clicks reach an object's components in their order: placed after the toggle and its logic,
// it hears the click once they have acted, so switching the sound off is silent and on is heard.
class PlaySoundOnToggleClick final : public engine::Component, public engine::IPointerClickHandler {
  SNOWROLL_COMPONENT("PlaySoundOnToggleClick")

 public:
  SoundProperty sound;
  engine::Ref<engine::ui::Toggle> toggle;  // found on its own object at creation
  SNOWROLL_FIELDS(engine::Component, sound, toggle)

  void Awake() override;
  void OnPointerClick(const engine::PointerEventData&) override;
};

// Plays `sound` when the object starts: the level's music loop.
class PlaySoundOnStart final : public engine::Component {
  SNOWROLL_COMPONENT("PlaySoundOnStart")

 public:
  SoundProperty sound;
  SNOWROLL_FIELDS(engine::Component, sound)
  void Start() override;
};

// The options panel's sound toggle: on while the sound is on. It mutes through the manager (which
// stores the choice), or stores the choice itself when the scene has no manager.
class AudioMuteToggleButton final : public UniButton::ToggleButton {
  SNOWROLL_COMPONENT("AudioMuteToggleButton")

 public:
  void OnAwake() override;
  void OnValueChange(bool value) override;
};

// Plays `sound` on each game over.
class PlaySoundOnGameOver final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("PlaySoundOnGameOver")

 public:
  SoundProperty sound;
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, sound)
  void OnGameOver() override;
};

// Plays a sound property on the scene's manager, if there is one.
void PlaySoundProperty(const SoundProperty& sound, float volume = 1);

}  // namespace UniAudio
