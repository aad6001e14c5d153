// The snowball game's sounds: each listener hears one event of the ball or of an actor it meets
// and plays one sound through the scene's AudioManager (sound_triggers.h), by name by default:
//   ball: "absorb" (a snow item absorbed), "hit" (a snow item hit solidly), "jump" (a jump pad),
//         "finish" (the finish line), "perfect" (the perfect wall)
//   obstacle: "crush" once when it breaks, whether the ball smashed it or a knocked snow item did
//   gate: "gate_good" when the crossing does not lower the main ball's value, else "gate_bad"
//   bonus block: "bonus" as each block lights up, its pitch rising with the block's index
//   gem: "gem" when picked up
// The ball's listeners sit on a child of the ball (they find it as their parent's SnowBall); the
// others on the actor's root (they find the root on their own object).
#pragma once

#include "platform/core/component.h"
#include "snowball/ball/snow_ball.h"
#include "toolkit/audio/sound.h"

namespace Dashline2 {
class Door;
}

namespace Avalanche2 {

class BonusBlock;
class Obstacle;
class Gem;

UniAudio::SoundProperty SoundNamed(const char* name);

// A sound for one of the ball's events. Subclasses subscribe in Listen(ball).
class SnowBall_Sound_Base : public engine::Component {
 public:
  engine::Ref<SnowBall> snowBall;  // the parent's ball when not set
  UniAudio::SoundProperty sound;
  SNOWROLL_FIELDS(engine::Component, snowBall, sound)

  void OnEnable() override;
  void Play() const;

 protected:
  explicit SnowBall_Sound_Base(const char* soundName) : sound(SoundNamed(soundName)) {}
  virtual void Listen(SnowBall& ball) = 0;
};

class SnowBall_AbsorbSnowItem_Sound final : public SnowBall_Sound_Base {
  SNOWROLL_COMPONENT("SnowBall_AbsorbSnowItem_Sound")
 public:
  SnowBall_AbsorbSnowItem_Sound() : SnowBall_Sound_Base("absorb") {}
  void Listen(SnowBall& ball) override;
};

class SnowBall_HitSnowItem_Sound final : public SnowBall_Sound_Base {
  SNOWROLL_COMPONENT("SnowBall_HitSnowItem_Sound")
 public:
  SnowBall_HitSnowItem_Sound() : SnowBall_Sound_Base("hit") {}
  void Listen(SnowBall& ball) override;
};

class SnowBall_Jump_Sound final : public SnowBall_Sound_Base {
  SNOWROLL_COMPONENT("SnowBall_Jump_Sound")
 public:
  SnowBall_Jump_Sound() : SnowBall_Sound_Base("jump") {}
  void Listen(SnowBall& ball) override;
};

// When the ball enters its finish run.
class SnowBall_LevelFinish_Sound final : public SnowBall_Sound_Base {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_Sound")
 public:
  SnowBall_LevelFinish_Sound() : SnowBall_Sound_Base("finish") {}
  void Listen(SnowBall& ball) override;
};

class SnowBall_LevelFinish_PerfectSound final : public SnowBall_Sound_Base {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_PerfectSound")
 public:
  SnowBall_LevelFinish_PerfectSound() : SnowBall_Sound_Base("perfect") {}
  void Listen(SnowBall& ball) override;
};

// On an obstacle: its break is heard once, when its state turns Crushed. The ball's smash is not
// the only cause (a snow item knocked into the air crushes for free), and the ball's hit event may
// repeat while its detector still touches the wall, so the state change is the event to hear.
class Obstacle_CrushSound final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_CrushSound")

 public:
  engine::Ref<Obstacle> obstacle;  // its own object's when not set
  UniAudio::SoundProperty sound = SoundNamed("crush");
  SNOWROLL_FIELDS(engine::Component, obstacle, sound)

  void OnEnable() override;
};

// On a gate: judged against the main ball's value at the moment it is crossed.
class Door_CrossSound final : public engine::Component {
  SNOWROLL_COMPONENT("Door_CrossSound")

 public:
  engine::Ref<Dashline2::Door> door;  // its own object's when not set
  UniAudio::SoundProperty goodSound = SoundNamed("gate_good");
  UniAudio::SoundProperty badSound = SoundNamed("gate_bad");
  SNOWROLL_FIELDS(engine::Component, door, goodSound, badSound)

  void OnEnable() override;
};

// On a bonus block: pitch = pitchStart + pitchStepByIndex x the block's index, for a sound that is
// set and played (a one-shot keeps its source's pitch).
class BonusBlock_ActivationFeature_Sound final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_ActivationFeature_Sound")

 public:
  engine::Ref<BonusBlock> bonusBlock;  // its own object's when not set
  std::string soundName = "bonus";
  float pitchStart = 1;
  float pitchStepByIndex = 0.06f;
  SNOWROLL_FIELDS(engine::Component, bonusBlock, soundName, pitchStart, pitchStepByIndex)

  float PitchOf(int index) const { return pitchStart + pitchStepByIndex * static_cast<float>(index); }
  void OnEnable() override;
};

class Gem_PickUp_Sound final : public engine::Component {
  SNOWROLL_COMPONENT("Gem_PickUp_Sound")

 public:
  engine::Ref<Gem> gem;  // its own object's when not set
  UniAudio::SoundProperty sound = SoundNamed("gem");
  SNOWROLL_FIELDS(engine::Component, gem, sound)

  void OnEnable() override;
};

void RegisterSnowBallSoundComponents();

}  // namespace Avalanche2
