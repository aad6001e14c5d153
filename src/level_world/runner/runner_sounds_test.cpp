#include "level_world/runner/runner_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game_flow/game_screen_button.h"
#include "level_world/runner/runner_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "toolkit/audio/audio_manager.h"

namespace Dashline2 {
namespace {

using testing::RunnerTest;
using testing::TestRunner;

// A runner scene with an audio manager that knows every sound the runner calls by name, all on
// one test tone; Heard() lists the names of the sounds played, in order.
class RunnerSoundsTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();  // clears class-wide state: the capture subscribes after it
    events.emplace();
    std::vector<int16_t> tone(2205);
    for (size_t i = 0; i < tone.size(); ++i) {
      tone[i] = static_cast<int16_t>(4000 * std::sin(0.1 * static_cast<double>(i)));
    }
    auto clip = engine::AudioClip::Create("test/sound", tone, 1, 22050);
    std::vector<UniAudio::SoundAsset*> assets;
    for (const char* name : {"jump", "hit", "crush", "gate_good", "gate_bad", "click"}) {
      assets.push_back(engine::GameObject::Create(name)->AddComponent<UniAudio::SoundSequenceAsset>(
          [&](auto& a) { a.soundSequence.sounds[0].sound.audioClip = clip; }));
    }
    auto* audio = engine::GameObject::Create("audio")->AddComponent<UniAudio::AudioManager>(
        [&](UniAudio::AudioManager& m) { m.soundAssetsCallableByName.assign(assets.begin(), assets.end()); });
    auto* source = engine::GameObject::Create("SfxSource");
    source->AddComponent<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
    audio->defaultSoundAudioSources = {source->AddComponent<UniAudio::AudioSourceController>()};
  }

  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const auto& r : events->records) {
      if (r.event == "soundPlayed") out.push_back(std::get<std::string>(r.Find("sound")->value()));
    }
    return out;
  }

  // A runner whose "Sounds" child holds the three listeners of its own events.
  TestRunner MakeHeardRunner(engine::Vector3 feet) {
    return MakeRunner(feet, 10, [](TestRunner& r) {
      r.root->AddComponent<Runner_SetValueToZeroOnDeath>([&](auto& z) { z.runner = r.runner; });
      auto* sounds = engine::GameObject::Create("Sounds");
      sounds->transform()->SetParent(r.root->transform(), false);
      sounds->AddComponent<Runner_JumpSound>();
      sounds->AddComponent<Runner_GiftThrownSound>();
      sounds->AddComponent<Runner_DeathSound>();
    });
  }

  std::optional<engine::EventCapture> events;
};

using Names = std::vector<std::string>;

TEST_F(RunnerSoundsTest, JumpsLossesAndDeathAreHeardOnceEach) {
  Ground(-10, 4);  // the runner leaves the ground, and jumps, after about half a second
  TestRunner t = MakeHeardRunner({0, 0, 0});
  Start();
  for (int i = 0; i < 100 && Heard().empty(); ++i) Step();
  EXPECT_EQ(Heard(), Names{"jump"});

  t.value->SetValue(6);  // four gifts thrown together: one sound
  t.value->SetValue(9);  // a gain is silent
  EXPECT_EQ(Heard(), (Names{"jump", "hit"}));

  t.runner->Kill("obstacle");  // the whole stack flies off as it dies
  EXPECT_EQ(Heard(), (Names{"jump", "hit", "hit", "crush"}));
  t.runner->Kill("obstacle");
  EXPECT_EQ(Heard().size(), 4u) << "a runner dies once";
}

TEST_F(RunnerSoundsTest, AGateSoundsGoodOrBadByItsKindAndNotForTheDead) {
  TestRunner t = MakeRunner({0, 0, 0});
  const auto gate = [&](OperationType type, bool inverse) {
    auto* go = engine::GameObject::Create("Gate");
    Door* door = go->AddComponent<Door>();
    door->value = go->AddComponent<Door_Value>([&](Door_Value& v) { v.doorValue = DoorValue{5, type, inverse}; });
    door->state = go->AddComponent<Door_State>();
    door->cross = go->AddComponent<Door_Cross>([&](Door_Cross& c) { c.door = door; });
    go->AddComponent<Runner_Door_CrossSound>();
    return door;
  };
  const struct {
    OperationType type;
    bool inverse;
    const char* heard;
  } cases[] = {{OperationType::Addition, false, "gate_good"},
               {OperationType::Multiplication, false, "gate_good"},
               {OperationType::Addition, true, "gate_bad"},
               {OperationType::Multiplication, true, "gate_bad"}};
  Names expected;
  for (const auto& c : cases) {
    gate(c.type, c.inverse)->cross->Cross();
    expected.push_back(c.heard);
    EXPECT_EQ(Heard(), expected);
  }
  Door* again = gate(OperationType::Addition, false);
  again->cross->Cross();
  again->cross->Cross();  // already crossed: no second sound
  expected.push_back("gate_good");
  EXPECT_EQ(Heard(), expected);

  t.runner->Kill("obstacle");
  gate(OperationType::Addition, false)->cross->Cross();
  EXPECT_EQ(Heard(), expected) << "a dead runner's gates are silent";
}

TEST_F(RunnerSoundsTest, ScreenTapsClickOnlyWhenTheyStartOrRestart) {
  auto* surface = engine::GameObject::Create("Surface")->AddComponent<GameFramework::GameScreenButton>(
      [](GameFramework::GameScreenButton& b) { b.handleRestart = true; });
  engine::GameObject::Create("Tap")->AddComponent<Runner_ScreenTapSound>();
  TestRunner t = MakeRunner({0, 0, 0});
  Step();
  game->CallFirstLoadGame();
  Step();

  surface->TriggerDown();  // on the title: starts the game
  surface->TriggerUp();
  EXPECT_TRUE(game->IsGamePlay());
  EXPECT_EQ(Heard(), Names{"click"});

  surface->TriggerDown();  // during play the finger steers
  surface->TriggerUp();
  EXPECT_EQ(Heard(), Names{"click"});

  t.runner->Kill("obstacle");
  surface->TriggerDown();  // too early to restart: the press does nothing
  EXPECT_EQ(Heard(), Names{"click"});
  surface->TriggerUp();
  Step(10);
  ASSERT_TRUE(game->CanRestart());
  surface->TriggerDown();  // latches the restart its release performs
  EXPECT_EQ(Heard(), (Names{"click", "click"}));
}

}  // namespace
}  // namespace Dashline2
