/*
 * Fires the gameplay events that the sound listeners wait for and checks, through the captured
 * event log, which sounds the AudioManager played and in what order. The fixture builds one
 * manager, ten named sound assets and two audio sources, so that a listener's default name leads
 * to a clip. Each test then assembles a ball, wall, gate, bonus block or gem from bare components,
 * adds the listener after the parts it depends on, and triggers the event by direct calls instead
 * of simulated play. The log runs for a whole test, so later expectations include the sounds of
 * earlier steps.
 */
#include "snowball/sounds/snowball_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "snowball/ball/ball_test_support.h"
#include "snowball/doors/door.h"
#include "snowball/finish/bonus_block.h"
#include "snowball/finish/level_finish.h"
#include "snowball/gems/gem.h"
#include "snowball/items/snow_ball_snow_item.h"
#include "snowball/items/snow_item.h"
#include "snowball/obstacles/obstacle.h"
#include "snowball/obstacles/snow_ball_hit_obstacle.h"
#include "platform/physics/collider.h"
#include "toolkit/audio/audio_manager.h"

namespace Avalanche2 {
namespace {

using UniAudio::AudioManager;

class SnowBallSoundsTest : public testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();  // clears class-wide state: the capture subscribes after it
    events.emplace();
    // A tenth of a second of mono sound: 2205 samples at 22050 per second. A step of 0.1 radian
    // per sample gives a sine of about 351 Hz, and the peak of 4000 stays well inside the 16-bit
    // range.
    std::vector<int16_t> tone(2205);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(4000 * std::sin(0.1 * static_cast<double>(i)));
    auto clip = engine::AudioClip::Create("test/sound", tone, 1, 22050);
    std::vector<UniAudio::SoundAsset*> assets;
    for (const char* name : {"absorb", "hit", "crush", "jump", "finish", "perfect", "gate_good", "gate_bad", "gem",
                             "bonus"}) {
      // The name is given only to the asset's object, so that object name is what ties the asset
      // to the name a listener asks for.
      assets.push_back(engine::GameObject::Create(name)->AddComponent<UniAudio::SoundSequenceAsset>([&](auto& a) {
        UniAudio::PlaySoundCommand& c = a.soundSequence.sounds[0].sound;
        c.audioClip = clip;
        // Only this sound is set and played on a source of its own, because a one-shot would not
        // carry the pitch that the bonus block test measures.
        if (std::string(name) == "bonus") {
          c.setAndPlay = true;
          c.audioSourceName = "BonusSource";
        }
      }));
    }
    // The manager exists before any source does, so its default source is filled in by the loop
    // below.
    auto* audio = engine::GameObject::Create("audio")->AddComponent<AudioManager>(
        [&](AudioManager& m) { m.soundAssetsCallableByName.assign(assets.begin(), assets.end()); });
    // Neither source may start by itself. Only SfxSource becomes the default, so BonusSource is
    // reached through the name set in the bonus command.
    for (const char* name : {"SfxSource", "BonusSource"}) {
      auto* go = engine::GameObject::Create(name);
      go->AddComponent<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
      auto* controller = go->AddComponent<UniAudio::AudioSourceController>();
      if (std::string(name) == "SfxSource") audio->defaultSoundAudioSources = {controller};
    }
  }

  // Rebuilds the list from the whole log on each call, in the order played. Nothing is removed
  // between calls, so a test that checks twice must expect the earlier names again.
  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const auto& r : events->records) {
      if (r.event == "soundPlayed") out.push_back(std::get<std::string>(r.Find("sound")->value()));
    }
    return out;
  }
  // Needs at least one sound to have been played before the call, since the last record is read
  // without a check.
  double LastPitch() const { return std::get<double>(events->Last("soundPlayed")->Find("pitch")->value()); }

  // Empty until SetUp fills it, which lets the capture start after the base class has reset its
  // state instead of when the fixture is constructed.
  std::optional<engine::EventCapture> events;
};

TEST_F(SnowBallSoundsTest, TheBallsEventsPlayTheirSounds) {
  // The callback puts the ball's parts in place before it adds the sound listeners, which need
  // those parts to subscribe to.
  testing::TestBall t = MakeBall({0, 0.5f, 0}, 10, 0.5f, [](testing::TestBall& b) {
    b.ball->absorbSnowItem = b.root->AddComponent<SnowBall_AbsorbSnowItem>();
    b.ball->hitSnowItem = b.root->AddComponent<SnowBall_HitSnowItem>();
    b.ball->hitObstacle = b.root->AddComponent<SnowBall_HitObstacle>();
    auto* finish = b.root->AddComponent<SnowBall_LevelFinish>();
    finish->state = b.root->AddComponent<SnowBall_LevelFinish_State>();
    finish->perfect = b.root->AddComponent<SnowBall_LevelFinish_Perfect>();
    b.ball->levelFinish = finish;
    auto* sounds = engine::GameObject::Create("Sounds");
    // Parenting comes before the listeners are added, because they look for the ball on their
    // parent.
    sounds->transform()->SetParent(b.root->transform(), false);
    sounds->AddComponent<SnowBall_AbsorbSnowItem_Sound>();
    sounds->AddComponent<SnowBall_HitSnowItem_Sound>();
    sounds->AddComponent<SnowBall_Jump_Sound>();
    sounds->AddComponent<SnowBall_LevelFinish_Sound>();
    sounds->AddComponent<SnowBall_LevelFinish_PerfectSound>();
  });
  auto* item = engine::GameObject::Create("item")->AddComponent<SnowItem>();
  // The first two events are raised by hand, so no collision or item value is needed. The calls
  // after them go through the body and the finish parts, which raise their own events.
  t.ball->absorbSnowItem->onAbsorbSnowItem(*item);
  t.ball->hitSnowItem->onHitSnowItem(*item);
  t.body->Jump(5, 2, 1);
  t.ball->levelFinish->state->SetState(LevelFinishState::LevelEndGame);
  t.ball->levelFinish->perfect->SetPerfect(true);
  t.ball->levelFinish->perfect->SetPerfect(false);  // losing perfect is silent
  EXPECT_EQ(Heard(), (std::vector<std::string>{"absorb", "hit", "jump", "finish", "perfect"}));
}

// A wall breaks with one crush, whoever breaks it: the ball (whose detector may report the wall on
// several steps) or a snow item knocked into it.
TEST_F(SnowBallSoundsTest, AnObstacleIsHeardOnceWhenItBreaksWhateverBreaksIt) {
  // Builds a wall with its state and hit parts linked, and adds the sound last so that it finds a
  // complete Obstacle on its own object.
  auto wall = [](const char* name) {
    auto* go = engine::GameObject::Create(name);
    auto* obstacle = go->AddComponent<Obstacle>([&](Obstacle& o) {
      o.state = go->AddComponent<Obstacle_State>();
      o.hit = go->AddComponent<Obstacle_Hit>();
    });
    obstacle->hit->obstacle = obstacle;
    go->AddComponent<Obstacle_CrushSound>();
    return obstacle;
  };
  testing::TestBall t = MakeBall({0, 0.5f, 0}, 100, 0.5f, [](testing::TestBall& b) {
    b.ball->hitObstacle = b.root->AddComponent<SnowBall_HitObstacle>();
  });
  auto* detector = engine::GameObject::Create("detector")->AddComponent<SnowBall_HitObstacle_Collider>(
      [&](SnowBall_HitObstacle_Collider& c) { c.snowBall = t.ball; });
  Obstacle* smashed = wall("smashed");
  // The detector is handed only a collider, so this marker on the same object is the link from the
  // collider back to the wall.
  auto* marker = engine::GameObject::Create("smashed collider")->AddComponent<Obstacle_Collider>(
      [&](Obstacle_Collider& c) { c.obstacle = smashed; });
  auto* collider = marker->gameObject()->AddComponent<engine::BoxCollider>();
  // The first call turns the wall Crushed. The second finds it already broken, so no new state
  // change follows and the list keeps a single crush.
  detector->OnHit(*collider);
  detector->OnHit(*collider);  // the box still touches the wall on the next step
  EXPECT_EQ(Heard(), (std::vector<std::string>{"crush"}));

  Obstacle* knocked = wall("knocked");
  knocked->hit->Hit();  // what a flying snow item does to the walls it meets
  EXPECT_EQ(Heard(), (std::vector<std::string>{"crush", "crush"}));
  // A wall told to be intact must add nothing, so the count stays at the two crushes of the walls
  // before it.
  Obstacle* intact = wall("intact");
  intact->state->SetState(ObstacleState::Intact);
  EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(SnowBallSoundsTest, AGateSoundsGoodUnlessItLowersTheBallsValue) {
  MakeBall({0, 0.5f, 0}, 10);
  struct Case {
    Dashline2::DoorValue value;
    const char* heard;
  };
  // With the ball at 10, adding 5 gives 15 and doubling gives 20, both good. The flagged cases
  // reverse the operation and leave 5, which is bad. Adding 0 leaves 10, and an equal value still
  // counts as good.
  const Case cases[] = {
      {{5, Dashline2::OperationType::Addition, false}, "gate_good"},
      {{5, Dashline2::OperationType::Addition, true}, "gate_bad"},
      {{2, Dashline2::OperationType::Multiplication, false}, "gate_good"},
      {{2, Dashline2::OperationType::Multiplication, true}, "gate_bad"},
      {{0, Dashline2::OperationType::Addition, false}, "gate_good"},  // nothing lost
  };
  for (const Case& c : cases) {
    auto* go = engine::GameObject::Create("gate");
    auto* door = go->AddComponent<Dashline2::Door>([&](Dashline2::Door& d) {
      d.value = go->AddComponent<Dashline2::Door_Value>([&](Dashline2::Door_Value& v) { v.doorValue = c.value; });
      d.state = go->AddComponent<Dashline2::Door_State>();
    });
    go->AddComponent<Door_CrossSound>();
    door->state->SetState(Dashline2::DoorState::Crossed);
    // Stops the test here if nothing was heard, because back() on an empty vector is undefined.
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().back(), c.heard) << c.value.value;
  }
  // Five gates and five sounds: this catches a gate that plays twice or stays silent, which the
  // check of the last name alone could miss.
  EXPECT_EQ(Heard().size(), 5u);
}

TEST_F(SnowBallSoundsTest, EachBonusBlockSoundsHigherAndGemsChime) {
  std::vector<double> pitches;
  for (int index : {0, 1, 5}) {
    auto* go = engine::GameObject::Create("block");
    auto* block = go->AddComponent<BonusBlock>([&](BonusBlock& b) {
      b.index = go->AddComponent<BonusBlock_Index>([&](BonusBlock_Index& i) { i.index = index; });
      b.activation = go->AddComponent<BonusBlock_Activation>();
    });
    go->AddComponent<BonusBlock_ActivationFeature_Sound>();
    block->Activate();
    pitches.push_back(LastPitch());
  }
  // With the default start of 1 and step of 0.06, index 1 gives 1.06 and index 5 gives 1 + 5 x
  // 0.06 = 1.3. The tolerance absorbs the rounding of float arithmetic.
  EXPECT_NEAR(pitches[0], 1.0, 1e-6);
  EXPECT_NEAR(pitches[1], 1.06, 1e-6);
  EXPECT_NEAR(pitches[2], 1.3, 1e-6);
  EXPECT_EQ(std::get<std::string>(events->Last("soundPlayed")->Find("source")->value()), "BonusSource");

  auto* go = engine::GameObject::Create("gem");
  go->AddComponent<Gem>([&](Gem& g) { g.pickUp = go->AddComponent<Gem_PickUp>(); });
  go->AddComponent<Gem_PickUp_Sound>();
  go->GetComponent<Gem_PickUp>()->PickUp();
  go->GetComponent<Gem_PickUp>()->PickUp();  // a gem is picked up once
  EXPECT_EQ(Heard(), (std::vector<std::string>{"bonus", "bonus", "bonus", "gem"}));
}

}  // namespace
}  // namespace Avalanche2
