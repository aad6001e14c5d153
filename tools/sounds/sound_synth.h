// The game's sound effects, synthesised: each one a short mono clip at 22050 Hz, made the same
// way every time (fixed seeds), so the generated files only change when this code does.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 22050;

// absorb, hit, door, crush, finish, click, coin, whoosh.
const std::vector<std::string_view>& SoundNames();

// 16-bit samples of the named sound; empty for a name that is not one of ours.
std::vector<int16_t> Synthesize(std::string_view name);

// A mono 16-bit PCM WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace soundgen
