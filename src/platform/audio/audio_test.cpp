/*
 * Runs an audio system headless, steps a world frame by frame and checks what comes out. Each
 * fixture test gets its own World and AudioSystem. Tests start sources on generated tones or
 * loaded clips, then judge them by isPlaying() and by the loudest captured sample. Time passes
 * only through world.Step, at 1/60 s a frame, so frame counts are chosen against clip lengths.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

// A quarter-second 440 Hz tone at a quarter of full scale, so overlaps never reach the limiter.
std::shared_ptr<AudioClip> Tone(float seconds = 0.25f, const char* name = "test/tone") {
  const int rate = 22050;
  // The fraction is cut off: 0.25 s at 22050 Hz is 5512.5, giving 5512 samples.
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(8192 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
  }
  return AudioClip::Create(name, std::move(samples), 1, rate);
}

// Takes absolute values, so negative swings count too. An empty vector gives 0, just as silence
// does.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() { world.AddSystem(&audio); }
  // Members die in reverse order, audio before world, so the system is taken out of the world
  // here, while both still exist.
  ~AudioTest() override { world.RemoveSystem(&audio); }

  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip = Tone()) {
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    // AddComponent on an active object wakes the component at once, before it has a clip, so the
    // returned source is not yet playing.
    source->clip = std::move(clip);
    return source;
  }
  // The loudest sample heard over the next `frames` frames.
  float PeakOver(int frames) {
    // Measuring moves the world on, so these frames use up playing time: six of them are 0.1 s of
    // a 0.25 s tone.
    audio.StartCapture();
    world.Step(frames);
    return Peak(audio.TakeCapture());
  }

  World world;
  AudioSystem audio;
};

TEST_F(AudioTest, HeadlessRendersIntoMemory) {
  EXPECT_EQ(audio.backend(), AudioSystem::EBackend::Loopback);
  audio.StartCapture();
  world.Step(6);
  const auto silence = audio.TakeCapture();
  EXPECT_EQ(silence.size(), 6u * 735u * 2u);  // 1/60 s of stereo at 44100 Hz per frame
  EXPECT_EQ(Peak(silence), 0.0f);
}

TEST_F(AudioTest, SourceStateFollowsPlayPauseStopAndTheClipsEnd) {
  AudioSource* source = MakeSource();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  world.Step(3);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(PeakOver(3), 0.0f);  // paused is silent
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Play after Stop starts from the beginning. Had the 3 frames before the pause counted, 14 more
  // would make 0.283 s and the clip would be over.
  source->Play();
  world.Step(14);  // 0.233 s of a 0.25 s clip
  EXPECT_TRUE(source->isPlaying());
  world.Step(2);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  world.Step(60);
  EXPECT_TRUE(source->isPlaying());
  source->loop = false;  // reaches the sound at the end of the frame: the loop runs out
  // The change costs one frame and the current pass lasts at most about 15 more, so 20 are enough.
  world.Step(20);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeAndDisabling) {
  // The batch puts off waking until EndBatch, so the clip is already set when the source wakes and
  // playOnAwake has something to play.
  world.BeginBatch();
  auto* go = GameObject::Create("jingle");
  auto* source = go->AddComponent<AudioSource>();
  source->clip = Tone();
  world.EndBatch();
  EXPECT_TRUE(source->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(source->isPlaying());

  auto* quiet = MakeSource();
  quiet->playOnAwake = false;
  quiet->gameObject()->SetActive(false);
  {
    LogCapture log;
    quiet->Play();
    quiet->PlayOneShot(Tone());
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_TRUE(log.Contains("AudioSource : Play : cannot play a disabled audio source (speaker)"));
  }
  quiet->gameObject()->SetActive(true);
  // The refused Play is not remembered, and with playOnAwake off, activation starts nothing.
  EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioTest, OneShotsAreHeardAtTheirVolumeAndOverlap) {
  AudioSource* reference = MakeSource();
  reference->PlayOneShot(Tone());
  const float single = PeakOver(6);
  ASSERT_GT(single, 0.1f);  // audible: a quarter of full scale, panned to the middle
  // With the 6 measured frames this makes 0.433 s, past the tone's 0.25 s, so nothing of it leaks
  // into the first case. The loop below drains its shots the same way.
  world.Step(20);

  // ratio is the expected peak relative to one plain shot. Volume and scale multiply, so 0.5 and
  // 0.5 give 0.25. Two shots started together are in phase, so their peaks add up to 2.
  struct Case {
    const char* what;
    float volume, scale;
    bool mute;
    int shots;
    float ratio;
  };
  const Case cases[] = {
      {"half scale", 1, 0.5f, false, 1, 0.5f},  {"quarter volume", 0.25f, 1, false, 1, 0.25f},
      {"both", 0.5f, 0.5f, false, 1, 0.25f},    {"two at once add up", 1, 1, false, 2, 2.0f},
      {"muted", 1, 1, true, 2, 0.0f},           {"volume above 1 is 1", 3, 1, false, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource* source = MakeSource();
    source->volume = c.volume;
    source->mute = c.mute;
    for (int i = 0; i < c.shots; ++i) source->PlayOneShot(Tone(), c.scale);
    // Holds for the muted case too: mute silences the shots but does not end them.
    EXPECT_EQ(source->isPlaying(), true);
    EXPECT_NEAR(PeakOver(6), single * c.ratio, 0.02f);
    world.Step(20);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndStopWithIt) {
  AudioSource* source = MakeSource(Tone(1.0f, "test/long"));
  source->Play();
  source->PlayOneShot(Tone());
  const float both = PeakOver(3);
  world.Step(20);  // the one-shot is over, the clip goes on
  EXPECT_TRUE(source->isPlaying());
  // Clip and one-shot are the same wave started together, so each made up half of the first peak.
  EXPECT_NEAR(PeakOver(3), both / 2, 0.02f);

  source->PlayOneShot(Tone());
  // Stop ends the one-shots as well as the clip.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(PeakOver(3), 0.0f);
}

TEST_F(AudioTest, PitchChangesTheSpeed) {
  AudioSource* fast = MakeSource();
  AudioSource* normal = MakeSource();
  // At pitch 2, nine frames consume 0.3 s of the 0.25 s clip; at pitch 1 only 0.15 s.
  fast->pitch = 2;
  fast->Play();
  normal->Play();
  world.Step(9);  // 0.15 s: past the end of the clip at double speed
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(normal->isPlaying());
}

TEST_F(AudioTest, DestroyedSourcesFallSilent) {
  AudioSource* source = MakeSource(Tone(1.0f, "test/long"));
  source->Play();
  source->PlayOneShot(Tone());
  world.Step();
  Object::Destroy(source->gameObject());
  // This frame is not captured, so silence is required only from the second frame after Destroy.
  world.Step();
  EXPECT_EQ(PeakOver(3), 0.0f);
}

TEST_F(AudioTest, MissingClipsAreSilentAndLoggedOnce) {
  LogCapture log;
  auto a = AudioClip::Load("sounds/not_there.wav");
  auto b = AudioClip::Load("sounds/not_there.wav");
  // Compares pointers: the second load must return the same clip object, not another silent one.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a->silent());
  EXPECT_EQ(log.Count("AudioClip : Load : missing sounds/not_there.wav, playing silence"), 1);
  AudioSource* source = MakeSource(a);
  source->Play();
  source->PlayOneShot(a);
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->isPlaying());
  // A refused path still yields a silent clip rather than null, so callers can use the result
  // unchecked.
  auto outside = AudioClip::Load("../secrets.wav");
  EXPECT_TRUE(outside->silent());
  EXPECT_TRUE(log.ContainsPart("Resources : Load : refused path"));
}

TEST_F(AudioTest, TheGamesSoundsLoadAndPlay) {
  for (const char* name : {"absorb", "hit", "door", "crush", "finish", "click", "coin", "whoosh"}) {
    SCOPED_TRACE(name);
    auto clip = AudioClip::Load(std::string("sounds/") + name + ".wav");
    EXPECT_FALSE(clip->silent());
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    AudioSource* source = MakeSource(clip);
    source->PlayOneShot(clip);
    // The 61 frames, just over a second, must cover the whole sound, since the source has to be
    // finished right after them.
    EXPECT_GT(PeakOver(61), 0.3f);  // each is normalised to 0.8 of full scale, then panned
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioTest, CopiesKeepTheClipAndSettings) {
  RegisterAudioComponents();
  AudioSource* source = MakeSource(AudioClip::Load("sounds/coin.wav"));
  source->loop = true;
  source->volume = 0.5f;
  source->pitch = 1.5f;
  source->playOnAwake = false;
  GameObject* copy = Instantiate(source->gameObject());
  ASSERT_TRUE(copy);
  auto* copied = copy->GetComponent<AudioSource>();
  ASSERT_TRUE(copied);
  // The copy shares the clip object; it does not get a duplicate of the samples.
  EXPECT_EQ(copied->clip, source->clip);
  EXPECT_TRUE(copied->loop);
  EXPECT_EQ(copied->volume, 0.5f);
  EXPECT_EQ(copied->pitch, 1.5f);
  EXPECT_FALSE(copied->playOnAwake);
}

TEST(AudioSystemTest, NewestSystemIsCurrentAndSourcesWithoutOneStaySilent) {
  World world;
  auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  source->clip = Tone();
  {
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
  }
  // Construction alone makes a system current; neither one is added to the world. When second is
  // destroyed, first takes over again.
  AudioSystem first;
  {
    AudioSystem second;
    EXPECT_EQ(AudioSystem::Current(), &second);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
  }
  EXPECT_EQ(AudioSystem::Current(), &first);
  source->Play();  // the first system's context is current again
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace engine
