// Snow items: the lumps and heaps of snow on the track, each with its value in its own counter.
// Through the ball's absorber an item is absorbed (its value joins the ball's and it is pulled
// into the ball); through the ball's solid collider it is hit and knocked into the air, where it
// knocks other items once each and crushes obstacles for free.
//
// Which of an item's colliders is active (its absorbable trigger or its solid body) is content:
// the item's activators switch them as the ball's value passes the item's, and while it is pulled in.
#pragma once

#include <string>

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "snowball/ball/snow_ball.h"
#include "platform/core/event.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "snowball/items/absorption.h"
#include "snowball/value_counter/value_counter.h"

namespace Avalanche2 {

class SnowItem;

enum class SnowItemState { Idle = 0, Attracted = 1 };
SNOWROLL_ENUM(SnowItemState, Idle, Attracted)

class SnowItem_State final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_State")

 public:
  engine::Event<> onStateChange;
  SnowItemState state = SnowItemState::Idle;
  SnowItemState State() const { return state; }
  void SetState(SnowItemState value);  // raises onStateChange only on a change
  SNOWROLL_FIELDS(engine::Component, state)
};

// Index = the item's state (0 lying, 1 being pulled in).
class SnowItem_StateActivator final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_StateActivator")

 public:
  engine::Ref<SnowItem> snowItem;
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, snowItem, activator)

  int ActivationIndex() const;
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

class SnowItem_Attract final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_Attract")

 public:
  engine::Ref<SnowItem> snowItem;
  bool immediateAttractionEnd = false;  // vanish at once on absorption, without the pull-in
  SNOWROLL_FIELDS(engine::Component, snowItem, immediateAttractionEnd)

  void AttractionBegin();  // state Attracted
  void AttractionEnd();    // the item is killed
};

class SnowItem_Body final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_Body")

 public:
  engine::Ref<engine::Rigidbody> rigidbodyComponent;
  SNOWROLL_FIELDS(engine::Component, rigidbodyComponent)

  engine::Vector3 Position() const;
  void SetPosition(const engine::Vector3& p);
  engine::Quaternion Rotation() const;
  void SetRotation(const engine::Quaternion& q);
  void SetScale(float v);  // the body's local scale (v, v, v)
  // A free (non-kinematic) body with `velocity` added at once.
  void KnockBack(const engine::Vector3& velocity);
};

class SnowItem_Hit final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_Hit")

 public:
  engine::Ref<SnowItem> snowItem;
  bool knockedBack = false;
  SNOWROLL_FIELDS(engine::Component, snowItem, knockedBack)

  // Knocked away from the hitter, unless already flying.
  void HitBy(SnowItem& hitter);
  // Knocked away from the ball, flying or not.
  void HitBy(SnowBall& hitter);
  // Away from hitterPosition horizontally, tilted up by the tuned angle, at the tuned speed; a
  // Heavy pulse.
  void KnockBack(const engine::Vector3& hitterPosition);
  // v's y replaced by sin(elevateAngle in degrees), normalised (the horizontal part is not scaled
  // by the cosine).
  static engine::Vector3 TiltUpNormalizedHorizontalPlaneVector(engine::Vector3 v, float elevateAngle);
};

// On the item's solid collider.
class SnowItem_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_Collider")

 public:
  engine::Ref<SnowItem> snowItem;
  SNOWROLL_FIELDS(engine::Component, snowItem)
  static SnowItem* Of(const engine::Component& collider);
};

// On a flying item's trigger: crushes the obstacles it touches, at no cost to the ball.
class SnowItem_HitObstacle_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_HitObstacle_Collider")

 public:
  std::string collisionLayerName = "Obstacle";
  int collisionLayer = 0;
  SNOWROLL_FIELDS(engine::Component, collisionLayerName, collisionLayer)
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

// On the item's solid collider: another item it collides with is hit by this one.
class SnowItem_HitSnowItem_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_HitSnowItem_Collider")

 public:
  engine::Ref<SnowItem> snowItem;
  std::string collisionLayerName = "SnowItem";
  int collisionLayer = 0;
  SNOWROLL_FIELDS(engine::Component, snowItem, collisionLayerName, collisionLayer)
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

class SnowItem final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem")

 public:
  engine::Event<> onSnowItemDeath;
  engine::Ref<SnowItem_Body> body;
  engine::Ref<SnowItem_Hit> hit;
  engine::Ref<SnowItem_Attract> attract;
  engine::Ref<SnowItem_State> state;
  engine::Ref<ValueCounter> valueCounter;
  engine::Ref<Absorbable> absorbable;
  bool dead = false;
  SNOWROLL_FIELDS(engine::Component, body, hit, attract, state, valueCounter, absorbable, dead)

  int Value() const;  // 0 without a counter
  bool Attracted() const { return state && state->State() == SnowItemState::Attracted; }
  // Once: dead, the object's destruction requested (end of frame), then onSnowItemDeath.
  void Kill();
};

// Cuts the item's counter off when the item is absorbed.
class SnowItem_CutOffValueCounterOnAbsorption final : public engine::Component {
  SNOWROLL_COMPONENT("SnowItem_CutOffValueCounterOnAbsorption")

 public:
  engine::Ref<SnowItem> snowItem;
  SNOWROLL_FIELDS(engine::Component, snowItem)
  void OnEnable() override;
};

}  // namespace Avalanche2
