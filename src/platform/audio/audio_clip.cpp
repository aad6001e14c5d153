/*
 * Turns WAV files or raw samples into shared 16-bit clips. Load answers from a name-keyed cache
 * and decodes only on a miss, LoadFile decodes without touching the cache, and Create puts a
 * ready-made clip into it. Decode failures end in an empty clip, so these functions do not return
 * null.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <cstring>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

// More decoded PCM than this is not a sound effect; refusing it keeps a bad file from taking
// the memory of the game.
constexpr size_t kMaxDecodedBytes = 32u << 20;

// The cache owns its clips and nothing here erases entries, so a cached clip lives until Create
// replaces it or the program ends.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

std::shared_ptr<AudioClip> Silent(std::string name) {
  return std::make_shared<AudioClip>(std::move(name), std::vector<int16_t>{}, 1, 22050);
}

// Decodes a WAV into 16-bit samples at its own rate, in mono or stereo.
std::shared_ptr<AudioClip> Decode(const std::string& filePath, std::string name) {
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(filePath.c_str(), &format, &buffer, &length)) {
    Debug::LogWarning("AudioClip : Load : " + name + " : " + SDL_GetError());
    return Silent(std::move(name));
  }
  const Uint8 channels = format.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, channels, format.freq) < 0 ||
      static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult) > kMaxDecodedBytes) {
    Debug::LogWarning("AudioClip : Load : " + name + " : unsupported or too long");
    SDL_FreeWAV(buffer);
    return Silent(std::move(name));
  }
  // SDL converts in place and may need more room than the input, so the buffer is len_mult times
  // its length.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    Debug::LogWarning("AudioClip : Load : " + name + " : " + SDL_GetError());
    return Silent(std::move(name));
  }
  // SDL fills len_cvt only when it converts; otherwise the loaded length is the size. An odd last
  // byte is dropped: 7 bytes give 3 samples.
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  std::vector<int16_t> samples(bytes / sizeof(int16_t));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, format.freq);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(samples)), channels_(channels == 2 ? 2 : 1),
      frequency_(frequency > 0 ? frequency : 22050) {
  // Keeps whole frames only: 5 stereo samples become 4, so left and right stay paired.
  data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view dataPath) {
  const std::string key(dataPath);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (auto file = Resources::Resolve(dataPath); !file) {
    clip = Silent(key);  // Resources said why
  } else if (!Resources::Exists(dataPath)) {
    Debug::LogWarning("AudioClip : Load : missing " + key + ", playing silence");
    clip = Silent(key);
  } else {
    clip = Decode(*file, key);
  }
  // Silent results are cached too, so a file that turns up later is not picked up by another Load.
  cache[key] = clip;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& filePath, std::string name) {
  return Decode(filePath, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency) {
  auto clip = std::make_shared<AudioClip>(name, std::move(samples), channels, frequency);
  // Replaces an earlier clip of that name in the cache; those who hold the old one keep it.
  Cache()[name] = clip;
  return clip;
}

}  // namespace engine
