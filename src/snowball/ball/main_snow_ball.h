// Bindings to the main (player's) ball, which the snowball manager names: objects that switch
// their look as the ball's value passes theirs, the camera blend that follows the ball's size, and
// the camera follow that stops where the ball died.
//
// Each binding takes the main ball from the manager when it is created and stays inert while any
// reference it needs is missing.
#pragma once

#include "game_flow/activator.h"
#include "level_world/cameras/follow_constraints.h"
#include "level_world/cameras/virtual_camera_blend.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "snowball/value_counter/value_counter.h"

namespace Avalanche2 {

class SnowBall;
class SnowBall_Shape;

// Reacts to changes of its own counter's value and of the main ball's value: once with a change
// of 0 when enabled, then at every change of either until disabled.
class MainSnowBall_ValueFeature_Base : public engine::Component {
 public:
  engine::Ref<ValueCounter> valueCounter;
  engine::Ref<SnowBall> mainSnowBall;
  bool listeningToValueChange = false;

  virtual void OnValueChange(int changeAmount) = 0;
  ValueCounter_Value* ThisCounterValue() const;
  ValueCounter_Value* MainSnowBallValue() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { listeningToValueChange = false; }
  void VisitFields(engine::FieldVisitor& v) override;
};

// Index 1 while this object's value is at most the main ball's, else 0.
class MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator final : public MainSnowBall_ValueFeature_Base {
  SNOWROLL_COMPONENT("MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(MainSnowBall_ValueFeature_Base, activator)

  int ActivationIndex() const;
  void OnValueChange(int changeAmount) override;
};

// The main ball's value on an interface text: the play screen's counter, so the number stays
// readable however far the camera pulls back. In a scene without a main ball `panel` is hidden.
class MainSnowBall_ValueText final : public engine::Component {
  SNOWROLL_COMPONENT("MainSnowBall_ValueText")

 public:
  engine::Ref<engine::ui::Text> text;
  engine::Ref<engine::GameObject> panel;
  SNOWROLL_FIELDS(engine::Component, text, panel)

  void OnEnable() override;

 private:
  void Show(const ValueCounter_Value& value);
};

// Reacts to the main ball's radius: once when enabled, then at every change until disabled.
class MainSnowBall_ShapeFeature_Base : public engine::Component {
 public:
  engine::Ref<SnowBall> mainSnowBall;
  bool listeningToShapeRadiusChange = false;

  virtual void OnShapeRadiusChange() = 0;
  SnowBall_Shape* MainSnowBallShape() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { listeningToShapeRadiusChange = false; }
  void VisitFields(engine::FieldVisitor& v) override;
};

// The close/far camera blend from the main ball's size: GetRadiusPercent of its radius.
class MainSnowBall_ShapeFeature_VirtualCameraBlend final : public MainSnowBall_ShapeFeature_Base {
  SNOWROLL_COMPONENT("MainSnowBall_ShapeFeature_VirtualCameraBlend")

 public:
  engine::Ref<UniCamera::VirtualCamera_Blend> virtualCameraBlend;
  SNOWROLL_FIELDS(MainSnowBall_ShapeFeature_Base, virtualCameraBlend)

  void OnShapeRadiusChange() override;
};

// Switches a camera target's follow constraint off when the main ball dies, so the view stays
// where the ball died, and on again when the ball is revived (a continue).
class Camera_DeactivateOnMainSnowBallDeath final : public engine::Component {
  SNOWROLL_COMPONENT("Camera_DeactivateOnMainSnowBallDeath")

 public:
  engine::Ref<UniCamera::PositionConstraint_FixedUpdate> positionConstraint;
  engine::Ref<SnowBall> mainSnowBall;

  void OnSnowBallDeath();
  void OnSnowBallRevive();
  void Awake() override;
  void OnDestroy() override {
    subscription_.Reset();
    revive_.Reset();
  }
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Subscription subscription_;
  engine::Subscription revive_;
};

}  // namespace Avalanche2
