/*
 * Builds a complete WAV file in memory: a 44-byte header followed by the samples. Numbers are
 * split by shifts and written low byte first, so the result does not depend on the machine's byte
 * order.
 */
#include "toolkit/audio/wav_encoding.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace UniAudio {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate) {
  // The sample count covers all channels: 4 samples in stereo make 8 data bytes in frames of 4
  // bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const auto frameBytes = static_cast<uint16_t>(2 * channels);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The size leaves out the first 8 bytes of the file, so 44 becomes 36.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVEfmt ");
  PutU32(out, 16);  // format chunk size
  PutU16(out, 1);   // PCM
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * frameBytes);  // bytes per second
  PutU16(out, frameBytes);
  PutU16(out, 16);  // bits per sample
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping comes first because 1.5 would scale past the 16-bit range. 1 becomes 32767, -1
    // becomes -32767 and 0.5 rounds to 16384.
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

}  // namespace UniAudio
