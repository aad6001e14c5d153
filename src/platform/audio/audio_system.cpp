/*
 * Plays sounds through OpenAL, giving each AudioSource a channel with one main voice and a list of
 * one-shots. Play and PlayOneShot take an AL source, attach the clip's shared buffer and start it;
 * Stop and Release hand voices back. EndFrame reapplies the sources' settings, reclaims finished
 * one-shots and unused buffers, and on loopback renders the elapsed time. AL calls act on
 * whichever context is current, so opening and destroying a system switch it. Without a context,
 * Play and PlayOneShot return before making a channel.
 */
#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/core/live_instances.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Enough for every sound of a busy moment; past it the oldest one-shot gives way.
constexpr int kMaxVoices = 64;
// A frame longer than this (a debugger pause) does not render minutes of sound at once.
constexpr double kMaxFrameSeconds = 10.0;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

AudioSystem::AudioSystem(AudioOptions options) : frequency_(options.frequency) {
  if (frequency_ < 8000 || frequency_ > 192000) frequency_ = 44100;
  if (options.useDevice && OpenDevice()) {
    backend_ = EBackend::Device;
  } else {
    if (options.useDevice) Debug::LogWarning("AudioSystem : Open : no output device, rendering sound into memory");
    if (OpenLoopback()) {
      backend_ = EBackend::Loopback;
    } else {
      Debug::LogWarning("AudioSystem : Open : no OpenAL device at all, the game is silent");
    }
  }
  // A silent system joins as well, so Current() can return one that has no context.
  LiveInstances<AudioSystem>::Join(this);
}

AudioSystem::~AudioSystem() {
  // Leaving first lets Current() at the end of this destructor find the previous system instead of
  // this one.
  LiveInstances<AudioSystem>::Leave(this);
  if (context_) {
    // A newer system may have made its own context current, and the deletes below must reach this
    // one's objects.
    alcMakeContextCurrent(Ctx(context_));
    for (auto& [id, channel] : channels_) {
      if (channel.main.source) alDeleteSources(1, &channel.main.source);
      for (Voice& v : channel.oneShots) alDeleteSources(1, &v.source);
    }
    if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    // Buffers go after the sources, since AL refuses to delete a buffer that is still attached to
    // a source.
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    // The order is fixed: release the context, destroy it, then close the device, which cannot
    // close while it has contexts.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
  }
  if (device_) alcCloseDevice(Dev(device_));
  // The system that was current before this one takes the AL context back.
  if (AudioSystem* previous = Current(); previous && previous->context_) alcMakeContextCurrent(Ctx(previous->context_));
}

AudioSystem* AudioSystem::Current() { return LiveInstances<AudioSystem>::Current(); }

// Makes a context on `device` current and keeps both; closes the device on failure.
bool AudioSystem::AttachContext(void* handle, const int* attributes) {
  auto* device = static_cast<ALCdevice*>(handle);
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  return true;
}

bool AudioSystem::OpenDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device || !AttachContext(device, nullptr)) return false;
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  // No rate was requested from the device, so the rate it reports replaces the option.
  if (rate > 0) frequency_ = rate;
  return true;
}

bool AudioSystem::OpenLoopback() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  // Loopback functions are an extension and must be looked up by name at run time.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) return false;
  ALCdevice* device = open(nullptr);
  if (!device) return false;
  floatOutput_ = supported(device, frequency_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
  // Key and value pairs, ended by a zero. A loopback context needs its output format stated here,
  // and it must match what RenderFrames reads.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,     floatOutput_ ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                               ALC_FREQUENCY,            frequency_,
                               0};
  if (!AttachContext(device, attributes)) return false;
  // Stored with plain pointer types and cast back to the real signature before RenderFrames calls
  // it.
  render_ = reinterpret_cast<void (*)(void*, void*, int)>(render);
  return true;
}

void AudioSystem::RenderFrames(int frames) {
  if (backend_ != EBackend::Loopback || frames <= 0) return;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_);
  // Stereo, so 441 frames fill 882 values.
  const size_t count = static_cast<size_t>(frames) * 2;
  if (floatOutput_) {
    scratch_.resize(count);
    render(Dev(device_), scratch_.data(), frames);
  } else {
    std::vector<int16_t> shorts(count);
    render(Dev(device_), shorts.data(), frames);
    scratch_.resize(count);
    // Maps -32768 to -1 and 32767 to just under 1, so captures have the same range in either
    // format.
    for (size_t i = 0; i < count; ++i) scratch_[i] = static_cast<float>(shorts[i]) / 32768.0f;
  }
  if (capturing_) capture_.insert(capture_.end(), scratch_.begin(), scratch_.end());
}

void AudioSystem::StartCapture() {
  capturing_ = true;
  capture_.clear();
}

std::vector<float> AudioSystem::TakeCapture() {
  capturing_ = false;
  return std::exchange(capture_, {});
}

void AudioSystem::EndFrame() {
  if (!context_) return;
  alListenerf(AL_GAIN, Clamp(AudioListener::volume, 0, 1));
  for (auto it = channels_.begin(); it != channels_.end();) {
    Channel& channel = it->second;
    AudioSource* owner = channel.owner.get();
    if (!owner) {  // destroyed without saying goodbye
      ReturnVoices(channel);
      it = channels_.erase(it);
      continue;
    }
    // A main voice keeps its AL source after its clip ends, ready for the next Play; only
    // one-shots are reclaimed below.
    if (channel.main.source) {
      Apply(*owner, channel.main);
      alSourcei(channel.main.source, AL_LOOPING, owner->loop ? AL_TRUE : AL_FALSE);
    }
    std::erase_if(channel.oneShots, [&](Voice& v) {
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      // Paused one-shots are not AL_STOPPED, so they survive until resumed or stopped.
      if (state == AL_STOPPED) {
        ReturnSource(v);
        return true;
      }
      Apply(*owner, v);
      return false;
    });
    ++it;
  }
  // Clips no one holds any more give their buffers back.
  std::erase_if(buffers_, [](auto& entry) {
    if (!entry.second.clip.expired()) return false;
    alDeleteBuffers(1, &entry.second.buffer);
    return true;
  });
  if (backend_ == EBackend::Loopback) {
    World* world = World::Current();
    const double seconds = world ? std::min<double>(world->clock().unscaledDeltaTime, kMaxFrameSeconds) : 0.0;
    // The fraction of a frame is carried over, or sound would fall behind game time. At 44100 Hz a
    // step of 0.0125 s is 551.25 frames: 551 are rendered and 0.25 waits for the next step.
    pendingFrames_ += seconds * frequency_;
    const int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    RenderFrames(frames);
  }
}

// Uploads a clip on first use and shares that buffer between all voices playing it. The key is an
// address, which can be reused after a clip is freed, so a hit counts only if the weak pointer
// still leads to this same clip.
unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    if (it->second.clip.lock() == clip) return it->second.buffer;
    alDeleteBuffers(1, &it->second.buffer);  // a new clip where a freed one lived
    buffers_.erase(it);
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto& data = clip->data();
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
               static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->frequency());
  buffers_[clip.get()] = Buffer{clip, buffer};
  return buffer;
}

// Tries a returned source first, then stealing once kMaxVoices sources exist, then a new one.
// Returns 0 when AL makes none or when main voices, which are never stolen, hold them all.
unsigned AudioSystem::TakeSource() {
  if (!freeSources_.empty()) {
    ALuint s = freeSources_.back();
    freeSources_.pop_back();
    return s;
  }
  if (liveSources_ >= kMaxVoices) {
    // Steal the oldest one-shot.
    Channel* oldestChannel = nullptr;
    size_t oldestIndex = 0;
    for (auto& [id, channel] : channels_) {
      for (size_t i = 0; i < channel.oneShots.size(); ++i) {
        if (!oldestChannel || channel.oneShots[i].started < oldestChannel->oneShots[oldestIndex].started) {
          oldestChannel = &channel;
          oldestIndex = i;
        }
      }
    }
    if (!oldestChannel) return 0;
    if (!warnedVoices_) {
      warnedVoices_ = true;
      Debug::LogWarning("AudioSystem : PlayOneShot : too many sounds at once, the oldest one-shot is cut");
    }
    Voice& victim = oldestChannel->oneShots[oldestIndex];
    // The id is copied before the erase below destroys the victim. The source only changes hands,
    // so liveSources_ stays as it is.
    ALuint s = victim.source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    oldestChannel->oneShots.erase(oldestChannel->oneShots.begin() + static_cast<long>(oldestIndex));
    return s;
  }
  ALuint s = 0;
  // Clears any older error, so the check below reports on alGenSources alone.
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  ++liveSources_;
  // 2D: at the listener, whatever the listener's place.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  return s;
}

// Stops the source and detaches its buffer before letting go of the clip, so EndFrame can later
// delete that buffer. Zeroing the id makes a second call do nothing.
void AudioSystem::ReturnSource(Voice& voice) {
  if (!voice.source) return;
  alSourceStop(voice.source);
  alSourcei(voice.source, AL_BUFFER, 0);
  freeSources_.push_back(voice.source);
  voice.source = 0;
  voice.clip.reset();
}

void AudioSystem::ReturnVoices(Channel& channel) {
  ReturnSource(channel.main);
  for (Voice& v : channel.oneShots) ReturnSource(v);
  channel.oneShots.clear();
}

AudioSystem::Channel* AudioSystem::Find(const AudioSource& source) {
  auto it = channels_.find(source.GetInstanceID());
  return it == channels_.end() ? nullptr : &it->second;
}

AudioSystem::Channel& AudioSystem::Obtain(AudioSource& source) {
  Channel& channel = channels_[source.GetInstanceID()];
  channel.owner = &source;
  return channel;
}

void AudioSystem::Apply(const AudioSource& source, const Voice& voice) const {
  // Both factors are clamped before multiplying: volume 0.5 with scale 0.5 gives 0.25, and a scale
  // of 3 counts as 1. Muting only zeroes the gain, so the sound keeps advancing.
  const float gain = source.mute ? 0.0f : Clamp(source.volume, 0, 1) * Clamp(voice.volumeScale, 0, 1);
  alSourcef(voice.source, AL_GAIN, gain);
  alSourcef(voice.source, AL_PITCH, Clamp(source.pitch, 0.01f, 8.0f));
}

void AudioSystem::Start(Voice& voice, const std::shared_ptr<AudioClip>& clip, bool loop) {
  voice.clip = clip;
  // Numbers only grow, so the smallest one marks the oldest one-shot for TakeSource.
  voice.started = nextStart_++;
  // AL rejects a buffer change on a playing or paused source, so it is stopped first; this also
  // makes Play restart from the beginning.
  alSourceStop(voice.source);
  alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(voice.source);
}

bool AudioSystem::Playing(const Voice& voice) const {
  if (!voice.source) return false;
  ALint state = 0;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioSystem::Play(AudioSource& source) {
  if (!context_ || !source.clip || source.clip->silent()) return;
  Channel& channel = Obtain(source);
  if (!channel.main.source) channel.main.source = TakeSource();
  if (!channel.main.source) return;
  channel.main.volumeScale = 1;
  // Gain and pitch are set before starting, so the first samples are not heard with the settings
  // of the source's previous user.
  Apply(source, channel.main);
  Start(channel.main, source.clip, source.loop);
}

void AudioSystem::PlayOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!context_ || !clip || clip->silent()) return;
  Voice voice;
  voice.source = TakeSource();
  if (!voice.source) return;
  voice.volumeScale = volumeScale;
  Channel& channel = Obtain(source);  // after TakeSource, which may steal from this channel's list
  Apply(source, voice);
  Start(voice, clip, false);
  channel.oneShots.push_back(std::move(voice));
}

void AudioSystem::Stop(AudioSource& source) {
  Channel* channel = Find(source);
  if (!channel) return;
  // The main voice keeps its AL source for the next Play, while one-shots give theirs back for
  // other channels to use.
  if (channel->main.source) alSourceStop(channel->main.source);
  for (Voice& v : channel->oneShots) ReturnSource(v);
  channel->oneShots.clear();
}

void AudioSystem::Pause(AudioSource& source, bool paused) {
  Channel* channel = Find(source);
  if (!channel) return;
  auto toggle = [&](const Voice& v) {
    if (!v.source) return;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // The state check matters: alSourcePlay would restart a source that is already playing or has
    // stopped, so only paused ones are resumed.
    if (paused && state == AL_PLAYING) alSourcePause(v.source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
  };
  toggle(channel->main);
  for (const Voice& v : channel->oneShots) toggle(v);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  auto it = channels_.find(source.GetInstanceID());
  if (it == channels_.end()) return false;
  const Channel& channel = it->second;
  // A paused voice does not count as playing.
  return Playing(channel.main) ||
         std::any_of(channel.oneShots.begin(), channel.oneShots.end(), [&](const Voice& v) { return Playing(v); });
}

// Unlike Stop, this also gives up the main voice and removes the channel, so a later Play begins
// with a new one.
void AudioSystem::Release(AudioSource& source) {
  auto it = channels_.find(source.GetInstanceID());
  if (it == channels_.end()) return;
  ReturnVoices(it->second);
  channels_.erase(it);
}

}  // namespace engine
