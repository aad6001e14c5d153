// The ball's shape: its radius, and what follows the radius. The value sets a target radius (the
// ball's SnowBall_ValueFeature_Radius); the radius follows it with critically damped smoothing in
// every physics step; each change raises onRadiusChange, and the shape features move marker
// points, scale the mesh and widen the trail. The camera blend (MainSnowBall_*) and absorption
// read the same radius.
//
// The snow heaps (snow_heap.h) use the same shape, smoothing and scale rule with a radius scale of
// their own.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/fx/trail_renderer.h"
#include "snowball/value_counter/value_counter_features.h"

namespace Avalanche2 {

class SnowBall;
class SnowBallManager;

// A radius with a change event: what SnowBall_Shape and SnowHeap_Shape have in common.
class SnowShape_Base : public engine::Component {
 public:
  engine::Event<> onRadiusChange;
  float radius = 1;
  engine::Ref<engine::Transform> centerTransform;
  SNOWROLL_FIELDS(engine::Component, radius, centerTransform)

  float Radius() const { return radius; }
  // Stores a different radius and raises onRadiusChange; an equal write does nothing.
  void SetRadius(float value);
  void OnRadiusChange() { onRadiusChange(); }
  // World position of centerTransform (this object's without one).
  engine::Vector3 Center() const;
};

class SnowBall_Shape final : public SnowShape_Base {
  SNOWROLL_COMPONENT("SnowBall_Shape")
};

// Moves a shape's radius one physics step towards `target` (critically damped, snapped once within
// the manager's reach distance), carrying `velocity`. Shared by the ball's and the heaps' value
// features.
void SmoothRadiusTowards(SnowShape_Base& shape, float target, float& velocity, const SnowBallManager& manager,
                         float deltaTime);

// The local scale rule of the scale features: s = r * scaleAmountByRadiusIncrease, or with
// useBeginRadius a constant scaleWhenInferiorToBeginRadius that grows by
// (r / beginRadius - 1) * scaleAmountByRadiusIncrease above beginRadius; frozen axes keep theirs.
// A beginRadius of 0 or less has no threshold to grow from, so the plain rule applies (dividing
// by it would give an infinite scale).
struct ShapeScaleRule {
  float scaleAmountByRadiusIncrease = 2;
  bool freezeX = false;
  bool freezeY = false;
  bool freezeZ = false;
  bool useBeginRadius = false;
  float beginRadius = 0;
  float scaleWhenInferiorToBeginRadius = 0;

  float ScaleFor(float r) const;
  void Apply(engine::Transform& t, float r) const;
};

// The base of the ball's shape features: when enabled (with its ball), it reacts once, then at
// every radius change until disabled.
class SnowBall_ShapeFeature_Base : public engine::Component {
 public:
  engine::Ref<SnowBall> snowBall;
  bool listeningToShapeRadiusChange = false;

  virtual void OnRadiusChange() = 0;
  // The ball's shape, or null.
  SnowBall_Shape* Shape() const;
  // The ball's radius (0 without a shape).
  float Radius() const;

  void OnEnable() override;
  void OnDisable() override { listeningToShapeRadiusChange = false; }
  void VisitFields(engine::FieldVisitor& v) override;
};

class SnowBall_ShapeFeature_Bottom final : public SnowBall_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ShapeFeature_Bottom")

 public:
  engine::Ref<engine::Transform> bottomTransform;
  SNOWROLL_FIELDS(SnowBall_ShapeFeature_Base, bottomTransform)
  void OnRadiusChange() override;  // local position (0, -r, 0)
};

class SnowBall_ShapeFeature_Top final : public SnowBall_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ShapeFeature_Top")

 public:
  engine::Ref<engine::Transform> topTransform;
  SNOWROLL_FIELDS(SnowBall_ShapeFeature_Base, topTransform)
  void OnRadiusChange() override;  // local position (0, r, 0)
};

class SnowBall_ShapeFeature_Front final : public SnowBall_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ShapeFeature_Front")

 public:
  engine::Ref<engine::Transform> frontTransform;
  SNOWROLL_FIELDS(SnowBall_ShapeFeature_Base, frontTransform)
  void OnRadiusChange() override;  // local position (0, 0, r)
};

// Lifts a level preview's ball onto the ground in an editor. The game always plays, so here it
// never moves anything; scene files may still carry it.
class SnowBall_ShapeFeature_Editor_CenterOffset final : public SnowBall_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ShapeFeature_Editor_CenterOffset")

 public:
  engine::Ref<engine::Transform> centerOffset;
  SNOWROLL_FIELDS(SnowBall_ShapeFeature_Base, centerOffset)
  void OnRadiusChange() override {}
};

class SnowBall_ShapeFeature_Scale final : public SnowBall_ShapeFeature_Base, public ShapeScaleRule {
  SNOWROLL_COMPONENT("SnowBall_ShapeFeature_Scale")

 public:
  engine::Ref<engine::Transform> scaleTransform;
  SNOWROLL_FIELDS(SnowBall_ShapeFeature_Base, scaleTransform, scaleAmountByRadiusIncrease, freezeX, freezeY, freezeZ,
                  useBeginRadius, beginRadius, scaleWhenInferiorToBeginRadius)
  void OnRadiusChange() override;
};

// The furrow's width from the radius: w runs from radiusMin * scaleAmountForRadiusMin at the
// smallest ball to radiusMax * scaleAmountForRadiusOne at the largest; a ball whose value is 0 or
// less leaves no furrow. The trail's object takes local scale (w, w, its z) and the trail's
// material "_Offset" = w * shaderOffsetFactor.
class SnowBall_ShapeFeature_SnowTrail final : public SnowBall_ShapeFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ShapeFeature_SnowTrail")

 public:
  engine::Ref<engine::TrailRenderer> meshTrailRenderer;
  float scaleAmountForRadiusMin = 0;
  float scaleAmountForRadiusOne = 1;
  float shaderOffsetFactor = 1.2f;
  SNOWROLL_FIELDS(SnowBall_ShapeFeature_Base, meshTrailRenderer, scaleAmountForRadiusMin, scaleAmountForRadiusOne,
                  shaderOffsetFactor)

  // The width for radius `r` of a ball holding `value`.
  float ComputeWidth(float r, int value) const;
  void OnRadiusChange() override;
};

// On the ball's own counter: each value sets the radius target; each physics step moves the
// shape's radius towards it.
class SnowBall_ValueFeature_Radius final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ValueFeature_Radius")

 public:
  engine::Ref<SnowBall> snowBall;
  float radiusTarget = 0;
  float currentSmoothDampVelocity = 0;

  void OnValueChange(int changeAmount) override;
  void FixedUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Avalanche2
