// The ball's side of the snow items: absorbing them (value at once, then a pull-in into the ball)
// and hitting them (a tenth of the ball's value lost, a sideways bounce, the item knocked away).
//
// An item already being pulled in (or already gone) is not absorbed again: its value counts once
// and it is pulled in once, even if its trigger leaves the absorber and touches it again.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "snowball/ball/snow_ball.h"
#include "platform/core/event.h"
#include "platform/physics/collision.h"

namespace Avalanche2 {

class Absorbable;
class SnowItem;

class SnowBall_AbsorbSnowItem final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_AbsorbSnowItem")

 public:
  engine::Event<SnowItem&> onAbsorbSnowItem;
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)

  // From the ball's absorber: a live, lying snow item is absorbed (event, then a Light pulse).
  void OnAbsorb(Absorbable& absorbable);
  void OnEnable() override;
};

// Ball value += item value, in one write. Logged as "snowAbsorbed".
class SnowBall_AbsorbSnowItem_AddValue final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_AbsorbSnowItem_AddValue")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)
  void OnEnable() override;
};

// The pull-in: after absorptionDelay the item rides with the ball's centre, moving into it and
// shrinking over absorptionDuration, then it is killed. The routine runs on this component: if
// the ball goes first, the item stays attracted and is not killed.
class SnowBall_AbsorbSnowItem_Attraction final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_AbsorbSnowItem_Attraction")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)
  void OnEnable() override;

 private:
  engine::Routine PullIn(engine::Ref<SnowItem> item);
};

class SnowBall_HitSnowItem final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_HitSnowItem")

 public:
  engine::Event<SnowItem&> onHitSnowItem;
  void HitSnowItem(SnowItem& item) { onHitSnowItem(item); }
};

// On the ball's solid collider: a collision with a snow item's solid collider is a hit; after each
// hit, further hits are ignored for ignoreHitSnowItemDelay.
class SnowBall_HitSnowItem_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_HitSnowItem_Collider")

 public:
  engine::Ref<SnowBall> snowBall;
  std::string collisionLayerName = "SnowItem";
  int collisionLayer = 0;
  bool ignoreCollision = false;
  SNOWROLL_FIELDS(engine::Component, snowBall, collisionLayerName, collisionLayer, ignoreCollision)

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Routine IgnoreFor(float seconds);
};

// The ball's push away from the item, horizontally, decaying by bounceOnSnowItemDrag.
class SnowBall_BounceOnHitSnowItem final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_BounceOnHitSnowItem")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)
  void OnEnable() override;
};

// The ball loses floor(percent x value), at least 1, never below 0. Logged as "snowItemHit".
class SnowBall_LoseValueOnHitSnowItem final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_LoseValueOnHitSnowItem")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)
  void OnEnable() override;
};

}  // namespace Avalanche2
