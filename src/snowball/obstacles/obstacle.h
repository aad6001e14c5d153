// Obstacles: walls on the track with their price in snow written on them (their counter). The
// ball always smashes through: it pays the price (snow_ball_hit_obstacle.h) and the obstacle is
// crushed into fragments that are blown apart (explosion.h), shrink and vanish. Snow items
// knocked into the air crush obstacles for free.
#pragma once

#include "game_flow/activator.h"
#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/event.h"
#include "snowball/value_counter/value_counter.h"

namespace Avalanche2 {

class Obstacle;

enum class ObstacleState { Intact = 0, Crushed = 1 };
SNOWROLL_ENUM(ObstacleState, Intact, Crushed)

class Obstacle_State final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_State")

 public:
  engine::Event<> onStateChange;
  ObstacleState state = ObstacleState::Intact;
  ObstacleState State() const { return state; }
  void SetState(ObstacleState value);  // raises onStateChange only on a change
  SNOWROLL_FIELDS(engine::Component, state)
};

class Obstacle_Hit final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_Hit")

 public:
  engine::Ref<Obstacle> obstacle;
  SNOWROLL_FIELDS(engine::Component, obstacle)
  // Crushes the obstacle, then a Medium pulse (also for one already crushed).
  void Hit();
};

class Obstacle final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle")

 public:
  engine::Ref<ValueCounter> valueCounter;  // the price
  engine::Ref<Obstacle_Hit> hit;
  engine::Ref<Obstacle_State> state;
  bool dead = false;
  SNOWROLL_FIELDS(engine::Component, valueCounter, hit, state, dead)

  // The price as written (its absolute value is what the ball pays); 0 without a counter.
  int Price() const;
  // Once: dead, and the state becomes Crushed. Logged as "obstacleCrushed".
  void Kill();
};

// On the obstacle's detectable collider.
class Obstacle_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_Collider")

 public:
  engine::Ref<Obstacle> obstacle;
  SNOWROLL_FIELDS(engine::Component, obstacle)
  static Obstacle* Of(const engine::Component& collider);
};

// Index 0 intact look, 1 crushed look (which must not keep an Obstacle_Collider).
class Obstacle_StateActivator final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_StateActivator")

 public:
  engine::Ref<Obstacle> obstacle;
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, obstacle, activator)

  int ActivationIndex() const;
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

// Starts the price counter's cut-off when the obstacle is crushed.
class Obstacle_CutOffValueCounterOnCrushed final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_CutOffValueCounterOnCrushed")

 public:
  engine::Ref<Obstacle> obstacle;
  SNOWROLL_FIELDS(engine::Component, obstacle)
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

// The fragments' lifetime tuning.
class ObstacleManager final : public UniSingleton::Singleton<ObstacleManager> {
  SNOWROLL_COMPONENT("ObstacleManager")

 public:
  float fragment_startDisappearDelay = 0.666f;
  float fragment_startDisappearDelay_variancePercent = 0.333f;
  float fragment_disappearDuration = 0.25f;
  float fragment_disappearDuration_variancePercent = 0.333f;
  // 1 - (3t^2 - 2t^3): from 1 at 0 to 0 at 1 with flat ends.
  engine::AnimationCurve fragment_disappearScaleAnimationCurve{{{0, 1, 0, 0}, {1, 0, 0, 0}}};
  SNOWROLL_FIELDS(engine::Component, fragment_startDisappearDelay, fragment_startDisappearDelay_variancePercent,
                  fragment_disappearDuration, fragment_disappearDuration_variancePercent,
                  fragment_disappearScaleAnimationCurve)

  // The base value times a uniform random factor in [1 - variance, 1 + variance].
  float Fragment_StartDisappearDelayWithVariation() const;
  float Fragment_DisappearDurationWithVariation() const;
};

// A piece of a crushed obstacle: from its first activation it waits, shrinks along the manager's
// curve, and is destroyed. Without a manager the defaults apply.
class Obstacle_Fragment final : public engine::Component {
  SNOWROLL_COMPONENT("Obstacle_Fragment")

 public:
  static constexpr float minimumScale = 0.001f;
  // A uniform local scale of at least minimumScale.
  void SetScale(float value);
  void Start() override;

 private:
  engine::Routine Disappear();
};

}  // namespace Avalanche2
