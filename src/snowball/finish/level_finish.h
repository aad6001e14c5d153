// The ball's finish run: at the finish line the ball records its value and enters the run; while
// the run's parts are shown (index 1 of the ball's finish activator) it goes at the finish speed
// and melts along the tuned loss curve, and its death, melted or at the perfect wall, completes
// the level (SnowBall::Kill reads the state here).
//
// Only the first contact with the line counts: later contacts happen while the melting has begun,
// and would record a smaller crossing value (which decides whether the ball may melt to 0).
// The melting stops once the ball is dead.
#pragma once

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "snowball/ball/snow_ball.h"
#include "platform/core/event.h"
#include "platform/physics/collider.h"

namespace Avalanche2 {


enum class LevelFinishState { Gameplay = 0, LevelEndGame = 1 };
SNOWROLL_ENUM(LevelFinishState, Gameplay, LevelEndGame)

class SnowBall_LevelFinish_State final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_State")

 public:
  engine::Event<> onStateChange;
  LevelFinishState state = LevelFinishState::Gameplay;
  SNOWROLL_FIELDS(engine::Component, state)
  LevelFinishState State() const { return state; }
  void SetState(LevelFinishState value);  // raises onStateChange only on a change
};

class SnowBall_LevelFinish_Perfect final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_Perfect")

 public:
  engine::Event<> onPerfectChange;
  bool perfect = false;
  SNOWROLL_FIELDS(engine::Component, perfect)
  bool Perfect() const { return perfect; }
  void SetPerfect(bool value);  // raises onPerfectChange only on a change
};

// The ball's value when it crossed the line.
class SnowBall_LevelFinish_CrossLineValue final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_CrossLineValue")

 public:
  int Value = 0;
  SNOWROLL_FIELDS(engine::Component, Value)
};

class SnowBall_LevelFinish final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish")

 public:
  engine::Ref<SnowBall> snowBall;
  engine::Ref<SnowBall_LevelFinish_State> state;
  engine::Ref<SnowBall_LevelFinish_Perfect> perfect;
  engine::Ref<SnowBall_LevelFinish_CrossLineValue> crossLineValue;
  SNOWROLL_FIELDS(engine::Component, snowBall, state, perfect, crossLineValue)

  // Whether the ball has crossed the line.
  bool Crossed() const { return state && state->State() != LevelFinishState::Gameplay; }
  // On the first contact with the line: the crossing value, the state LevelEndGame, a Heavy
  // pulse ("finishCrossed"). Later contacts change nothing.
  void StartLevelFinish();
  // perfect (event the first time, "perfect"), then a Heavy pulse.
  void NotifyPerfect();
};

// The melting: every physics step while enabled, the curve's rate at the time spent melting
// times levelFinish_ValueLossMaxBySeconds, fractions carried over, never below MinValue; a
// SelectionChange pulse every hapticPeriod.
class SnowBall_LevelFinish_LoseValueBySecond final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_LoseValueBySecond")

 public:
  static constexpr float hapticPeriod = 0.1f;
  engine::Ref<SnowBall> snowBall;
  float lossRemainder = 0;
  float timeElapsed = 0;
  float timeSinceLastHaptic = 0;
  SNOWROLL_FIELDS(engine::Component, snowBall, lossRemainder, timeElapsed, timeSinceLastHaptic)

  // 1 when the ball crossed at full size (radius_valueMax or more), else 0.
  int MinValue() const;
  void FixedUpdate() override;
};

// The finish speed while enabled.
class SnowBall_LevelFinish_OverrideSpeed final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_OverrideSpeed")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)
  void OnEnable() override;
  void OnDisable() override;
};

// Shows objects by a ball's finish state (0 before the line, 1 after it).
class SnowBall_LevelFinish_Activator final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LevelFinish_Activator")

 public:
  engine::Ref<SnowBall> snowBall;
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, snowBall, activator)
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

// The same for the scene's main ball (taken from the snowball manager at creation).
class MainSnowBall_LevelFinish_Activator final : public engine::Component {
  SNOWROLL_COMPONENT("MainSnowBall_LevelFinish_Activator")

 public:
  engine::Ref<UniActivation::Activator> activator;
  engine::Ref<SnowBall> mainSnowBall;
  SNOWROLL_FIELDS(engine::Component, activator, mainSnowBall)
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

// Shows objects by the main ball's perfect flag (0 not perfect, 1 perfect).
class MainSnowBall_LevelFinish_Perfect_Activator final : public engine::Component {
  SNOWROLL_COMPONENT("MainSnowBall_LevelFinish_Perfect_Activator")

 public:
  engine::Ref<UniActivation::Activator> activator;
  engine::Ref<SnowBall> mainSnowBall;
  SNOWROLL_FIELDS(engine::Component, activator, mainSnowBall)
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

// The finish line's trigger: a ball touching it starts its finish.
class FinishLine_CrossFinishLineTrigger final : public engine::Component {
  SNOWROLL_COMPONENT("FinishLine_CrossFinishLineTrigger")

 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Avalanche2
