/*
 * Checks the synthesiser by its output: level, length and edges of each listed sound,
 * repeatability, a round trip through a WAV file, and agreement with the files on disk. The tests
 * share no state and mostly walk SoundNames(), so a newly listed sound is covered without edits
 * here. The last one also needs SNOWROLL_DATA_DIR set.
 */
#include "sounds/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/audio/audio_clip.h"
#include "toolkit/audio/wav_encoding.h"

namespace soundgen {
namespace {

double Seconds(const std::vector<int16_t>& s) { return static_cast<double>(s.size()) / kSampleRate; }

TEST(SoundSynthTest, EverySoundIsShortCleanAndAtTheCommonLoudness) {
  for (std::string_view name : SoundNames()) {
    SCOPED_TRACE(std::string(name));
    const auto s = Synthesize(name);
    // Stops here on empty output, since the mean divides by the size and front() and back() need
    // an element.
    ASSERT_FALSE(s.empty());
    EXPECT_GE(Seconds(s), 0.03);
    if (!IsLoop(name)) {
      EXPECT_LE(Seconds(s), 1.0);
    }
    int peak = 0;
    double mean = 0;
    for (int16_t v : s) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      mean += v;
    }
    mean /= static_cast<double>(s.size());
    // 0.8 * 32767 is 26213.6, so peaks from 26212 to 26215 pass.
    EXPECT_NEAR(peak, 0.8 * 32767, 2);  // normalised, never clipping
    EXPECT_LT(std::fabs(mean), 0.01 * 32767);
    // Fades at both ends: no click when the clip starts or stops.
    EXPECT_EQ(s.front(), 0);
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 400);
  }
}

TEST(SoundSynthTest, SoundsAreDistinctAndTheSameEveryTime) {
  std::set<std::vector<int16_t>> seen;
  for (std::string_view name : SoundNames()) {
    EXPECT_EQ(Synthesize(name), Synthesize(name)) << name;
    // insert() reports false when an identical sample vector is already in the set.
    EXPECT_TRUE(seen.insert(Synthesize(name)).second) << name;
  }
  EXPECT_EQ(seen.size(), SoundNames().size());
  EXPECT_TRUE(Synthesize("trumpet").empty());
}

TEST(SoundSynthTest, WavDecodesToTheSameSamples) {
  const auto samples = Synthesize("coin");
  const auto wav = UniAudio::EncodeWav(samples, 1, kSampleRate);
  const auto path = std::filesystem::temp_directory_path() / "snowroll_soundgen_coin.wav";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                              static_cast<std::streamsize>(wav.size()));
  auto clip = engine::AudioClip::LoadFile(path.string(), "coin");
  std::filesystem::remove(path);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), kSampleRate);
  EXPECT_EQ(clip->data(), samples);
}

// The committed files are what the generator makes today: run snowroll_sounds after changing it.
TEST(SoundSynthTest, DataSoundsAreCurrent) {
  const char* data = std::getenv("SNOWROLL_DATA_DIR");
  ASSERT_TRUE(data) << "SNOWROLL_DATA_DIR is not set";
  for (std::string_view name : SoundNames()) {
    const auto path = std::filesystem::path(data) / "sounds" / (std::string(name) + ".wav");
    std::ifstream file(path, std::ios::binary);
    // A missing file ends the test, while stale ones are reported and the loop goes on.
    ASSERT_TRUE(file) << path << " is missing: run snowroll_sounds";
    // The extra parentheses keep this from parsing as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, UniAudio::EncodeWav(Synthesize(name), 1, kSampleRate)) << path << " is stale: run snowroll_sounds";
  }
}

}  // namespace
}  // namespace soundgen
