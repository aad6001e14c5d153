// Audio components: AudioSource (a clip with loop, volume, pitch and mute, played, stopped,
// paused, or fired as overlapping one-shots) and AudioListener (the scene's ear and its master
// volume). They play through the newest AudioSystem; without one they stay silent.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace engine {

class AudioSource final : public Component {
  SNOWROLL_COMPONENT("AudioSource")
 public:
  std::shared_ptr<AudioClip> clip;  // scene files name it by data path: "clip": "sounds/hit.wav"
  bool loop = false;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed; kept within 0.01..8
  bool mute = false;
  bool playOnAwake = true;  // play whenever the source comes to life or is enabled

  // Changes to the fields above reach the sound at the end of the frame. A source that is not
  // active and enabled refuses to play (with a log line); it plays on being enabled if playOnAwake.
  void Play();  // from the start
  void Stop();  // also stops its one-shots
  void Pause();
  void UnPause();
  // True while its clip or one of its one-shots is playing.
  bool isPlaying() const;
  // Fires `clip` once, over whatever the source already plays, at volume x volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  void VisitFields(FieldVisitor& visitor) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class AudioListener final : public Component {
  SNOWROLL_COMPONENT("AudioListener")
 public:
  // Master volume of everything heard, 0..1.
  static inline float volume = 1;
};

void RegisterAudioComponents();

}  // namespace engine
