// WAV files from 16-bit samples: the sound generator's clips and what a headless run heard.
#pragma once

#include <cstdint>
#include <vector>

namespace UniAudio {

// A 16-bit PCM WAV file of interleaved samples.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate);

// Floats in [-1, 1] (clamped) to 16-bit samples.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

}  // namespace UniAudio
