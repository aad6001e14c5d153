// Playing sounds: the scene's AudioManager and the AudioSourceControllers beside its audio
// sources.
//
// The manager plays sounds by property, name, asset, sound, command or clip; a command that names
// no source (or one that is not registered, after a warning) plays on the first active default
// source. Mute is global and stored under "Mute": one-shots are refused while muted, and every
// controller copies the mute onto its source after all updates, so a set-and-play loop started
// while muted stays silent until mute is switched off.
//
// Every sound that starts joins the event log as "soundPlayed" with its "sound" (the asset name,
// or the clip's name when played by clip), "layer" (the command's layer, "" without one), "clip",
// "source", "volume" (the scale the source plays it at), "pitch" (a set-and-play command's; a
// one-shot plays at its source's) and "muted" (a loop started while muted), so a scenario can
// check what was heard against what the loopback device rendered.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "toolkit/audio/sound.h"

namespace UniAudio {

class AudioSourceController final : public engine::Component {
  SNOWROLL_COMPONENT("AudioSourceController")

 public:
  struct NotAnimatable {
    float baseVolume = 1;
    float basePitch = 1;
    SNOWROLL_RECORD_FIELDS(baseVolume, basePitch)
  };
  NotAnimatable notAnimatable;
  float animatedVolumePercent = 1;  // driven by animations
  float animatedPitchPercent = 1;
  float volumeScale = 1;
  float pitchScale = 1;
  engine::Ref<engine::AudioSource> audioSource;  // the source on its own object, found at creation
  SNOWROLL_FIELDS(engine::Component, notAnimatable, animatedVolumePercent, animatedPitchPercent, volumeScale,
                  pitchScale, audioSource)

  bool Valid() const { return isActiveAndEnabled(); }
  engine::AudioSource* AudioSource() const { return audioSource.get(); }
  float VolumeScale() const { return volumeScale; }
  float PitchScale() const { return pitchScale; }

  void Awake() override;
  void OnDestroy() override;
  // Mute, volume and pitch reach the source here (after all updates).
  void LateUpdate() override;
};

class AudioManager final : public engine::Component {
  SNOWROLL_COMPONENT("AudioManager")

 public:
  std::vector<engine::Ref<AudioSourceController>> defaultSoundAudioSources;  // in priority order
  std::vector<engine::Ref<SoundAsset>> soundAssetsCallableByName;
  // Built at creation: asset name -> the asset whose Sound plays (read through the asset, so a
  // destroyed asset reads as missing).
  std::unordered_map<std::string, engine::Ref<SoundAsset>> soundByName;
  std::unordered_map<std::string, engine::Ref<AudioSourceController>> audioSourceByNames;
  static inline engine::Ref<AudioManager> instance;
  bool mute = false;
  static inline const std::string lastLaunchMuteSaveKey = "Mute";
  SNOWROLL_FIELDS(engine::Component, defaultSoundAudioSources, soundAssetsCallableByName, mute)

  static AudioManager* Instance() { return instance.get(); }

  bool Mute() const { return mute; }
  void SetMute(bool value);  // also stores it
  // The stored choice: "Mute" non-zero (absent reads as not muted).
  static bool LastLaunchMute();
  static void SetLastLaunchMute(bool value);

  // The first default source that is active and enabled, else a warning and null.
  AudioSourceController* MainActiveAudioSourceController() const;
  void Register(AudioSourceController& controller);
  void Unregister(AudioSourceController& controller);

  void PlaySound(const SoundProperty& soundProperty, float volume = 1);
  void PlaySound(const std::string& soundName, float volume = 1);
  void PlaySound(SoundAsset* soundAsset, float volume = 1);
  void PlaySound(Sound& sound, float volume = 1);
  void PlaySound(const PlaySoundCommand& playSoundCommand, float volume = 1);
  // The named sound with its command's pitch multiplied by `pitchFactor` (rising notes); only a
  // set-and-play command has a pitch of its own.
  void PlaySoundWithPitch(const std::string& soundName, float volume, float pitchFactor);
  void SetAndPlaySound(AudioSourceController* audioSourceController, const std::shared_ptr<engine::AudioClip>& clip,
                       float volumeScale, bool loop, float pitch);

  // Clip level.
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale);
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, AudioSourceController* audioSourceController,
                 float volumeScale);
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::AudioSource* audioSource, float volumeScale);
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::AudioSource* audioSource);

  void Awake() override;
  void OnDestroy() override;

 private:
  // What is being played, for the event log.
  struct Playing {
    std::string sound;
    std::string layer;
  };
  void FireOneShot(engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip, float volumeScale);
  void Record(const engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale, float pitch,
              bool muted) const;
  Playing playing_;
};

}  // namespace UniAudio
