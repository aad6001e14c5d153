/*
 * Enters the sound components in the engine's registry, with an explicit order for the manager
 * alone, so that controllers waking after it find it and can register by name.
 */
#include "toolkit/audio/audio_toolkit_components.h"

#include "platform/core/component_registry.h"
#include "toolkit/audio/audio_manager.h"
#include "toolkit/audio/sound.h"
#include "toolkit/audio/sound_triggers.h"

namespace UniAudio {

void RegisterAudioToolkitComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<AudioManager>(-450);  // in place before the controllers and anything that plays wakes
  r.Add<AudioSourceController>();
  r.Add<SoundLayer>();
  r.Add<SoundSequenceAsset>();
  r.Add<AnimationEvent_PlaySound>();
  r.Add<PlaySoundOnClick>();
  r.Add<PlaySoundOnToggleClick>();
  r.Add<PlaySoundOnStart>();
  r.Add<PlaySoundOnGameOver>();
  r.Add<AudioMuteToggleButton>();
}

}  // namespace UniAudio
