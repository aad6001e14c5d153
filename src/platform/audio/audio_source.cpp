/*
 * Forwards each source's calls to the current AudioSystem, which holds the playing state, and ties
 * playback to the component's life: enabling may start it, disabling stops it, destroying releases
 * its voices. Starting a sound needs an active, enabled source; stopping and pausing do not.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// The system to play on, or null (with a log line) when the source cannot play now.
AudioSystem* System(const AudioSource& source, const char* method) {
  if (!source.isActiveAndEnabled()) {
    Debug::LogWarning(std::string("AudioSource : ") + method + " : cannot play a disabled audio source (" +
                      source.name() + ")");
    return nullptr;
  }
  AudioSystem* system = AudioSystem::Current();
  // Shared by all sources and both methods, so the missing system is logged once per run.
  static bool warned = false;
  if (!system && !warned) {
    warned = true;
    Debug::LogWarning(std::string("AudioSource : ") + method + " : no audio system, staying silent");
  }
  return system;
}

}  // namespace

void AudioSource::Play() {
  if (AudioSystem* s = System(*this, "Play")) s->Play(*this);
}

void AudioSource::Stop() {
  // Skips System(), because OnDisable must be able to stop a source that no longer counts as
  // enabled.
  if (AudioSystem* s = AudioSystem::Current()) s->Stop(*this);
}

void AudioSource::Pause() {
  if (AudioSystem* s = AudioSystem::Current()) s->Pause(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* s = AudioSystem::Current()) s->Pause(*this, false);
}

bool AudioSource::isPlaying() const {
  AudioSystem* s = AudioSystem::Current();
  return s && s->IsPlaying(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (AudioSystem* s = System(*this, "PlayOneShot")) s->PlayOneShot(*this, oneShot, volumeScale);
}

void AudioSource::VisitFields(FieldVisitor& v) {
  std::string path = clip ? clip->name() : "";
  const std::string before = path;
  v("clip", path);
  // The visitor may read or write the path. Loading only on a change keeps the present clip object
  // when the path comes back the same; an empty new path clears it.
  if (path != before) clip = path.empty() ? nullptr : AudioClip::Load(path);
  v("loop", loop);
  v("volume", volume);
  v("pitch", pitch);
  v("mute", mute);
  v("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (AudioSystem* s = AudioSystem::Current()) s->Release(*this);
}

void RegisterAudioComponents() {
  ComponentRegistry::Instance().Add<AudioSource>();
  ComponentRegistry::Instance().Add<AudioListener>();
}

}  // namespace engine
