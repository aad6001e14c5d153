// The audio service: OpenAL Soft behind AudioSource and AudioListener (audio_source.h).
//
// Two backends. Windowed runs open the default output device. Headless runs, tests, and any run
// whose default device fails to open use the loopback device, which renders into memory as the
// frames are stepped (one frame's unscaled time of sound per frame), so playback is as
// deterministic as the rest of a headless run and a test can capture what was heard. If even
// that is unavailable the service is silent (logged once) and sources never play.
//
// All sounds are 2D: the game's sounds belong to the interface and the ball, not to places.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace engine {

class AudioSource;

struct AudioOptions {
  bool useDevice = false;  // open the default output device (falls back to memory rendering)
  int frequency = 44100;
};

class AudioSystem final : public WorldSystem {
 public:
  enum class EBackend { Device, Loopback, Silent };

  // The newest live AudioSystem is the one sources play on.
  explicit AudioSystem(AudioOptions options = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  static AudioSystem* Current();

  EBackend backend() const { return backend_; }
  int frequency() const { return frequency_; }

  // Applies the sources' settings, renders the frame's sound (loopback) and frees finished voices.
  void EndFrame() override;

  // Loopback only: renders `frames` sample frames now.
  void RenderFrames(int frames);
  // Keeps everything rendered from now on (interleaved stereo floats in [-1, 1]) until taken.
  void StartCapture();
  std::vector<float> TakeCapture();

  // Used by AudioSource.
  void Play(AudioSource& source);
  void PlayOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale);
  void Stop(AudioSource& source);
  void Pause(AudioSource& source, bool paused);
  bool IsPlaying(const AudioSource& source) const;
  void Release(AudioSource& source);

 private:
  struct Voice {
    unsigned source = 0;  // the AL source
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    uint64_t started = 0;  // order of starting, for stealing the oldest one-shot
  };
  struct Channel {
    Ref<AudioSource> owner;
    Voice main;
    std::vector<Voice> oneShots;
  };

  bool AttachContext(void* device, const int* attributes);  // an ALCdevice, ALCint attributes
  bool OpenDevice();
  bool OpenLoopback();
  unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
  unsigned TakeSource();
  void ReturnSource(Voice& voice);
  void ReturnVoices(Channel& channel);
  Channel* Find(const AudioSource& source);
  Channel& Obtain(AudioSource& source);
  void Apply(const AudioSource& source, const Voice& voice) const;
  void Start(Voice& voice, const std::shared_ptr<AudioClip>& clip, bool loop);
  bool Playing(const Voice& voice) const;

  EBackend backend_ = EBackend::Silent;
  int frequency_ = 44100;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  void (*render_)(void*, void*, int) = nullptr;
  bool floatOutput_ = false;
  double pendingFrames_ = 0;
  bool capturing_ = false;
  std::vector<float> capture_;
  std::vector<float> scratch_;

  std::unordered_map<uint64_t, Channel> channels_;  // by the source's instance id
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    unsigned buffer = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::vector<unsigned> freeSources_;
  int liveSources_ = 0;
  uint64_t nextStart_ = 1;
  bool warnedVoices_ = false;
};

}  // namespace engine
