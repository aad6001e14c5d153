/*
 * Turns requests to play a sound into calls on audio sources and logs what started. Property, name
 * and asset requests narrow down to a command, which picks a registered controller by name and
 * then either loads and starts its source or fires a one-shot. Controllers enter the manager's
 * name table when they wake, and rewrite their source's mute, volume and pitch in each LateUpdate.
 * `playing_` carries the sound and layer names down to Record; the calls that set it put the
 * previous name back before they return.
 */
#include "toolkit/audio/audio_manager.h"

#include <utility>

#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace UniAudio {

// ---- AudioSourceController ---------------------------------------------------------------------

void AudioSourceController::Awake() {
  audioSource = GetComponent<engine::AudioSource>();
  // Without a manager in place the controller gets no entry in the name table, which is why the
  // manager has to wake first.
  if (AudioManager* manager = AudioManager::Instance()) manager->Register(*this);
}

void AudioSourceController::OnDestroy() {
  // On teardown the manager may already be gone, and its table with it.
  if (AudioManager* manager = AudioManager::Instance()) manager->Unregister(*this);
}

void AudioSourceController::LateUpdate() {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  // A scene being torn down (or a test) may have no manager: the player's stored choice holds.
  AudioManager* manager = AudioManager::Instance();
  source->mute = manager ? manager->Mute() : AudioManager::LastLaunchMute();
  // Volume and pitch are computed afresh from their factors, so nothing builds up from frame to
  // frame, and a value written straight to the source lasts only until here. A pitch scale of 1.5
  // with a base pitch of 2 gives 3.
  source->volume = volumeScale * animatedVolumePercent * notAnimatable.baseVolume;
  source->pitch = pitchScale * animatedPitchPercent * notAnimatable.basePitch;
}

// ---- AudioManager ------------------------------------------------------------------------------

void AudioManager::Awake() {
  // A manager that does not get the singleton slot stops here, before it builds a table or touches
  // the stored mute.
  if (!UniSingleton::Claim(instance, this)) return;
  for (const auto& asset : soundAssetsCallableByName) {
    // emplace keeps the first entry, so of two assets with the same name the earlier in the list
    // is played.
    if (asset) soundByName.emplace(asset->name(), asset);
  }
  // The stored choice replaces whatever `mute` held before. With nothing stored this gives false,
  // which is then written back as 0.
  SetMute(LastLaunchMute());
}

void AudioManager::OnDestroy() { UniSingleton::Release(instance, this); }

void AudioManager::SetMute(bool value) {
  mute = value;
  SetLastLaunchMute(value);
}

bool AudioManager::LastLaunchMute() { return engine::PlayerPrefs::GetInt(lastLaunchMuteSaveKey, 0) != 0; }

void AudioManager::SetLastLaunchMute(bool value) { engine::PlayerPrefs::SetInt(lastLaunchMuteSaveKey, value ? 1 : 0); }

AudioSourceController* AudioManager::MainActiveAudioSourceController() const {
  // The list is searched at every call, so disabling the first controller moves the next sound to
  // the second.
  for (const auto& controller : defaultSoundAudioSources) {
    if (controller && controller->Valid()) return controller.get();
  }
  engine::Debug::LogWarning("No Audio Source Controller Available!");
  return nullptr;
}

void AudioManager::Register(AudioSourceController& controller) {
  // If two objects share a name, the first to register keeps it.
  audioSourceByNames.emplace(controller.gameObject()->name, &controller);
}

void AudioManager::Unregister(AudioSourceController& controller) {
  // The entry is found by the object's present name, which must therefore still be the one it
  // registered under. The pointer check keeps a namesake that was never entered from removing the
  // first one's entry.
  auto it = audioSourceByNames.find(controller.gameObject()->name);
  if (it != audioSourceByNames.end() && it->second.get() == &controller) audioSourceByNames.erase(it);
}

void AudioManager::PlaySound(const SoundProperty& soundProperty, float volume) {
  if (soundProperty.type == EPropertyType::ByName) {
    PlaySound(soundProperty.soundName, volume);
  } else {
    PlaySound(soundProperty.soundAsset.get(), volume);
  }
}

void AudioManager::PlaySound(const std::string& soundName, float volume) {
  auto it = soundByName.find(soundName);
  if (it == soundByName.end() || !it->second) {
    engine::Debug::LogWarning("Sound not found : " + soundName);
    return;
  }
  PlaySound(it->second.get(), volume);
}

void AudioManager::PlaySoundWithPitch(const std::string& soundName, float volume, float pitchFactor) {
  auto it = soundByName.find(soundName);
  Sound* sound = it == soundByName.end() || !it->second ? nullptr : it->second->Sound();
  if (!sound) {
    engine::Debug::LogWarning("Sound not found : " + soundName);
    return;
  }
  // A copy takes the factor, so the sound's own command keeps its pitch and repeated calls do not
  // multiply it further.
  PlaySoundCommand cmd = sound->NextPlaySoundCommand();
  cmd.pitch *= pitchFactor;
  // This path skips the asset overload that normally notes the name, so it does so here. Putting
  // the old name back lets a later play by clip be logged under the clip's own name.
  const std::string outer = std::exchange(playing_.sound, soundName);
  PlaySound(cmd, volume);
  playing_.sound = outer;
}

void AudioManager::PlaySound(SoundAsset* soundAsset, float volume) {
  if (!soundAsset) {
    engine::Debug::LogWarning("SoundAsset null");
    return;
  }
  Sound* sound = soundAsset->Sound();
  if (!sound) return;
  const std::string outer = std::exchange(playing_.sound, soundAsset->name());
  PlaySound(*sound, volume);
  playing_.sound = outer;
}

void AudioManager::PlaySound(Sound& sound, float volume) {
  // The sound refreshes its own stored command first, and that same object is then played.
  sound.UpdatePlaySoundCommand(sound.playSoundCommand);
  PlaySound(sound.playSoundCommand, volume);
}

void AudioManager::PlaySound(const PlaySoundCommand& cmd, float volume) {
  // Command volume 0.5, master 0.5 and layers of 0.5 and 0.8 make 0.1 at a call volume of 1.
  const float scale = cmd.Volume() * volume;
  AudioSourceController* controller = nullptr;
  // An empty name is no error: the controller stays null and the calls below choose the default
  // one without a warning.
  if (!cmd.audioSourceName.empty()) {
    auto it = audioSourceByNames.find(cmd.audioSourceName);
    if (it != audioSourceByNames.end()) controller = it->second.get();
    if (!controller) engine::Debug::LogWarning("Audio source controller : " + cmd.audioSourceName + " not found.");
  }
  const std::string outerLayer = std::exchange(playing_.layer, cmd.soundlayer ? cmd.soundlayer->name() : "");
  if (cmd.setAndPlay) {
    SetAndPlaySound(controller, cmd.audioClip, scale, cmd.loop, cmd.pitch);
  } else {
    PlaySound(cmd.audioClip, controller, scale);
  }
  playing_.layer = outerLayer;
}

void AudioManager::SetAndPlaySound(AudioSourceController* controller, const std::shared_ptr<engine::AudioClip>& clip,
                                   float volumeScale, bool loop, float pitch) {
  if (!controller) controller = MainActiveAudioSourceController();
  if (!controller) return;
  engine::AudioSource* source = controller->AudioSource();
  if (!source) return;
  // Clip and loop go straight to the source, but volume and pitch go to the controller, whose
  // LateUpdate would overwrite them on the source.
  source->clip = clip;
  source->loop = loop;
  controller->volumeScale = volumeScale;
  controller->pitchScale = pitch;
  // Mute does not stop this path: the controller keeps the source muted after the frame's
  // updates, so the loop is heard as soon as mute is switched off.
  if (source->isActiveAndEnabled()) {
    source->Play();
    // A missing or silent clip is still set on the source but not logged, since nothing would be
    // heard.
    if (clip && !clip->silent()) Record(*source, *clip, volumeScale, pitch, mute);
  } else {
    // A source that is off cannot start now, so it is left to start by itself when it is enabled.
    // Nothing is logged in this case.
    source->playOnAwake = true;
  }
}

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale) {
  if (mute) return;
  if (AudioSourceController* main = MainActiveAudioSourceController(); main && main->AudioSource()) {
    FireOneShot(*main->AudioSource(), clip, volumeScale);
  }
}

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, AudioSourceController* controller,
                             float volumeScale) {
  if (mute) return;
  if (!controller) controller = MainActiveAudioSourceController();
  if (!controller) return;
  engine::AudioSource* source = controller->AudioSource();
  // A controller without a source borrows the default one's. One whose source is merely switched
  // off does not: the one-shot is dropped by the check below.
  if (!source) {
    AudioSourceController* main = MainActiveAudioSourceController();
    source = main ? main->AudioSource() : nullptr;
  }
  if (source && source->isActiveAndEnabled()) FireOneShot(*source, clip, volumeScale);
}

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::AudioSource* source,
                             float volumeScale) {
  // The caller's source is used as given, with no controller, no fallback and no check that it is
  // active.
  if (mute || !source) return;
  FireOneShot(*source, clip, volumeScale);
}

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::AudioSource* source) {
  PlaySound(clip, source, 1.0f);
}

void AudioManager::FireOneShot(engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip,
                               float volumeScale) {
  if (!clip || clip->silent()) return;  // nothing would be heard
  source.PlayOneShot(clip, volumeScale);
  // Muted is false because the callers have already returned when mute is on. The pitch is the
  // source's own, as a one-shot brings none.
  Record(source, *clip, volumeScale, source.pitch, false);
}

void AudioManager::Record(const engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale,
                          float pitch, bool muted) const {
  if (!engine::EventLog::Enabled()) return;
  engine::EventLog::Record("soundPlayed", {{"sound", playing_.sound.empty() ? clip.name() : playing_.sound},
                                           {"layer", playing_.layer},
                                           {"clip", clip.name()},
                                           {"source", source.gameObject()->name},
                                           {"volume", volumeScale},
                                           {"pitch", pitch},
                                           {"muted", muted}});
}

}  // namespace UniAudio
