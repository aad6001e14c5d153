/*
 * Passes animation flags, clip events, clicks, object starts and game overs on to the scene's
 * audio manager. Sounds held as properties go through PlaySoundProperty, while sounds given by
 * name or asset ask the manager directly. The manager is looked up anew on each call, and without
 * one nothing plays. The mute toggle works both ways: it shows the current state when it wakes and
 * writes the player's changes back.
 */
#include "toolkit/audio/sound_triggers.h"

#include "platform/core/log.h"
#include "toolkit/audio/audio_manager.h"

namespace UniAudio {

void PlaySoundProperty(const SoundProperty& sound, float volume) {
  if (AudioManager* manager = AudioManager::Instance()) manager->PlaySound(sound, volume);
}

// ---- AnimationEvent_PlaySound ------------------------------------------------------------------

void AnimationEvent_PlaySound::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

// Clears a flag left on from before the object was disabled, so that enabling it does not replay
// an old rise.
void AnimationEvent_PlaySound::OnEnable() { soundPlayed = playSound = false; }

bool AnimationEvent_PlaySound::CanPlay() const {
  if (playFilter == EPlayFilter::None) return true;
  float direction = 1;
  if (const engine::Animator* a = animator.get()) {
    const engine::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    // The sign gives the direction: speed 1 with multiplier -1 is -1, which counts as reverse. A
    // product of 0 passes both filters.
    direction = state.speed * state.speedMultiplier;
  }
  if (playFilter == EPlayFilter::DontPlayInReverse) return direction >= 0;
  if (playFilter == EPlayFilter::PlayOnlyInReverse) return direction <= 0;
  return true;
}

// Turns a level into a single play: a flag held on for three frames sounds once, and an Update
// that sees it off arms it again. A rise refused by the filter is not used up; it plays later if
// the direction changes while the flag is still on.
void AnimationEvent_PlaySound::Update() {
  if (!playSound) {
    soundPlayed = false;
  } else if (!soundPlayed && CanPlay()) {
    soundPlayed = true;
    PlaySoundProperty(sound, 1);
  }
}

void AnimationEvent_PlaySound::PlaySound() {
  if (CanPlay()) PlaySoundProperty(sound, 1);
}

void AnimationEvent_PlaySound::PlaySoundByName(const std::string& soundName) {
  if (!CanPlay()) return;
  if (AudioManager* manager = AudioManager::Instance()) manager->PlaySound(soundName, 1);
}

void AnimationEvent_PlaySound::PlaySoundByAsset(engine::Object* soundAssetObject) {
  // A null object also ends up here as a null asset and is ignored.
  auto* asset = dynamic_cast<SoundAsset*>(soundAssetObject);
  if (!asset || !CanPlay()) return;
  if (AudioManager* manager = AudioManager::Instance()) manager->PlaySound(asset, 1);
}

// The result says whether the event name was recognised, not whether a sound was played; the
// filter may still have silenced it.
bool AnimationEvent_PlaySound::HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) {
  if (name == "PlaySound") {
    PlaySound();
    return true;
  }
  if (name == "PlaySoundByName") {
    PlaySoundByName(arg.stringParameter);
    return true;
  }
  return false;
}

// ---- PlaySoundOnClick --------------------------------------------------------------------------

void PlaySoundOnClick::Awake() {
  // Both lookups overwrite whatever the scene stored in these fields. Either button may be absent.
  button = GetComponent<engine::ui::Button>();
  uniButton = GetComponent<UniButton::Button>();
  if (button) click_ = button->onClick.Subscribe([this] { OnClick(); });
  if (uniButton) uniClick_ = uniButton->onClick.Subscribe([this] { OnClick(); });
}

// The callbacks capture this, so the subscriptions must end before the component is gone.
void PlaySoundOnClick::OnDestroy() {
  click_.Reset();
  uniClick_.Reset();
}

void PlaySoundOnClick::OnClick() {
  // Only a missing asset is caught here; a property by name counts as valid whatever the name is.
  if (!sound.Valid()) {
    engine::Debug::LogWarning("Sound not valid : " + sound.ToString() + " Played by " + gameObject()->name +
                              " (PlaySoundOnClick)");
    return;
  }
  PlaySoundProperty(sound, 1);
}

// ---- PlaySoundOnToggleClick -------------------------------------------------------------------

void PlaySoundOnToggleClick::Awake() {
  if (!toggle) toggle = GetComponent<engine::ui::Toggle>();
}

void PlaySoundOnToggleClick::OnPointerClick(const engine::PointerEventData&) {
  // The toggle ignores clicks while it cannot be used; so does its sound.
  const engine::ui::Toggle* t = toggle.get();
  if (t && t->isActiveAndEnabled() && t->IsInteractable()) PlaySoundProperty(sound, 1);
}

// ---- PlaySoundOnStart, AudioMuteToggleButton ---------------------------------------------------

void PlaySoundOnStart::Start() { PlaySoundProperty(sound, 1); }

void PlaySoundOnGameOver::OnGameOver() { PlaySoundProperty(sound, 1); }

void AudioMuteToggleButton::OnAwake() {
  const AudioManager* manager = AudioManager::Instance();
  const bool muted = manager ? manager->Mute() : AudioManager::LastLaunchMute();
  // Set without notifying, so that showing the state does not come back through OnValueChange and
  // store it again. On means sound, hence the negation here and there.
  if (button) button->SetIsOnWithoutNotify(!muted);
}

void AudioMuteToggleButton::OnValueChange(bool value) {
  if (AudioManager* manager = AudioManager::Instance()) {
    manager->SetMute(!value);
  } else {
    AudioManager::SetLastLaunchMute(!value);
  }
}

}  // namespace UniAudio
