// Audio clips: decoded sound data, 16-bit PCM, shared by every source that plays them.
//
// Clips from the data folder load once and stay cached by their data path ("sounds/hit.wav").
// A file that is missing or cannot be decoded is logged once and gives a silent clip, so a
// missing sound is never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // A WAV file of the data folder, through the cache.
  static std::shared_ptr<AudioClip> Load(std::string_view dataPath);
  // A WAV file anywhere on disk, outside the cache.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& filePath, std::string name);
  // A clip made in code (interleaved samples). It joins the cache under its name, so copies of
  // objects that name it find it again.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels,
                                           int frequency);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel).
  int samples() const { return channels_ ? static_cast<int>(data_.size()) / channels_ : 0; }
  float length() const { return frequency_ ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f; }
  bool silent() const { return data_.empty(); }
  const std::vector<int16_t>& data() const { return data_; }

  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);

 private:
  std::string name_;
  std::vector<int16_t> data_;
  int channels_ = 1;
  int frequency_ = 22050;
};

}  // namespace engine
