// The runner's sounds: each listener hears one event and plays one sound through the scene's
// AudioManager, by name by default (the names of the game's shared sound set):
//   Runner_JumpSound        "jump"       at every jump
//   Runner_GiftThrownSound  "hit"        when a loss throws gifts off the stack (once per loss)
//   Runner_DeathSound       "crush"      when the runner dies (the game-over jingle is the scene's)
//   Runner_Door_CrossSound  "gate_good" / "gate_bad" as a gate is crossed, by the gate's kind
//   Runner_ScreenTapSound   "click"      a tap on the title or game-over screen
// The runner's listeners sit on a child of the runner (they find it as their parent's Runner),
// the gate's on the gate (its own object's Door), the tap's anywhere. The options panel's buttons
// click through their own PlaySoundOnClick.
#pragma once

#include "level_world/runner/runner.h"
#include "platform/core/component.h"
#include "snowball/doors/door.h"
#include "toolkit/audio/sound.h"

namespace Dashline2 {

// A sound for one of the runner's events. Subclasses subscribe in Listen(runner).
class Runner_Sound_Base : public engine::Component {
 public:
  engine::Ref<Runner> runner;  // the parent's runner when not set
  UniAudio::SoundProperty sound;
  SNOWROLL_FIELDS(engine::Component, runner, sound)

  void OnEnable() override;
  void Play() const;

 protected:
  explicit Runner_Sound_Base(const char* soundName);
  virtual void Listen(Runner& runner) = 0;
};

class Runner_JumpSound final : public Runner_Sound_Base {
  SNOWROLL_COMPONENT("Runner_JumpSound")
 public:
  Runner_JumpSound() : Runner_Sound_Base("jump") {}
  void Listen(Runner& runner) override;
};

// Once per drop of the value: the gifts above the new count fly off together.
class Runner_GiftThrownSound final : public Runner_Sound_Base {
  SNOWROLL_COMPONENT("Runner_GiftThrownSound")
 public:
  Runner_GiftThrownSound() : Runner_Sound_Base("hit") {}
  void Listen(Runner& runner) override;
};

class Runner_DeathSound final : public Runner_Sound_Base {
  SNOWROLL_COMPONENT("Runner_DeathSound")
 public:
  Runner_DeathSound() : Runner_Sound_Base("crush") {}
  void Listen(Runner& runner) override;
};

// On a gate: the good sound for an addition or a multiplication, the bad one for a subtraction or
// a division (random doors never add less than 1 nor multiply by less than 2, so the kind is what
// the player sees on the gate). Silent when the scene's runner is dead.
class Runner_Door_CrossSound final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Door_CrossSound")

 public:
  engine::Ref<Door> door;  // its own object's when not set
  UniAudio::SoundProperty goodSound;
  UniAudio::SoundProperty badSound;
  SNOWROLL_FIELDS(engine::Component, door, goodSound, badSound)

  Runner_Door_CrossSound();
  void OnEnable() override;
};

// A press of the full-screen tap surface outside play: starting from the title, restarting after
// a death. Taps during play steer and stay silent.
class Runner_ScreenTapSound final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_ScreenTapSound")

 public:
  UniAudio::SoundProperty sound;
  SNOWROLL_FIELDS(engine::Component, sound)

  Runner_ScreenTapSound();
  void OnEnable() override;

 private:
  bool pressDuringPlay_ = false;
};

}  // namespace Dashline2
