// Snow loss effects: whenever the ball loses snow a puff of snow particles bursts from it, bigger
// for bigger losses; when the ball is destroyed all its remaining snow bursts at once and the
// burst stays in the world after the ball is gone; an absorbed snow heap leaves a puff of its own
// where it stood.
//
//   SnowLossFx                 a puff emitter: EmitSnow(snow lost) emits the manager's count
//   SnowLossFxManager          the scene's one manager: the count rule, the standalone puff template
//                              and the root that spawned and orphaned puffs live under
//   SnowBall_SnowLossFx_EmitOnValueChange               a puff for every loss of the ball's value
//   SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath  the final burst of a destroyed ball
//   SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath     keeps that burst in the world (and brings
//                                                       the emitter back to the ball on a revive)
//   SnowHeap_SpawnSnowLossFxOnSnowItemDeath             the heap's puff when its snow item dies
//
// The count: ceil(emitCount_min + (emitCount_max - emitCount_min) * InverseLerp(1, snowValueLossMax,
// loss)), so with the defaults a loss of 1 or less gives 3 particles, 25 gives 12, 50 or more 20.
// A write that leaves the ball's value unchanged is a loss of 0 and still puffs the minimum: the
// finish run, which writes the value every physics step, sprays snow all along.
//
// Emitters should simulate in world space: a puff stays where it burst while the ball rolls on,
// and the particles keep their size whatever the emitter's scale (a heap pulled into the ball has
// shrunk to nothing when it dies; its puff still shows).
#pragma once

#include <string>

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_heap.h"
#include "snowball/items/snow_item.h"
#include "snowball/value_counter/value_counter.h"

namespace Avalanche2 {

class SnowLossFx final : public SnowLossFx_Base {
  SNOWROLL_COMPONENT("SnowLossFx")

 public:
  engine::Ref<engine::ParticleSystem> particleSystemComponent;
  SNOWROLL_FIELDS(SnowLossFx_Base, particleSystemComponent)

  // Emits the manager's count for `snowValue` (0 counts as 1) at once; nothing without a manager
  // or an emitter.
  void EmitSnow(int snowValue) override;
};

class SnowLossFxManager final : public UniSingleton::Singleton<SnowLossFxManager> {
  SNOWROLL_COMPONENT("SnowLossFxManager")

 public:
  std::string snowLossFxPrefab;  // template path of a standalone puff (a SnowLossFx at its root)
  engine::Ref<engine::Transform> rootSnowLossFx;
  int snowValueLossMax = 50;
  int emitCount_min = 3;
  int emitCount_max = 20;
  SNOWROLL_FIELDS(UniSingleton::Singleton<SnowLossFxManager>, snowLossFxPrefab, rootSnowLossFx, snowValueLossMax,
                  emitCount_min, emitCount_max)

  int ComputeSnowLossEmitCount(int valueLoss) const;
  // A puff from the template at `position` (no rotation) under rootSnowLossFx, local scale
  // (scale, scale, scale), emitting `snowValue`; null (with a log line) without a usable template.
  SnowLossFx* SpawnSnowLossFx(const engine::Vector3& position, float scale, int snowValue);
};

class SnowBall_SnowLossFx_EmitOnValueChange final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_SnowLossFx_EmitOnValueChange")

 public:
  engine::Ref<SnowBall> snowBall;
  engine::Ref<ValueCounter_Value> value;  // the ball's, taken at creation
  SNOWROLL_FIELDS(engine::Component, snowBall, value)

  // A change of 0 or less puffs -change; a gain puffs nothing.
  void OnValueChange(int changeAmount);
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

class SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)

  // A destroyed ball bursts its whole value; an undestroyed death (a death volume) bursts nothing.
  void OnSnowBallDeath();
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

class SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)

  // A destroyed ball: this object moves under rootSnowLossFx, keeping its world place, so the
  // burst is neither hidden nor removed with the ball.
  void OnSnowBallDeath();
  // Back under its first parent, where it was, so the ball puffs again after a continue.
  void OnSnowBallRevive();
  void Awake() override;
  void OnDestroy() override {
    death_.Reset();
    revive_.Reset();
  }

 private:
  engine::Subscription death_;
  engine::Subscription revive_;
  engine::Ref<engine::Transform> parent_;
  engine::Vector3 localPosition_{0, 0, 0};
  engine::Quaternion localRotation_{1, 0, 0, 0};
  engine::Vector3 localScale_{1, 1, 1};
};

// On a heap's root: the heap's snow item is the SnowItem beside its SnowHeap.
class SnowHeap_SpawnSnowLossFxOnSnowItemDeath final : public engine::Component {
  SNOWROLL_COMPONENT("SnowHeap_SpawnSnowLossFxOnSnowItemDeath")

 public:
  engine::Ref<SnowHeap> snowHeap;
  engine::Ref<engine::Transform> spawnTransform;
  SNOWROLL_FIELDS(engine::Component, snowHeap, spawnTransform)

  // A puff at spawnTransform (its world y scale as the puff's scale) with the item's value.
  void OnSnowItemDeath();
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
  engine::Ref<SnowItem> snowItem_;
};

// Registers every component of this folder; the manager wakes before the ball and the heaps.
void RegisterSnowLossFxComponents();

}  // namespace Avalanche2
