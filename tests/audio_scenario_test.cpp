// Sound end to end, headless: the autopilot plays the start of level 1 while the program renders
// its sound into memory (--audio writes it out). What was heard must be what the event log says
// was played: the test rebuilds the mix from the "soundPlayed" events and the game's own clips
// (each at its logged frame, volume and pitch; a looping or set-and-play source restarts when it
// plays again) and compares it with the recording. A run with mute stored before the start hears
// nothing at all, and keeps mute stored; the options panel's sound switch is what stores it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "game_flow/screens_test_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/local_services.h"
#include "platform/storage/key_value_store.h"
#include "scenario.h"
#include "toolkit/audio/audio_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;  // headless runs step 1/60 s

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_audio_" + name);
  fs::remove_all(dir);
  return dir;
}

// The left channel of the recording, in [-1, 1].
std::vector<double> Heard(const fs::path& wav) {
  auto clip = engine::AudioClip::LoadFile(wav.string(), "heard");
  std::vector<double> left;
  if (clip->channels() != 2 || clip->frequency() != kRate) return left;
  for (size_t i = 0; i < clip->data().size(); i += 2) left.push_back(clip->data()[i] / 32768.0);
  return left;
}

struct Played {
  std::string sound, clip, source;
  int frame = 0;
  double volume = 1, pitch = 1;
  bool muted = false;
};

std::vector<Played> SoundsPlayed(const scenario::Run& run) {
  std::vector<Played> out;
  for (const auto& e : run.events) {
    if (e.value("event", "") != "soundPlayed") continue;
    out.push_back({e.value("sound", ""), e.value("clip", ""), e.value("source", ""), e.value("frame", 0),
                   e.value("volume", 1.0), e.value("pitch", 1.0), e.value("muted", false)});
  }
  return out;
}

// The mix the log describes, `shift` frames later than the frames it names. Sounds started in a
// frame are heard from the start of that frame's block of samples.
std::vector<double> Rebuild(const std::vector<Played>& played, size_t length, int shift, const std::string& leaveOut = "") {
  std::vector<double> mix(length, 0.0);
  for (size_t k = 0; k < played.size(); ++k) {
    const Played& p = played[k];
    if (p.muted || p.sound == leaveOut) continue;
    auto clip = engine::AudioClip::Load(p.clip);
    const bool restarts = p.source != "SfxSource";  // set-and-play sources play one clip at a time
    const bool loop = p.sound == "music";
    size_t end = length;
    if (restarts) {
      for (size_t j = k + 1; j < played.size(); ++j) {
        if (played[j].source == p.source) {
          end = static_cast<size_t>(std::max(0, played[j].frame - 1 + shift)) * kFrameSamples;
          break;
        }
      }
    }
    const size_t start = static_cast<size_t>(std::max(0, p.frame - 1 + shift)) * kFrameSamples;
    const auto& data = clip->data();
    const double step = p.pitch * clip->frequency() / kRate;
    for (size_t t = start; t < std::min(end, length); ++t) {
      double pos = static_cast<double>(t - start) * step;
      if (loop) pos = std::fmod(pos, static_cast<double>(data.size()));
      const size_t i = static_cast<size_t>(pos);
      if (i + 1 >= data.size()) {
        if (!loop) break;
        continue;
      }
      const double f = pos - static_cast<double>(i);
      mix[t] += p.volume * ((1 - f) * data[i] + f * data[i + 1]) / 32768.0;
    }
  }
  return mix;
}

// How much of the recording the rebuilt mix leaves unexplained (0: all of it explained), after
// the best overall gain (the stereo panning of a mono sound).
double Unexplained(const std::vector<double>& heard, const std::vector<double>& mix, double& gain) {
  double em = 0, mm = 0, hh = 0;
  for (size_t i = 0; i < heard.size(); ++i) {
    em += heard[i] * mix[i];
    mm += mix[i] * mix[i];
    hh += heard[i] * heard[i];
  }
  gain = mm > 0 ? em / mm : 0;
  double rest = 0;
  for (size_t i = 0; i < heard.size(); ++i) rest += (heard[i] - gain * mix[i]) * (heard[i] - gain * mix[i]);
  return hh > 0 ? rest / hh : 1;
}

TEST(AudioScenarioTest, WhatTheLoopbackHeardIsWhatTheEventLogNames) {
  const fs::path dir = WorkDir("heard");
  const fs::path wav = dir / "heard.wav";
  const auto run = scenario::RunGame("--headless --consent accept --autoplay --level 1 --seconds 10 --save-dir '" +
                                         (dir / "save").string() + "' --audio '" + wav.string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Played> played = SoundsPlayed(run);
  std::map<std::string, int> count;
  for (const Played& p : played) ++count[p.sound];
  EXPECT_EQ(count["music"], 1);
  EXPECT_GT(count["absorb"], 5);
  EXPECT_GT(count["gem"], 0);
  for (const auto& e : run.events) {  // every absorption and pick-up is heard, once
    const std::string name = e.value("event", "");
    if (name == "snowAbsorbed") --count["absorb"];
    if (name == "gemPickedUp") --count["gem"];
  }
  EXPECT_EQ(count["absorb"], 0);
  EXPECT_EQ(count["gem"], 0);

  const std::vector<double> heard = Heard(wav);
  ASSERT_EQ(heard.size(), static_cast<size_t>(10 * kRate));
  double best = 1, gain = 0;
  int bestShift = 0;
  for (int shift = -1; shift <= 1; ++shift) {
    double g = 0;
    const double u = Unexplained(heard, Rebuild(played, heard.size(), shift), g);
    if (u < best) {
      best = u;
      gain = g;
      bestShift = shift;
    }
  }
  EXPECT_LT(best, 0.05) << "the log does not account for what was heard (shift " << bestShift << ")";
  EXPECT_GT(gain, 0.5);
  EXPECT_LT(gain, 1.1);
  // The comparison can tell: without the absorptions, much of what was heard is unexplained.
  double g = 0;
  EXPECT_GT(Unexplained(heard, Rebuild(played, heard.size(), bestShift, "absorb"), g), best + 0.1);
}

// Every wall that breaks and every gate crossed is heard once: level 4 smashes a wall at about 16 s.
TEST(AudioScenarioTest, EachCrushAndGateIsHeardOnce) {
  const fs::path dir = WorkDir("crush");
  const auto run = scenario::RunGame(
      "--headless --consent accept --autoplay --level 4 --seconds 17 --save-dir '" + (dir / "save").string() + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::map<std::string, int> heard, happened;
  for (const Played& p : SoundsPlayed(run)) ++heard[p.sound];
  for (const auto& e : run.events) ++happened[e.value("event", "")];
  EXPECT_GT(happened["obstacleCrushed"], 0) << "level 4 no longer breaks a wall in its first 17 s";
  EXPECT_EQ(heard["crush"], happened["obstacleCrushed"]);
  EXPECT_GT(happened["gateCrossed"], 0);
  EXPECT_EQ(heard["gate_good"] + heard["gate_bad"], happened["gateCrossed"]);
}

TEST(AudioScenarioTest, AStoredMuteSilencesTheWholeRunAndStaysStored) {
  const fs::path dir = WorkDir("muted");
  const fs::path save = dir / "save";
  {
    auto store = engine::KeyValueStore::Open((save / "snowroll.db").string());
    store->SetInt("Mute", 1);
    store->Commit();
  }
  const fs::path wav = dir / "heard.wav";
  const auto run = scenario::RunGame("--headless --consent accept --autoplay --level 1 --seconds 6 --save-dir '" +
                                         save.string() + "' --audio '" + wav.string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Played> played = SoundsPlayed(run);
  ASSERT_EQ(played.size(), 1u);  // only the music starts, muted; one-shots are refused
  EXPECT_EQ(played[0].sound, "music");
  EXPECT_TRUE(played[0].muted);
  const std::vector<double> heard = Heard(wav);
  ASSERT_EQ(heard.size(), static_cast<size_t>(6 * kRate));
  double peak = 0;
  for (double s : heard) peak = std::max(peak, std::fabs(s));
  EXPECT_EQ(peak, 0.0);
  EXPECT_EQ(engine::KeyValueStore::Open((save / "snowroll.db").string())->GetInt("Mute", 0), 1);
}

TEST(AudioSceneTest, TheOptionsSoundSwitchMutesAtOnceAndTheNextLoadStartsMuted) {
  using namespace GameFramework::testing;
  ResetAndRegisterEverything();
  engine::LocalServices services(engine::LocalServicesOptions{});
  services.Install();
  engine::Host host(engine::HostOptions{});
  AsAPlayerWhoHasConsented();
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "snowball"));
  host.Step(40);
  auto music = [] {
    engine::GameObject* go = Find("Audio/Sources/MusicSource");
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
  };
  ASSERT_TRUE(music());
  EXPECT_TRUE(music()->isPlaying());
  EXPECT_FALSE(music()->mute);

  engine::EventCapture heard;
  auto clicks = [&] {
    int n = 0;
    for (const auto& r : heard.records) n += r.event == "soundPlayed" && *r.Find("sound") == engine::EventValue("click");
    return n;
  };
  Tap(host, "Options/Gear Switch/Gear");
  host.Step(30);
  EXPECT_EQ(clicks(), 1);
  Tap(host, "Options/Panel/Card/Languages/Language en");  // the language already chosen still clicks
  EXPECT_EQ(clicks(), 2);
  Tap(host, "Options/Panel/Card/Sound Row/Switch");
  ASSERT_TRUE(UniAudio::AudioManager::Instance());
  EXPECT_TRUE(UniAudio::AudioManager::Instance()->Mute());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Mute"), 1);
  EXPECT_EQ(clicks(), 2) << "the switch that silences the game is not heard";
  host.Step();
  EXPECT_TRUE(music()->mute) << "the music falls silent at once";
  Tap(host, "Options/Panel/Card/Sound Row/Switch");
  EXPECT_EQ(clicks(), 3) << "switching the sound back on is heard";
  Tap(host, "Options/Panel/Card/Sound Row/Switch");

  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "snowball"));
  host.Step(5);
  ASSERT_TRUE(music());
  EXPECT_TRUE(UniAudio::AudioManager::Instance()->Mute());
  EXPECT_TRUE(music()->mute);
  services.analytics.WaitForAnswers();
}

TEST(AudioScenarioTest, AudioOutputNeedsAHeadlessRun) {
  const fs::path dir = WorkDir("windowed");
  const auto run = scenario::RunGame("--seconds 1 --audio '" + (dir / "x.wav").string() + "'", dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--audio needs --headless"), std::string::npos) << run.output;
}

}  // namespace
